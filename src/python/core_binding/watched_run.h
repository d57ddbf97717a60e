#pragma once

#include "engine/headless_run_host.h"
#include "engine/scene.h"
#include "field/field.h"
#include "platform/status.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace varnok {

// The fraction of a run done by its progress text, "Rendering phase N of M
// P%": (N - 1 + P / 100) / M, from 0 to 1; 0 for a text of another form.
double ProgressFraction(const std::string& text);

// A scene run (RunScene) on a thread of its own, watched by the thread that
// started it: that one waits for the run's pauses, one every redraw
// interval, and its end, and may cancel it meanwhile. The run's threads
// block every signal, so that a signal is always taken by a thread of the
// caller's (Python runs its handlers on the main thread, between waits).
class WatchedRun {
public:
    // Starts the run of scene on this many threads into field, which must
    // outlive the run.
    WatchedRun(const Scene& scene, int threads, Field& field);
    // Cancels a run still going and waits for it to end.
    ~WatchedRun();
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

    struct Progress {
        bool Finished = false;
        // Pauses since the run started.
        std::uint64_t Pauses = 0;
        double Fraction = 0;
    };

    // Waits until the run pauses again or ends, at most for timeout.
    Progress WaitForProgress(std::chrono::milliseconds timeout);

    // Cancels the run and waits for its threads to end.
    void CancelAndJoin();

    // After the run ended: what RunScene returned, or the exception it
    // threw, thrown again here.
    Status Outcome();

private:
    // The run's control: its progress text kept, its pauses counted and told.
    class Control final : public HeadlessRunHost {
    public:
        Control(std::atomic<bool>& cancel, WatchedRun& run);
        void ReportProgress(const std::string& text) override;
        void Pause() override;

    private:
        WatchedRun& run_;
    };

    void Run(int threads, Field& field);

    Scene scene_;
    std::atomic<bool> cancel_ = false;
    Control control_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    std::uint64_t pauses_ = 0;
    std::uint64_t pausesSeen_ = 0;
    std::string progressText_;
    Status status_ = Status::Ok();
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace varnok

/*
 * Runs a scene on a worker thread while the thread that started it follows, cancels or collects
 * it. The worker's control keeps the progress text and counts pauses, and Run stores the result
 * and sets finished_; mutex_ guards this shared state, and changed_ wakes the watcher at a pause
 * or the end. The watcher calls WaitForProgress until it reports the end, or CancelAndJoin to stop
 * early, and then Outcome.
 */
#include "core_binding/watched_run.h"

#include "engine/run_control.h"
#include "engine/scene_run.h"

#include <charconv>
#include <string_view>

#include <pthread.h>
#include <signal.h>

namespace varnok {

namespace {

// The whole number at the start of text, moving text past it.
bool TakeWholeNumber(std::string_view& text, int& value)
{
    // from_chars skips no spaces, stops at the first character after the digits and fails for a
    // number too large for an int.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    return true;
}

bool TakeText(std::string_view& text, std::string_view expected)
{
    if (text.substr(0, expected.size()) != expected) {
        return false;
    }
    text.remove_prefix(expected.size());
    return true;
}

// Every signal blocked on the calling thread while it lives; the threads it
// starts meanwhile keep them blocked.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

} // namespace

double ProgressFraction(const std::string& text)
{
    std::string_view rest(text);
    int phase = 0;
    int phases = 0;
    int percent = 0;
    if (!TakeText(rest, "Rendering phase ") || !TakeWholeNumber(rest, phase) || !TakeText(rest, " of ") || !TakeWholeNumber(rest, phases) || !TakeText(rest, " ")
        || !TakeWholeNumber(rest, percent) || rest != "%" || phases < 1 || phase < 1) {
        return 0;
    }
    // Phase 2 of 4 at 50% gives (1 + 0.5) / 4 = 0.375. The clamp is for numbers that parse but do
    // not fit together: phase 6 of 4 at 0% gives 1.25, returned as 1.
    const double fraction = (phase - 1 + percent / 100.0) / phases;
    return fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
}

WatchedRun::Control::Control(std::atomic<bool>& cancel, WatchedRun& run)
    : HeadlessRunHost(cancel)
    , run_(run)
{
}

void WatchedRun::Control::ReportProgress(const std::string& text)
{
    const std::lock_guard lock(run_.mutex_);
    run_.progressText_ = text;
}

void WatchedRun::Control::Pause()
{
    {
        const std::lock_guard lock(run_.mutex_);
        ++run_.pauses_;
    }
    run_.changed_.notify_all();
}

WatchedRun::WatchedRun(const Scene& scene, int threads, Field& field)
    : scene_(scene)
    , control_(cancel_, *this)
{
    // A new thread inherits its creator's signal mask, so the mask is set before the start; the
    // caller gets its own back when the constructor ends.
    const SignalsBlocked blocked;
    thread_ = std::thread([this, threads, &field] { Run(threads, field); });
}

WatchedRun::~WatchedRun()
{
    if (thread_.joinable()) {
        CancelAndJoin();
    }
}

void WatchedRun::Run(int threads, Field& field)
{
    Status status = Status::Ok();
    std::exception_ptr failure;
    try {
        status = RunScene(scene_, threads, control_, field);
    } catch (...) {
        // An exception leaving a thread's function would end the process, so it is kept for
        // Outcome.
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        status_ = std::move(status);
        failure_ = failure;
        finished_ = true;
    }
    changed_.notify_all();
}

WatchedRun::Progress WatchedRun::WaitForProgress(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // Comparing the counts keeps a pause that came between two calls: with 3 seen and 5 counted
    // the wait returns at once, taking both as one.
    changed_.wait_for(lock, timeout, [this] { return finished_ || pauses_ != pausesSeen_; });
    pausesSeen_ = pauses_;
    return Progress{finished_, pauses_, ProgressFraction(progressText_)};
}

void WatchedRun::CancelAndJoin()
{
    // The run clears the flag as it starts: asked again until it has ended.
    std::unique_lock lock(mutex_);
    while (!finished_) {
        control_.RequestCancel();
        changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return finished_; });
    }
    lock.unlock();
    if (thread_.joinable()) {
        thread_.join();
    }
}

Status WatchedRun::Outcome()
{
    // Once joined, status_ and failure_ can be read without the mutex. A run still going is waited
    // for, not cancelled.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return status_;
}

} // namespace varnok

#pragma once

#include <atomic>
#include <string>

namespace varnok {

// What a run needs of whoever started it: a cancel flag the run tests at
// every step, a place for its progress, a clock in seconds, and a pause at
// every redraw interval. At a pause no worker writes the grids, so the
// caller may show them, reshade them or build them anew (a window lets its
// pending events run there: a Break click, a Refresh, a settings file
// loaded, a profile edited).
class RunControl {
public:
    // The flag belongs to the caller, who may set it from any thread.
    explicit RunControl(std::atomic<bool>& cancel)
        : cancel_(cancel)
    {
    }
    virtual ~RunControl() = default;
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Not virtual: the beam tracer asks at every step.
    bool CancelRequested() const { return cancel_.load(); }
    void RequestCancel() { cancel_ = true; }
    void ClearCancel() { cancel_ = false; }

    // "Rendering phase N of M P%".
    virtual void ReportProgress(const std::string& text) = 0;
    virtual double ClockSeconds() = 0;
    virtual void Pause() = 0;
    // False for a caller that does nothing at a pause: its run leaves out
    // the pause at the start and comes to the first one an interval later.
    virtual bool LooksAtPauses() { return true; }

private:
    std::atomic<bool>& cancel_;
};

} // namespace varnok

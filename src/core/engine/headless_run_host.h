#pragma once

#include "engine/run_control.h"
#include "platform/clock.h"

namespace varnok {

// A run's control without a window: a steady clock, nothing shown at a
// pause. The renderer builds its progress on it; the benchmarks use it as
// is.
class HeadlessRunHost : public RunControl {
public:
    explicit HeadlessRunHost(std::atomic<bool>& cancel);

    void ReportProgress(const std::string& text) override;
    double ClockSeconds() final;
    void Pause() override;
    bool LooksAtPauses() final { return false; }

private:
    SteadyClock clock_;
};

} // namespace varnok

#pragma once

#include "engine/run_host.h"
#include "platform/clock.h"

namespace varnok {

// A run's host without a window: a fixed field size, a steady clock, nothing
// shown. The renderer builds its progress on it; the benchmarks use it as is.
class HeadlessRunHost : public RunHost {
public:
    explicit HeadlessRunHost(const FieldSize& size);

    FieldSize CurrentFieldSize() final;
    void Redraw() override;
    void SetCaption(const std::string& text) override;
    double ClockSeconds() final;
    bool ShowsRedraws() final { return false; }

private:
    FieldSize size_;
    SteadyClock clock_;
};

} // namespace varnok

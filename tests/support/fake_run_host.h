#pragma once

#include "engine/run_control.h"

#include <functional>
#include <string>
#include <vector>

namespace varnok {

// A window stand-in for a run: a clock that moves on by Tick at every
// reading (a millisecond unless given; 0 keeps it still), pauses counted as
// Redraws and able to act like a click arriving, progress kept in order as
// Captions. Shows false stands for a caller that does not look at pauses.
class FakeRunHost final : public RunControl {
public:
    explicit FakeRunHost(std::atomic<bool>& cancel, double tick = 0.001, std::function<void()> onRedraw = {})
        : RunControl(cancel)
        , Tick(tick)
        , OnRedraw(std::move(onRedraw))
    {
    }
    void Pause() override
    {
        ++Redraws;
        if (OnRedraw) {
            OnRedraw();
        }
    }
    void ReportProgress(const std::string& text) override { Captions.push_back(text); }
    double ClockSeconds() override
    {
        Now += Tick;
        return Now;
    }
    bool LooksAtPauses() override { return Shows; }

    std::vector<std::string> Captions;
    int Redraws = 0;
    bool Shows = true;
    double Now = 0;
    double Tick;
    std::function<void()> OnRedraw;
};

} // namespace varnok

#pragma once

#include "engine/run_host.h"

#include <functional>
#include <string>
#include <vector>

namespace varnok {

// A window stand-in for a run: a fixed field size, a clock that moves on by
// Tick at every reading (a millisecond unless given; 0 keeps it still),
// redraws counted and able to act like a click arriving, captions kept in
// order. Shows false stands for a host without a picture.
class FakeRunHost final : public RunHost {
public:
    explicit FakeRunHost(FieldSize size, double tick = 0.001, std::function<void()> onRedraw = {})
        : Tick(tick)
        , OnRedraw(std::move(onRedraw))
        , size_(size)
    {
    }
    FieldSize CurrentFieldSize() override { return size_; }
    void Redraw() override
    {
        ++Redraws;
        if (OnRedraw) {
            OnRedraw();
        }
    }
    void SetCaption(const std::string& text) override { Captions.push_back(text); }
    double ClockSeconds() override
    {
        Now += Tick;
        return Now;
    }
    bool ShowsRedraws() override { return Shows; }

    std::vector<std::string> Captions;
    int Redraws = 0;
    bool Shows = true;
    double Now = 0;
    double Tick;
    std::function<void()> OnRedraw;

private:
    FieldSize size_;
};

} // namespace varnok

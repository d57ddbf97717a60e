#pragma once

#include "ui/controls.h"

#include <string>

namespace varnok {

// Controls without a window for the binding tests: they hold their text or
// state and report every change to the bound parameter, as a Qt control
// does.
class FakeTextBox final : public TextBoxControl {
public:
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override
    {
        text_ = text;
        if (events_ != nullptr) {
            events_->TextChanged(text_);
        }
    }
    void SetToolTip(const std::string& text) override { toolTip_ = text; }
    void SetBackground(Rgb colour) override { background_ = colour; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    void SetEvents(ControlEvents* events) override { events_ = events; }

    // What a user's typing does: the text changes and the parameter hears it.
    void Type(const std::string& text) { SetText(text); }

    const std::string& ToolTip() const { return toolTip_; }
    Rgb Background() const { return background_; }
    bool Enabled() const { return enabled_; }
    ControlEvents* Events() const { return events_; }

private:
    std::string text_;
    std::string toolTip_;
    Rgb background_ = kWhite;
    bool enabled_ = true;
    ControlEvents* events_ = nullptr;
};

class FakeCheckBox final : public CheckBoxControl {
public:
    int State() const override { return state_; }
    void SetState(int state) override
    {
        const bool changed = state != state_;
        state_ = state;
        if (changed && events_ != nullptr) {
            events_->CheckStateChanged();
        }
    }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    void SetEvents(ControlEvents* events) override { events_ = events; }

    bool Enabled() const { return enabled_; }
    ControlEvents* Events() const { return events_; }

private:
    int state_ = 0;
    bool enabled_ = true;
    ControlEvents* events_ = nullptr;
};

} // namespace varnok

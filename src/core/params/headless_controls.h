#pragma once

#include "params/controls.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varnok {

// Controls without a window: they hold their text or state and report every
// change to the attached parameter, as a real control does. The renderer
// attaches them so that its first read of the parameters is the window's.
class HeadlessTextBox final : public TextBoxControl {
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

class HeadlessCheckBox final : public CheckBoxControl {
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

namespace varnok {

class ParamTable;

// A control for every parameter, as the window has them once its options
// window is loaded: a row text box or check box for each options parameter
// and the main window's three text boxes.
class HeadlessParamControls {
public:
    HeadlessParamControls() = default;
    HeadlessParamControls(const HeadlessParamControls&) = delete;
    HeadlessParamControls& operator=(const HeadlessParamControls&) = delete;
    ~HeadlessParamControls();

    void AttachAll(ParamTable& params);

    HeadlessTextBox* TextBoxOf(const std::string& name);

private:
    std::vector<std::pair<std::string, std::unique_ptr<HeadlessTextBox>>> textBoxes_;
    std::vector<std::pair<std::string, std::unique_ptr<HeadlessCheckBox>>> checkBoxes_;
};

} // namespace varnok

#pragma once

#include "params/param.h"
#include "ui/controls.h"

#include <string_view>

namespace varnok {

class NumberText;

// A parameter bound to the one control that shows and edits it: a text box
// (an options row, or one of the main window's three boxes) or a check box
// (an options row). While bound, the control is the live source of the
// value: TakeOver parses, clamps and stores what it holds and writes the tidy
// form back. A value written to the parameter shows in the control at once.
class ParamBinding final : public ControlEvents, public ParamObserver {
public:
    enum class ToolTip { Hint, None };

    // A text box; the main window's boxes get the hint as tool tip, the
    // options rows none.
    ParamBinding(Param& param, const NumberText& numbers, TextBoxControl& box, ToolTip toolTip);
    ParamBinding(Param& param, const NumberText& numbers, CheckBoxControl& box);
    ParamBinding(const ParamBinding&) = delete;
    ParamBinding& operator=(const ParamBinding&) = delete;
    // Unbinds both sides; the control goes with its window.
    ~ParamBinding() override;

    Param& Bound() const { return param_; }

    // The value getter: the control's value parsed and clamped, stored and
    // shown again. Text that is no number puts the stored value back.
    double TakeOver();
    // Shows the stored value in the control.
    void Refresh();
    void Enable(bool state);

    // The options window whose row this is: it hears of edits and shows the
    // help text.
    void SetOwner(ParamOwner* owner) { owner_ = owner; }
    void ShowHelp();

    // ParamObserver
    void ValueWritten() override { Refresh(); }

    // ControlEvents, delivered by the control.
    void TextChanged(std::string_view text) override;
    void FocusGained() override;
    void FocusLost() override;
    void CheckStateChanged() override;
    void LabelClicked() override;

private:
    Param& param_;
    const NumberText& numbers_;
    TextBoxControl* textBox_ = nullptr;
    CheckBoxControl* checkBox_ = nullptr;
    ParamOwner* owner_ = nullptr;
};

} // namespace varnok

#pragma once

#include "params/controls.h"

#include <string>
#include <string_view>

namespace varnok {

class NumberText;

// One named, bounded number with the texts that describe it and at most one
// attached control. While a control is attached it is the live source of the
// value: reading takes over, clamps and tidies what the control holds.
class Param final : public ControlEvents {
public:
    explicit Param(const NumberText& numbers)
        : numbers_(&numbers)
    {
    }
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;
    // Controls belong to their windows, which close before the table goes.
    ~Param() override = default;

    std::string name;
    std::string Unit;
    double Min = 0;
    double Max = 0;
    double Default = 0;
    std::string Hint;
    bool IsInteger = false;

    // The value getter and setter.
    double value();
    void value(double NewValue);

    // The stored value, without reading the control.
    double StoredValue() const { return value_; }

    void AttachTextbox(TextBoxControl& NewTextBox);
    // The options row's text box: like AttachTextbox but without a tool tip.
    void AttachRowTextbox(TextBoxControl& NewTextBox);
    void AttachCheckbox(CheckBoxControl& NewCheckBox);
    // Forgets the attached control, which is about to go with its window.
    void DetachControl();
    // The options window whose row this parameter has; receives Changed and
    // the help text.
    void SetOwner(ParamOwner* owner) { owner_ = owner; }
    ParamOwner* Owner() const { return owner_; }

    bool HasTextbox() const { return textbox_ != nullptr; }
    bool HasCheckbox() const { return checkbox_ != nullptr; }
    // A check box row when the parameter is a whole number from exactly 0 to 1.
    bool IsCheckBoxForm() const { return IsInteger && Min == 0 && Max == 1; }

    void Refresh();
    void Enable(bool state);

    // The help panel text: name, hint, default, minimum and maximum.
    std::string HelpText() const;
    void ShowHelp();

    // ControlEvents, delivered by the attached control.
    void TextChanged(std::string_view text) override;
    void FocusGained() override;
    void FocusLost() override;
    void CheckStateChanged() override;
    void LabelClicked() override;

private:
    int CheckState() const;

    const NumberText* numbers_;
    double value_ = 0;
    TextBoxControl* textbox_ = nullptr;
    CheckBoxControl* checkbox_ = nullptr;
    ParamOwner* owner_ = nullptr;
};

} // namespace varnok

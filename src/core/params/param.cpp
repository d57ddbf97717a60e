#include "params/param.h"

#include "params/number_text.h"
#include "platform/rounding.h"

namespace varnok {

double Param::value()
{
    double candidate = 0;
    if (textbox_ != nullptr) {
        if (!numbers_->TextToNumber(textbox_->Text(), candidate)) {
            Refresh();
            return value_;
        }
    } else if (checkbox_ != nullptr) {
        candidate = checkbox_->State();
    } else {
        return value_;
    }
    if (!(candidate >= Min)) {
        candidate = Min;
    }
    if (candidate > Max) {
        candidate = Max;
    }
    value_ = candidate;
    Refresh();
    return value_;
}

void Param::value(double NewValue)
{
    value_ = NewValue;
    Refresh();
}

void Param::AttachTextbox(TextBoxControl& NewTextBox)
{
    textbox_ = &NewTextBox;
    textbox_->SetEvents(this);
    textbox_->SetToolTip(Hint);
    textbox_->SetText(numbers_->LocaleText(value_));
}

void Param::AttachRowTextbox(TextBoxControl& NewTextBox)
{
    textbox_ = &NewTextBox;
    textbox_->SetEvents(this);
    textbox_->SetText(numbers_->LocaleText(value_));
}

void Param::AttachCheckbox(CheckBoxControl& NewCheckBox)
{
    checkbox_ = &NewCheckBox;
    checkbox_->SetEvents(this);
    checkbox_->SetState(CheckState());
}

void Param::DetachControl()
{
    if (textbox_ != nullptr) {
        textbox_->SetEvents(nullptr);
    }
    if (checkbox_ != nullptr) {
        checkbox_->SetEvents(nullptr);
    }
    textbox_ = nullptr;
    checkbox_ = nullptr;
}

void Param::Refresh()
{
    if (textbox_ != nullptr) {
        textbox_->SetText(numbers_->LocaleText(value_));
    } else if (checkbox_ != nullptr) {
        checkbox_->SetState(CheckState());
    }
}

void Param::Enable(bool state)
{
    if (textbox_ != nullptr) {
        textbox_->SetEnabled(state);
    }
    if (checkbox_ != nullptr) {
        checkbox_->SetEnabled(state);
    }
}

std::string Param::HelpText() const
{
    const std::string lineBreak = "\r\n";
    return name + lineBreak + lineBreak + Hint + lineBreak + lineBreak + "Default value: " + numbers_->LocaleText(Default) + lineBreak
        + "Minimum value: " + numbers_->LocaleText(Min) + lineBreak + "Maximum value: " + numbers_->LocaleText(Max);
}

void Param::ShowHelp()
{
    if (owner_ != nullptr) {
        owner_->SetHelpText(HelpText());
    }
}

void Param::TextChanged(std::string_view text)
{
    if (textbox_ == nullptr) {
        return;
    }
    double parsed = 0;
    if (!numbers_->TextToNumber(text, parsed)) {
        textbox_->SetBackground(kYellow);
    } else if (parsed > Max) {
        textbox_->SetBackground(kRed);
    } else if (parsed >= Min) {
        textbox_->SetBackground(kWhite);
    } else {
        textbox_->SetBackground(kRed);
    }
}

void Param::FocusGained()
{
    ShowHelp();
}

void Param::FocusLost()
{
    if (owner_ != nullptr) {
        owner_->Changed();
    }
}

void Param::CheckStateChanged()
{
    if (owner_ != nullptr) {
        owner_->Changed();
    }
}

void Param::LabelClicked()
{
    ShowHelp();
}

// A value that rounds to neither 0 nor 1 (only a hand-edited settings file
// gives one) shows as the nearer of the two states; the stored value stays.
int Param::CheckState() const
{
    const std::int32_t rounded = RoundToInt32(value_);
    if (rounded <= 0) {
        return 0;
    }
    return rounded >= 2 ? 1 : rounded;
}

} // namespace varnok

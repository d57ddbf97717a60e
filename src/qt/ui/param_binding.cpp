/*
 * Keeps one parameter and its control in step both ways. Typing only recolours the box; the
 * parameter changes when TakeOver stores the control's value, and the write returns through
 * ValueWritten to Refresh, which rewrites the control. Losing the focus or a changed check stores
 * nothing here and is only announced to the owner, if one is set.
 */
#include "ui/param_binding.h"

#include "params/number_text.h"

namespace varnok {

ParamBinding::ParamBinding(Param& param, const NumberText& numbers, TextBoxControl& box, ToolTip toolTip)
    : param_(param)
    , numbers_(numbers)
    , textBox_(&box)
{
    param_.SetObserver(this);
    textBox_->SetEvents(this);
    if (toolTip == ToolTip::Hint) {
        textBox_->SetToolTip(param_.Hint);
    }
    textBox_->SetText(numbers_.LocaleText(param_.Value()));
}

ParamBinding::ParamBinding(Param& param, const NumberText& numbers, CheckBoxControl& box)
    : param_(param)
    , numbers_(numbers)
    , checkBox_(&box)
{
    param_.SetObserver(this);
    checkBox_->SetEvents(this);
    checkBox_->SetState(OnOffState(param_.Value()));
}

ParamBinding::~ParamBinding()
{
    // Another binding may have become the parameter's observer since; its registration must stay.
    if (param_.Observer() == this) {
        param_.SetObserver(nullptr);
    }
    if (textBox_ != nullptr) {
        textBox_->SetEvents(nullptr);
    }
    if (checkBox_ != nullptr) {
        checkBox_->SetEvents(nullptr);
    }
}

double ParamBinding::TakeOver()
{
    double candidate = 0;
    if (textBox_ != nullptr) {
        if (!numbers_.TextToNumber(textBox_->Text(), candidate)) {
            Refresh();
            return param_.Value();
        }
    } else {
        // Each constructor sets exactly one of the two control pointers, so without a text box
        // there is a check box.
        candidate = checkBox_->State();
    }
    // Storing tells this binding, which shows the tidy value.
    param_.SetValue(param_.Clamped(candidate));
    return param_.Value();
}

void ParamBinding::Refresh()
{
    if (textBox_ != nullptr) {
        textBox_->SetText(numbers_.LocaleText(param_.Value()));
    } else {
        checkBox_->SetState(OnOffState(param_.Value()));
    }
}

void ParamBinding::Enable(bool state)
{
    if (textBox_ != nullptr) {
        textBox_->SetEnabled(state);
    } else {
        checkBox_->SetEnabled(state);
    }
}

void ParamBinding::ShowHelp()
{
    if (owner_ != nullptr) {
        owner_->SetHelpText(param_.HelpText(numbers_));
    }
}

// Colours the box as a preview and leaves the parameter alone. Both limits are allowed: with Min 0
// and Max 10, 0 and 10 give white, 12 and -1 red, and text that is no number yellow.
void ParamBinding::TextChanged(std::string_view text)
{
    if (textBox_ == nullptr) {
        return;
    }
    double parsed = 0;
    if (!numbers_.TextToNumber(text, parsed)) {
        textBox_->SetBackground(kYellow);
    } else if (parsed > param_.Max) {
        textBox_->SetBackground(kRed);
    } else if (parsed >= param_.Min) {
        textBox_->SetBackground(kWhite);
    } else {
        textBox_->SetBackground(kRed);
    }
}

void ParamBinding::FocusGained()
{
    ShowHelp();
}

void ParamBinding::FocusLost()
{
    if (owner_ != nullptr) {
        owner_->Changed();
    }
}

void ParamBinding::CheckStateChanged()
{
    if (owner_ != nullptr) {
        owner_->Changed();
    }
}

void ParamBinding::LabelClicked()
{
    ShowHelp();
}

} // namespace varnok

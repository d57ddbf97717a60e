/*
 * Implements a bounded number that is stored as given and clamped only on request, and works out
 * what a control would return for it without changing the stored value.
 */
#include "params/param.h"

#include "params/number_text.h"
#include "platform/rounding.h"

namespace varnok {

Param::Param(const ParamDefinition& definition)
    : Id(definition.Id)
    , Name(definition.Name)
    , Unit(definition.Unit)
    , Min(definition.Min)
    , Max(definition.Max)
    , Default(definition.Default)
    , Hint(definition.Hint)
    , Kind(definition.Kind)
    , Line(definition.Line)
    , value_(definition.Default)
{
}

void Param::SetValue(double newValue)
{
    // Stored before the observer is told, so one that asks for Value() gets the new number.
    value_ = newValue;
    if (observer_ != nullptr) {
        observer_->ValueWritten();
    }
}

double Param::Clamped(double candidate) const
{
    // Written as a negation because NaN fails every comparison; candidate < Min would let it
    // through.
    if (!(candidate >= Min)) {
        candidate = Min;
    }
    if (candidate > Max) {
        candidate = Max;
    }
    return candidate;
}

std::string Param::HelpText(const NumberText& numbers) const
{
    const std::string lineBreak = "\r\n";
    return Name + lineBreak + lineBreak + Hint + lineBreak + lineBreak + "Default value: " + numbers.LocaleText(Default) + lineBreak + "Minimum value: " + numbers.LocaleText(Min)
        + lineBreak + "Maximum value: " + numbers.LocaleText(Max);
}

int OnOffState(double value)
{
    return RoundToInt32(value) >= 1 ? 1 : 0;
}

double ValueAsReadBack(const Param& param, const NumberText& numbers)
{
    if (param.IsOnOff()) {
        // An on/off value of 7 becomes state 1 first, and only that state meets the bounds.
        return param.Clamped(OnOffState(param.Value()));
    }
    double candidate = 0;
    if (!numbers.TextToNumber(numbers.LocaleText(param.Value()), candidate)) {
        return param.Value();
    }
    return param.Clamped(candidate);
}

} // namespace varnok

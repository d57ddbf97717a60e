#pragma once

#include "params/param_definitions.h"

#include <string>

namespace varnok {

class NumberText;

// Told when a parameter's value was written, so that a control bound to it
// can show the new value.
class ParamObserver {
public:
    virtual ~ParamObserver() = default;
    virtual void ValueWritten() = 0;
};

// One named, bounded number with the texts that describe it. It stores what
// it is given, unclamped; a control bound to it clamps what it reads back.
class Param final {
public:
    explicit Param(const ParamDefinition& definition);
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;
    Param(Param&&) = default;
    Param& operator=(Param&&) = default;

    ParamId Id;
    std::string Name;
    std::string Unit;
    double Min = 0;
    double Max = 0;
    double Default = 0;
    std::string Hint;
    ParamKind Kind = ParamKind::Number;
    SettingsLine Line = SettingsLine::Always;

    double Value() const { return value_; }
    // Stores newValue exactly as passed and tells the observer.
    void SetValue(double newValue);

    // The one observer, the control bound to this parameter; null for none.
    void SetObserver(ParamObserver* observer) { observer_ = observer; }
    ParamObserver* Observer() const { return observer_; }

    bool IsOnOff() const { return Kind == ParamKind::OnOff; }
    // Whether a settings file holds a line for the value as it is now.
    bool HasSettingsLine() const { return Line == SettingsLine::Always || value_ != Default; }

    // candidate clamped to Min and Max; a value that is not at least Min
    // (NaN among them) becomes Min.
    double Clamped(double candidate) const;

    // The help panel text: name, hint, default, minimum and maximum, in the
    // locale's number text.
    std::string HelpText(const NumberText& numbers) const;

private:
    double value_ = 0;
    ParamObserver* observer_ = nullptr;
};

// The state a check box shows for value: 1 when it rounds to 1 or more, else
// 0. A value rounding to neither (only a hand-edited settings file gives one)
// shows as the nearer state; the stored value stays.
int OnOffState(double value);

// The value as a bound control hands it back when read: an on/off value
// through its check box state, a number through its 15-digit text, then
// clamped. A number whose text does not read back (NaN) stays as it is.
double ValueAsReadBack(const Param& param, const NumberText& numbers);

} // namespace varnok

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnok {

struct Rgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// What a control reports to the parameter bound to it. A control calls
// TextChanged whenever its text changes, by the user or by the program.
class ControlEvents {
public:
    virtual ~ControlEvents() = default;
    virtual void TextChanged(std::string_view text) = 0;
    virtual void FocusGained() = 0;
    virtual void FocusLost() = 0;
    virtual void CheckStateChanged() = 0;
    virtual void LabelClicked() = 0;
};

// A text box as a parameter binding sees it.
class TextBoxControl {
public:
    virtual ~TextBoxControl() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetToolTip(const std::string& text) = 0;
    virtual void SetBackground(Rgb colour) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetEvents(ControlEvents* events) = 0;
};

// A check box as a parameter binding sees it: state 0 unchecked, 1 checked,
// 2 grey.
class CheckBoxControl {
public:
    virtual ~CheckBoxControl() = default;
    virtual int State() const = 0;
    virtual void SetState(int state) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetEvents(ControlEvents* events) = 0;
};

// The options window as the binding of one of its rows sees it.
class ParamOwner {
public:
    virtual ~ParamOwner() = default;
    virtual void Changed() = 0;
    virtual void SetHelpText(const std::string& text) = 0;
};

} // namespace varnok

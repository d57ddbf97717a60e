#pragma once

#include <string>
#include <string_view>

namespace varnok {

// Number text in both worlds: files always get a full stop, the user sees
// the locale's separator, and typed text may use either.
class NumberText {
public:
    explicit NumberText(char decimalSeparator = '.')
        : decimalSeparator_(decimalSeparator)
    {
    }

    char DecimalSeparator() const { return decimalSeparator_; }

    // The locale's general text with a full stop as separator, padded on the
    // left with spaces to at least width characters (never cut).
    std::string NumberToText(double value, int width = 0) const;

    // True and the number when text is a number with either a full stop or a
    // comma as decimal separator; false and value untouched otherwise.
    bool TextToNumber(std::string_view text, double& value) const;

    // The locale's general text, as shown in text boxes, overlays and help.
    std::string LocaleText(double value) const;

private:
    char decimalSeparator_;
};

} // namespace varnok

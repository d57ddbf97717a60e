/*
 * Formats and parses numbers around one decimal separator fixed at construction, turning it into a
 * full stop for file text and accepting comma or full stop when parsing.
 */
#include "params/number_text.h"

#include "platform/locale_number.h"

#include <algorithm>

namespace varnok {

std::string NumberText::NumberToText(double value, int width) const
{
    std::string text = GeneralNumberText(value, decimalSeparator_);
    std::replace(text.begin(), text.end(), decimalSeparator_, '.');
    if (width < 1 || text.size() >= static_cast<std::size_t>(width)) {
        return text;
    }
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

bool NumberText::TextToNumber(std::string_view text, double& value) const
{
    std::string copy(text);
    // Commas are never thousands separators: with a full stop as separator, "1,234" becomes
    // "1.234" before parsing.
    if (decimalSeparator_ != ',') {
        std::replace(copy.begin(), copy.end(), ',', decimalSeparator_);
    }
    if (decimalSeparator_ != '.') {
        std::replace(copy.begin(), copy.end(), '.', decimalSeparator_);
    }
    return ParseNumberText(copy, decimalSeparator_, value);
}

std::string NumberText::LocaleText(double value) const
{
    return GeneralNumberText(value, decimalSeparator_);
}

} // namespace varnok

/*
 * Converts between doubles and number text with a chosen decimal separator, without touching the
 * global locale. GeneralNumberText lets std::to_chars round, then takes digits and exponent apart
 * and lays them out again in plain or exponent form. ParseNumberText works the other way: the Take
 * helpers share one position in the text and append to one normalised string, which
 * std::from_chars then converts. Each helper continues where the previous one stopped, so their
 * order is the grammar.
 */
#include "platform/locale_number.h"

#include "platform/text_characters.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <system_error>

namespace varnok {

char SystemDecimalSeparator()
{
    try {
        const std::locale user("");
        const char separator = std::use_facet<std::numpunct<char>>(user).decimal_point();
        // A zero character would end up inside the number texts, so it is replaced as well.
        return separator == '\0' ? '.' : separator;
    } catch (const std::runtime_error&) {
        return '.';
    }
}

std::string GeneralNumberText(double value, char decimalSeparator)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Negative zero compares equal to 0 too, so "-0" is never written.
    if (value == 0) {
        return "0";
    }
    // 15 significant digits: one before the point and 14 after it.
    char buffer[64];
    // The exponent is read from the rounded text, not from value, so a carry is already counted:
    // 999999999999999.9 rounds to 1E+15 and takes the exponent form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = text.front() == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t ePosition = text.find('e');
    std::string digits;
    for (std::size_t i = mantissaStart; i < ePosition; ++i) {
        if (text[i] != '.') {
            digits += text[i];
        }
    }
    int exponent = 0;
    // from_chars accepts a minus but no leading plus, so a plus is skipped along with the e.
    std::from_chars(text.data() + ePosition + (text[ePosition + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // One digit has to stay, as digits[0] is used below.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent <= 14) {
        if (exponent >= 0) {
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                // 1500 has the digits 15 and exponent 3, so whole is 4 and two zeros are added.
                out.append(whole - digits.size(), '0');
            } else {
                // 1234.5 has the digits 12345 and exponent 3: four digits go before the separator
                // and the 5 after it.
                out.append(digits, 0, whole);
                out += decimalSeparator;
                out.append(digits, whole, std::string::npos);
            }
        } else {
            out += '0';
            out += decimalSeparator;
            // 0.00125 has the digits 125 and exponent -3, which gives two zeros after the
            // separator.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += decimalSeparator;
        out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    // The exponent has at least two digits, as in 1E-05.
    if (magnitude < 10) {
        out += '0';
    }
    out += std::to_string(magnitude);
    return out;
}

namespace {

// Reads an optional sign at text[i]; only a minus is kept.
void TakeSign(std::string_view text, std::size_t& i, std::string& normalised)
{
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            normalised += '-';
        }
        // A plus is passed over without being copied, since from_chars would refuse it at the
        // start.
        ++i;
    }
}

// Digits with at most one decimalSeparator and at least one digit, written
// with a full stop and a digit on either side of it.
bool TakeMantissa(std::string_view text, char decimalSeparator, std::size_t& i, std::string& normalised)
{
    bool anyDigit = false;
    bool separatorSeen = false;
    std::string mantissa;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            mantissa += text[i];
            anyDigit = true;
        } else if (text[i] == decimalSeparator && !separatorSeen) {
            mantissa += '.';
            separatorSeen = true;
        } else {
            // A second separator also ends the mantissa, so 1.2.3 stops at its second point and
            // fails the end check in NormalisedNumberText.
            break;
        }
    }
    if (!anyDigit) {
        return false;
    }
    // With a comma as separator, ",5" becomes "0.5" here and "5," becomes "5.0" below.
    if (mantissa.front() == '.') {
        mantissa.insert(mantissa.begin(), '0');
    }
    if (mantissa.back() == '.') {
        mantissa += '0';
    }
    normalised += mantissa;
    return true;
}

// An optional exponent: E or e, an optional sign, at least one digit.
bool TakeExponent(std::string_view text, std::size_t& i, std::string& normalised)
{
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) {
        // No exponent is fine; an E without digits after it, as in "1E", is refused at the end.
        return true;
    }
    ++i;
    normalised += 'e';
    TakeSign(text, i, normalised);
    bool exponentDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        normalised += text[i];
        exponentDigit = true;
    }
    return exponentDigit;
}

// The number of text in the form std::from_chars reads, when text follows
// the grammar of ParseNumberText.
bool NormalisedNumberText(std::string_view text, char decimalSeparator, std::string& normalised)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    TakeSign(text, i, normalised);
    if (!TakeMantissa(text, decimalSeparator, i, normalised) || !TakeExponent(text, i, normalised)) {
        return false;
    }
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    // Anything left over, such as a unit after the number, makes the whole text invalid.
    return i == text.size();
}

} // namespace

bool ParseNumberText(std::string_view text, char decimalSeparator, double& value)
{
    std::string normalised;
    if (!NormalisedNumberText(text, decimalSeparator, normalised)) {
        return false;
    }
    double parsed = 0;
    const char* begin = normalised.data();
    const char* end = begin + normalised.size();
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    // A text can follow the grammar and still not fit a double: 1E999 is reported as out of range
    // here.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    // Assigned only after the last check, which keeps the caller's value intact on failure.
    value = parsed;
    return true;
}

} // namespace varnok

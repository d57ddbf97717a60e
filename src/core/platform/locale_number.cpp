#include "platform/locale_number.h"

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
    if (value == 0) {
        return "0";
    }
    // 15 significant digits: one before the point and 14 after it.
    char buffer[64];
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
    std::from_chars(text.data() + ePosition + (text[ePosition + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent <= 14) {
        if (exponent >= 0) {
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out.append(digits, 0, whole);
                out += decimalSeparator;
                out.append(digits, whole, std::string::npos);
            }
        } else {
            out += '0';
            out += decimalSeparator;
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
    if (magnitude < 10) {
        out += '0';
    }
    out += std::to_string(magnitude);
    return out;
}

bool ParseNumberText(std::string_view text, char decimalSeparator, double& value)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i])) {
        ++i;
    }
    std::string normalised;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            normalised += '-';
        }
        ++i;
    }
    bool anyDigit = false;
    bool separatorSeen = false;
    std::string mantissa;
    while (i < n) {
        if (isDigit(text[i])) {
            mantissa += text[i];
            anyDigit = true;
        } else if (text[i] == decimalSeparator && !separatorSeen) {
            mantissa += '.';
            separatorSeen = true;
        } else {
            break;
        }
        ++i;
    }
    if (!anyDigit) {
        return false;
    }
    if (mantissa.front() == '.') {
        mantissa.insert(mantissa.begin(), '0');
    }
    if (mantissa.back() == '.') {
        mantissa += '0';
    }
    normalised += mantissa;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        normalised += 'e';
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') {
                normalised += '-';
            }
            ++i;
        }
        bool exponentDigit = false;
        while (i < n && isDigit(text[i])) {
            normalised += text[i];
            exponentDigit = true;
            ++i;
        }
        if (!exponentDigit) {
            return false;
        }
    }
    while (i < n && isBlank(text[i])) {
        ++i;
    }
    if (i != n) {
        return false;
    }
    double parsed = 0;
    const char* begin = normalised.data();
    const char* end = begin + normalised.size();
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace varnok

#pragma once

#include <string>
#include <string_view>

namespace varnok {

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG),
// found without reading or changing the C library's global locale. A full
// stop when the environment names no usable locale.
char SystemDecimalSeparator();

// The general number text of a 64-bit float: rounded to 15 significant
// digits, no digit grouping, a leading minus sign for negative values, a zero
// before the separator below 1, no trailing zeros and no separator for whole
// numbers. Magnitudes from 1E-04 up to but not including 1E+15 are plain,
// others in exponent form such as 1E-05 or 1.5E+20.
std::string GeneralNumberText(double value, char decimalSeparator);

// The number check and conversion that goes with GeneralNumberText: optional
// blanks, an optional sign, digits with at most one decimalSeparator and at
// least one digit, an optional exponent (E or e, optional sign, digits),
// optional blanks. Out-of-range and non-finite results are not numbers.
// On failure value is left as it was.
bool ParseNumberText(std::string_view text, char decimalSeparator, double& value);

} // namespace varnok

#pragma once

namespace varnok {

// The classes of characters the readers of number text share. Unlike the
// <cctype> ones they do not depend on the C library's locale, so a file reads
// the same in every locale.

// A space or a tab: what may stand around a number and what separates the
// columns of a line.
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A blank, a vertical tab or a form feed: all the white space a line can hold.
// Fortran reads each of them as a blank between values, and a trimmed field
// loses them at its ends; a column table still splits its lines only at the
// spaces and tabs its format names as separators.
inline bool IsSpaceInLine(char c)
{
    return IsBlank(c) || c == '\v' || c == '\f';
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace varnok

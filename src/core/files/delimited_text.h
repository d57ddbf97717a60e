#pragma once

#include <string_view>
#include <vector>

namespace varnok {

// The text without the spaces and tabs at its ends.
std::string_view Trimmed(std::string_view text);

// The fields of a line between its blanks, into fields.
void BlankSeparated(std::string_view text, std::vector<std::string_view>& fields);

// Digits with one decimal mark between digits, an optional sign and
// exponent: the form that makes a comma inside a number unambiguous.
bool IsPlainNumber(std::string_view text);

// The field trimmed, without the double quotes around it.
std::string_view Unquoted(std::string_view field);

// The fields of a line with mark, the file's separator, unquoted, into
// fields; empty fields at the end are dropped.
void MarkedFields(std::string_view text, char mark, std::vector<std::string_view>& fields);

// The field as a finite number with a full stop as decimal mark, into value;
// false, value unchanged, for anything else.
bool ReadNumber(std::string_view field, double& value);

// A field that is written as a number but is none a profile can hold:
// "nan", "inf", "-Infinity", or beyond a double's range ("1e999").
bool IsNotFiniteNumber(std::string_view field);

// A row of numbers, the first of which ends a table's header; a row that
// holds a number that is not finite is one too, so that it is named, not
// taken for a header.
bool IsNumberLine(const std::vector<std::string_view>& fields);

} // namespace varnok

#pragma once

#include "files/imported_profile.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// What a column of a profile table holds: depth (m) or pressure (dbar), and
// sound speed (m/s) or temperature (degrees Celsius) and salinity (PSU).
enum class ColumnRole { Depth, Pressure, Speed, Temperature, Salinity };

struct ColumnOptions {
    // The roles of the first columns, in order; empty to take them from the
    // header.
    std::vector<ColumnRole> Columns;
    // Degrees north or south, for depth from pressure.
    double Latitude = 45;
};

// The roles named in text such as "depth,speed", "depth,temperature,salinity"
// or "pressure,temperature,salinity"; nothing, with error set, for a list
// that does not give one depth or pressure and a speed or a temperature and
// a salinity.
std::optional<std::vector<ColumnRole>> ParseColumnRoles(std::string_view text, std::string& error);

// The roles as such a text.
std::string ColumnRolesText(const std::vector<ColumnRole>& roles);

// A text or CSV table of depth and sound speed, or a CTD cast of depth or
// pressure, temperature and salinity (sound speed by Mackenzie's equation;
// rows outside its range are skipped). Columns are separated by commas,
// semicolons, tabs or spaces; header lines before the numbers and lines that
// start with '#' are skipped; a full stop or a comma marks the decimals where
// that is unambiguous (a comma inside a number only when the columns are
// separated otherwise). Which column is which comes from the options, else
// from a header that names them, else the result asks (NeedsColumns).
// Lines that cannot be read are named in one message; the rest is imported.
ImportedProfile ReadProfileColumns(std::istream& in, const ColumnOptions& options, const std::string& fileName);

} // namespace varnok

#pragma once

#include "engine/bathymetry.h"
#include "platform/message_sink.h"
#include "platform/status.h"

#include <istream>
#include <string>
#include <string_view>

namespace varnok {

enum class BathymetryFormat {
    // BELLHOP's .bty file, in Fortran list-directed form: the interpolation
    // type ('L' linear or 'C' curvilinear, with 'S' or 'L' after it for the
    // short or the long format), the number of points, then per point its
    // range in km and its depth in m (in the long format also the sediment
    // there: compressional and shear speed, density and both attenuations).
    Bellhop,
    // A table of two columns, range (m) and depth (m), separated by commas,
    // semicolons, tabs or spaces, with a full stop as decimal mark; one
    // header line may come before the rows, and blank lines and lines that
    // start with '#' are skipped.
    Table,
};

// BELLHOP's format for a name that ends in .bty (any letter case), else a
// table.
BathymetryFormat BathymetryFormatOfName(std::string_view fileName);

// Reads a floor from in into bathymetry. A file that cannot be read whole
// gives an error that names the file (fileName, as shown) and the line and
// says what was wrong there, and leaves bathymetry as it was; what is read
// in a way the user should know of (curvilinear as linear, the long format's
// sediment left out) goes to messages. Every point of a .bty file is read
// as its own list-directed record, as BELLHOP reads it.
[[nodiscard]] Status ReadBathymetry(std::istream& in, BathymetryFormat format, const std::string& fileName, MessageSink& messages, Bathymetry& bathymetry);

// Opens path and reads it in the format its name says.
[[nodiscard]] Status ReadBathymetryFile(const std::string& path, MessageSink& messages, Bathymetry& bathymetry);

} // namespace varnok

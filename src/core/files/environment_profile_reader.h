#pragma once

#include "files/fortran_list_input.h"
#include "files/imported_profile.h"
#include "platform/status.h"

#include <istream>
#include <string>
#include <vector>

namespace varnok {

// The sound speed profile of the first medium (the water) of an Acoustics
// Toolbox environment file (.env, as BELLHOP, KRAKEN and SCOOTER read it):
// the title, the frequency, the number of media, the options line (with the
// lines its attenuation options add), the top half-space line when the top
// option is 'A', the NMESH SIGMA Z line, then the profile lines down to the
// bottom depth Z, in Fortran list-directed form. A profile the file does not
// hold as points (analytic, or range-dependent in a separate file) is
// refused; profile lines that cannot be read are named and skipped.
ImportedProfile ReadEnvironmentProfile(std::istream& in, const std::string& fileName);

// What an environment file says before and with its first medium's profile.
struct EnvironmentHeading {
    std::string Title;
    double Frequency = 0;
    int Media = 0;
    // The options line, padded with blanks to six letters: the profile's
    // type, the top boundary, the attenuation unit, the volume attenuation,
    // the altimetry and the broadband or single-beam option.
    std::string Options;
    // Depth, compressional and shear speed, density and the two
    // attenuations of the top half-space, when the top option is 'A'.
    std::vector<double> TopHalfSpace;
    // The depth Z that the first medium reaches down to.
    double Depth = 0;
    // The profile lines that held something other than numbers, which were
    // skipped, and whether the input ended before a point reached Depth.
    std::vector<int> BadProfileLines;
    bool EndsBeforeDepth = false;
};

// What a profile kept in a separate .ssp file ('Q', 'H') means to a reader:
// a refusal, or the profile the environment file holds (at range 0).
enum class SeparateProfile { Refused, FilesOwn };

// Reads the heading and the first medium's profile lines from input, which
// is left after the last of them; shownName names the file in the
// messages. The points are those of the lines as read, in file order. An
// error, which names the file, when the file is not an environment or holds
// no profile of points.
[[nodiscard]] Status ReadEnvironmentFirstMedium(FortranListInput& input, const std::string& shownName, SeparateProfile separate, EnvironmentHeading& heading, ReadPoints& points);

} // namespace varnok

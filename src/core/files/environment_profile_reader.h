#pragma once

#include "files/imported_profile.h"

#include <istream>
#include <string>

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

} // namespace varnok

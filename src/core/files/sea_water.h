#pragma once

namespace varnok {

// The speed of sound in sea water (m/s) by Mackenzie's nine-term equation
// (J. Acoust. Soc. Am. 70, 807-812, 1981): temperature in degrees Celsius,
// salinity in PSU, depth in metres.
double MackenzieSoundSpeed(double temperature, double salinity, double depth);

// The range the equation was fitted over: -2 to 30 degrees Celsius, 25 to 40
// PSU, 0 to 8000 m, each end included.
bool InMackenzieRange(double temperature, double salinity, double depth);

// The depth (m) of a sea pressure (dbar) at a latitude (degrees), by
// Fofonoff and Millard (UNESCO technical papers in marine science 44, 1983).
double DepthFromPressure(double pressure, double latitude);

} // namespace varnok

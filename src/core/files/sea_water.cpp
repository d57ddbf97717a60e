/*
 * Evaluates closed formulas for sea water, without state; the sound speed is computed for any
 * input, so a caller that cares about the fitted range has to ask for it separately.
 */
#include "files/sea_water.h"

#include <cmath>

namespace varnok {

double MackenzieSoundSpeed(double temperature, double salinity, double depth)
{
    const double t = temperature;
    // The salinity terms vanish at 35: 10 degrees at the surface then gives 1448.96 + 45.91 -
    // 5.304 + 0.2374 = 1489.8034.
    const double s = salinity - 35;
    const double d = depth;
    return 1448.96 + 4.591 * t - 5.304e-2 * t * t + 2.374e-4 * t * t * t + 1.340 * s + 1.630e-2 * d + 1.675e-7 * d * d - 1.025e-2 * t * s - 7.139e-13 * t * d * d * d;
}

bool InMackenzieRange(double temperature, double salinity, double depth)
{
    // A NaN fails its comparisons and so counts as out of range.
    return temperature >= -2 && temperature <= 30 && salinity >= 25 && salinity <= 40 && depth >= 0 && depth <= 8000;
}

double DepthFromPressure(double pressure, double latitude)
{
    // The published algorithm takes the latitude in degrees over 57.29578.
    const double x = std::pow(std::sin(latitude / 57.29578), 2);
    // The sine is squared, so north and south latitudes give the same gravity.
    const double gravity = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * pressure;
    const double p = pressure;
    return (((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p / gravity;
}

} // namespace varnok

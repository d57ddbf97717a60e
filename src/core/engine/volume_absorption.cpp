/*
 * Works out how strongly sea water absorbs sound at a frequency and turns that loss over a path
 * into a factor for intensity.
 */
#include "engine/volume_absorption.h"

#include <cmath>

namespace varnok {

double ThorpAbsorption(double frequency)
{
    if (!(frequency > 0)) {
        return 0;
    }
    const double kilohertz = frequency / 1000;
    const double squared = kilohertz * kilohertz;
    return 0.11 * squared / (1 + squared) + 44 * squared / (4100 + squared) + 2.75e-4 * squared + 0.003;
}

double AbsorptionFactor(double absorption, double pathLength)
{
    // 10 dB per km over 500 m is 5 dB, a factor of about 0.316.
    const double decibels = absorption * pathLength / 1000;
    return std::pow(10.0, -decibels / 10);
}

} // namespace varnok

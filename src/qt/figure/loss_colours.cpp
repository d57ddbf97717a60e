#include "figure/loss_colours.h"

#include <array>

namespace varnok {

namespace {

struct Stop {
    double Position;
    int Red;
    int Green;
    int Blue;
};

// Viridis at every tenth of its length (Smith and van der Walt), from violet
// to yellow; linear between these stops it stays within a few levels of the
// full 256-entry table.
constexpr std::array<Stop, 11> kViridis{{
    {0.0, 68, 1, 84},
    {0.1, 72, 36, 117},
    {0.2, 65, 68, 135},
    {0.3, 53, 95, 141},
    {0.4, 42, 120, 142},
    {0.5, 33, 145, 140},
    {0.6, 34, 168, 132},
    {0.7, 68, 191, 112},
    {0.8, 122, 209, 81},
    {0.9, 189, 223, 38},
    {1.0, 253, 231, 37},
}};

constexpr int kLevels = 512;

} // namespace

QCPColorGradient LossGradient()
{
    QCPColorGradient gradient;
    QMap<double, QColor> stops;
    for (const Stop& stop : kViridis) {
        stops.insert(1.0 - stop.Position, QColor(stop.Red, stop.Green, stop.Blue));
    }
    gradient.setColorStops(stops);
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    gradient.setLevelCount(kLevels);
    gradient.setPeriodic(false);
    gradient.setNanHandling(QCPColorGradient::nhNanColor);
    gradient.setNanColor(NoEnergyColour());
    return gradient;
}

} // namespace varnok

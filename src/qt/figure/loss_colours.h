#pragma once

#include <qcustomplot.h>

#include <QColor>

namespace varnok {

// The colour of cells that no energy reached: a neutral gray, which the
// viridis scale never takes.
inline QColor NoEnergyColour()
{
    return QColor(150, 150, 150);
}

// Viridis, the perceptually uniform scale, turned round so that low loss is
// bright and high loss dark, as in the gray picture: position 0 (the low
// end of the colour range) is yellow, 1 (the high end) is dark violet.
// Cells without energy take NoEnergyColour.
QCPColorGradient LossGradient();

} // namespace varnok

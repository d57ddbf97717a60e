#pragma once

#include "engine/sea_floor.h"
#include "field/loss_grid.h"

#include <QString>

#include <optional>

class QCustomPlot;
class QCPColorMap;

namespace varnok {

struct LossFigureSettings {
    QString Title;
    double SourceDepth = 0;
    // The loss the colour scale spans, low (bright) to high (dark); by
    // default that of DefaultLossRange.
    std::optional<LossRange> ColourRange;
};

// The colour range a figure of this grid shows: the one given, else the
// default of the lit cells, else 0 to 100 dB for a field without energy.
LossRange FigureLossRange(const LossGrid& grid, const std::optional<LossRange>& given);

// Builds the loss figure on an empty plot: the loss of every cell as a
// colour map (range across, depth growing downward), a colour bar
// "Transmission loss (dB re 1 m)", the source marked, a legend with the
// source and the cells no energy reached, and the title above. With a floor,
// the area below it is filled over the map in FloorColour, the floor's line
// on top, with the legend entry "Sea floor" after the others. Returns the
// map.
QCPColorMap* BuildLossFigure(QCustomPlot& plot, const LossGrid& grid, const LossFigureSettings& settings, const SeaFloor& floor = SeaFloor{});

// Replaces the map's cells with those of grid (of any size), keeping the
// figure's colour range unless none was given, when it follows the new
// field's default, and the floor with floor (shown, moved or taken away).
// Without the memory for the cells, throws std::bad_alloc (as
// BuildLossFigure does).
void UpdateLossFigure(QCustomPlot& plot, QCPColorMap& map, const LossGrid& grid, const LossFigureSettings& settings, const SeaFloor& floor = SeaFloor{});

} // namespace varnok

#pragma once

#include "engine/sea_floor.h"
#include "field/loss_slice.h"

#include <QString>

#include <vector>

class QCustomPlot;
class QCPGraph;

namespace varnok {

// Builds the slice figure on an empty plot: the slices at a depth as loss
// against range in one panel, those at a range as depth against loss in a
// narrower second beside it (depth growing downward), one curve per slice
// with a legend of them all above, loss growing downward and away from the
// axis as acousticians draw it. Cells without energy leave gaps (NaN in the
// curve's data breaks its line). maxRange (metres) picks the range unit.
// With a floor, each slice shades in translucent FloorColour, under the
// curves, where it runs below the floor: a slice at a depth the ranges where
// that depth lies below it, a slice at a range the depths below it there;
// the legend then ends with one entry "Sea floor". Returns the curves in the
// order of slices.
std::vector<QCPGraph*> BuildSliceFigure(QCustomPlot& plot, const std::vector<LossSlice>& slices, double maxRange, const QString& title, const SeaFloor& floor = SeaFloor{});

// Replaces the curves' points with those of slices (same count and kinds),
// rescaling the axes, and their shading with that of floor.
void UpdateSliceFigure(const std::vector<QCPGraph*>& curves, const std::vector<LossSlice>& slices, double maxRange, const SeaFloor& floor = SeaFloor{});

// The legend name of a slice: "Depth 200 m", "Range 30 km".
QString SliceName(const LossSlice& slice, double maxRange);

} // namespace varnok

#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace varnok {

class Field;
struct EngineSettings;
struct LossGrid;

// One line through the loss grid: the loss of every cell of one picture row
// (loss against range, at a fixed depth) or of one column (loss against
// depth, at a fixed range). Values are per cell, NaN where no energy came.
struct LossSlice {
    enum class Kind { AtDepth, AtRange };

    Kind SliceKind = Kind::AtDepth;
    // The row or column, and the depth or range of its cells in metres.
    int Index = 0;
    double Position = 0;
    // The ranges (at a depth) or the depths (at a range) of the cells, and their loss.
    std::vector<double> Along;
    std::vector<double> Loss;

    // "Depth 200 m" or "Range 30000 m".
    std::string Name() const;
};

LossSlice SliceAtRow(const LossGrid& grid, int row);
LossSlice SliceAtColumn(const LossGrid& grid, int column);

// The same slices straight from the field, with the values MakeLossGrid
// would give, reading only the one row or column. The row or column must lie
// in the field's picture.
LossSlice SliceAtRow(const Field& field, const EngineSettings& settings, double tlReference, int row);
LossSlice SliceAtColumn(const Field& field, const EngineSettings& settings, double tlReference, int column);

// The slices as one CSV table: "Slice,Range (m),Depth (m),Loss (dB)", then a
// row per cell of every slice in order, its name, its range and depth as the
// loss table writes them, and its loss, empty where no energy came.
void WriteSliceTable(std::ostream& out, const std::vector<LossSlice>& slices);

// The shortest text that reads back to the same double, with a full stop.
std::string ShortestText(double value);

} // namespace varnok

#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace varnok {

class Field;
struct EngineSettings;
struct LossGrid;

// Which way a slice runs through the loss grid: along one picture row (loss
// against range, at a fixed depth) or along one column (loss against depth,
// at a fixed range).
enum class SliceAxis { AtDepth, AtRange };

// One line through the loss grid: the loss of every cell of one row or
// column. Values are per cell, NaN where no energy came.
struct LossSlice {
    SliceAxis Axis = SliceAxis::AtDepth;
    // The row or column, and the depth or range of its cells in metres.
    int Index = 0;
    double Position = 0;
    // The ranges (at a depth) or the depths (at a range) of the cells, and their loss.
    std::vector<double> Along;
    std::vector<double> Loss;

    // "Depth 200 m" or "Range 30000 m".
    std::string Name() const;
};

// The slice through the row (at a depth) or the column (at a range) given by
// index, which must lie in the grid.
LossSlice SliceAt(const LossGrid& grid, SliceAxis axis, int index);

// The same slice straight from the field, with the values MakeLossGrid would
// give, reading only the one row or column. The index must lie in the
// field's picture.
LossSlice SliceAt(const Field& field, const EngineSettings& settings, double tlReference, SliceAxis axis, int index);

// Where a depth (for a slice at a depth) or a range (at a range) falls on the
// grid: the row or column whose centre is nearest, halves to even as every
// pixel position of the program. None when the value lies outside the
// picture (before its first or beyond its last cell).
std::optional<int> IndexOfPosition(const LossGrid& grid, SliceAxis axis, double metres);

// The depth of a row (at a depth) or the range of a column (at a range), in metres.
double PositionOfIndex(const LossGrid& grid, SliceAxis axis, int index);

// The slices as one CSV table: "Slice,Range (m),Depth (m),Loss (dB)", then a
// row per cell of every slice in order, its name, its range and depth as the
// loss table writes them, and its loss, empty where no energy came.
void WriteSliceTable(std::ostream& out, const std::vector<LossSlice>& slices);

} // namespace varnok

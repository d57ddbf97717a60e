/*
 * Cuts single rows or columns of loss values out of a finished grid or straight from the field,
 * and writes them as CSV. Both SliceAt overloads hand MakeSlice a function that yields one cell's
 * loss; MakeSlice walks the line and pairs each loss with its coordinate in metres.
 * IndexOfPosition turns metres into the index SliceAt takes, and PositionOfIndex goes the other
 * way.
 */
#include "field/loss_slice.h"

#include "field/field.h"
#include "field/loss_grid.h"
#include "platform/rounding.h"
#include "platform/shortest_number.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnok {

std::string LossSlice::Name() const
{
    return (Axis == SliceAxis::AtDepth ? "Depth " : "Range ") + ShortestNumberText(Position) + " m";
}

namespace {

SliceAxis Across(SliceAxis axis)
{
    return axis == SliceAxis::AtDepth ? SliceAxis::AtRange : SliceAxis::AtDepth;
}

// The cells of a row run along the columns, those of a column along the rows.
int CellCount(const LossGrid& shape, SliceAxis axis)
{
    return axis == SliceAxis::AtDepth ? shape.Columns : shape.Rows;
}

// lossOfCell takes column first, then row, whichever way the slice runs; shape supplies only the
// cell counts and scales.
template <typename LossOfCell> LossSlice MakeSlice(const LossGrid& shape, SliceAxis axis, int index, LossOfCell lossOfCell)
{
    LossSlice slice;
    slice.Axis = axis;
    slice.Index = index;
    slice.Position = PositionOfIndex(shape, axis, index);
    const int cells = CellCount(shape, axis);
    // A negative count would turn into a huge size in the cast, so it is raised to 0 first.
    slice.Along.reserve(static_cast<std::size_t>(std::max(cells, 0)));
    slice.Loss.reserve(static_cast<std::size_t>(std::max(cells, 0)));
    for (int cell = 0; cell < cells; ++cell) {
        slice.Along.push_back(PositionOfIndex(shape, Across(axis), cell));
        slice.Loss.push_back(axis == SliceAxis::AtDepth ? lossOfCell(cell, index) : lossOfCell(index, cell));
    }
    return slice;
}

double CellLoss(const Field& field, double tlReference, int x, int y)
{
    const double intensity = field.Intensity(x, y);
    // An intensity of 0 has no finite loss in dB; NaN marks the cell, and WriteSliceTable leaves
    // it empty.
    return intensity > 0 ? LossOfIntensity(tlReference, intensity) : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double PositionOfIndex(const LossGrid& grid, SliceAxis axis, int index)
{
    return axis == SliceAxis::AtDepth ? grid.DepthOfRow(index) : grid.RangeOfColumn(index);
}

std::optional<int> IndexOfPosition(const LossGrid& grid, SliceAxis axis, double metres)
{
    const double scale = axis == SliceAxis::AtDepth ? grid.DepthScale : grid.DistanceScale;
    const int count = axis == SliceAxis::AtDepth ? grid.Rows : grid.Columns;
    // The negated comparisons also turn away NaN. With 101 columns and a scale of 0.1, 0 to 1000 m
    // is accepted, and 256 m gives 25.6, so column 26.
    if (count <= 0 || !(metres >= 0) || !(metres <= (count - 1) / scale)) {
        return std::nullopt;
    }
    return std::clamp(RoundToInt32(metres * scale), 0, count - 1);
}

LossSlice SliceAt(const LossGrid& grid, SliceAxis axis, int index)
{
    return MakeSlice(grid, axis, index, [&grid](int x, int y) { return grid.At(x, y); });
}

LossSlice SliceAt(const Field& field, const EngineSettings& settings, double tlReference, SliceAxis axis, int index)
{
    // PictureMaxX and PictureMaxY are last indices, so the counts are one more.
    const LossGrid shape = LossGridShape(field.PictureMaxX + 1, field.PictureMaxY + 1, settings);
    return MakeSlice(shape, axis, index, [&field, tlReference](int x, int y) { return CellLoss(field, tlReference, x, y); });
}

void WriteSliceTable(std::ostream& out, const std::vector<LossSlice>& slices)
{
    out << "Slice,Range (m),Depth (m),Loss (dB)\n";
    for (const LossSlice& slice : slices) {
        const std::string name = slice.Name();
        const std::string fixed = ShortestNumberText(slice.Position);
        for (std::size_t i = 0; i < slice.Along.size(); ++i) {
            const std::string along = ShortestNumberText(slice.Along[i]);
            out << name << ',' << (slice.Axis == SliceAxis::AtDepth ? along : fixed) << ',' << (slice.Axis == SliceAxis::AtDepth ? fixed : along) << ',';
            // The comma before the loss is already out, so an empty loss still leaves four
            // columns.
            if (std::isfinite(slice.Loss[i])) {
                out << ShortestNumberText(slice.Loss[i]);
            }
            out << '\n';
        }
    }
}

} // namespace varnok

#include "field/loss_slice.h"

#include "field/field.h"
#include "field/loss_grid.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace varnok {

std::string ShortestText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string LossSlice::Name() const
{
    return (SliceKind == Kind::AtDepth ? "Depth " : "Range ") + ShortestText(Position) + " m";
}

LossSlice SliceAtRow(const LossGrid& grid, int row)
{
    LossSlice slice;
    slice.SliceKind = LossSlice::Kind::AtDepth;
    slice.Index = row;
    slice.Position = grid.DepthOfRow(row);
    slice.Along.reserve(static_cast<std::size_t>(grid.Columns));
    slice.Loss.reserve(static_cast<std::size_t>(grid.Columns));
    for (int x = 0; x < grid.Columns; ++x) {
        slice.Along.push_back(grid.RangeOfColumn(x));
        slice.Loss.push_back(grid.At(x, row));
    }
    return slice;
}

LossSlice SliceAtColumn(const LossGrid& grid, int column)
{
    LossSlice slice;
    slice.SliceKind = LossSlice::Kind::AtRange;
    slice.Index = column;
    slice.Position = grid.RangeOfColumn(column);
    slice.Along.reserve(static_cast<std::size_t>(grid.Rows));
    slice.Loss.reserve(static_cast<std::size_t>(grid.Rows));
    for (int y = 0; y < grid.Rows; ++y) {
        slice.Along.push_back(grid.DepthOfRow(y));
        slice.Loss.push_back(grid.At(column, y));
    }
    return slice;
}

namespace {

double CellLoss(const Field& field, double tlReference, int x, int y)
{
    const double intensity = field.Intensity(x, y);
    return intensity > 0 ? LossOfIntensity(tlReference, intensity) : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

LossSlice SliceAtRow(const Field& field, const EngineSettings& settings, double tlReference, int row)
{
    const LossGrid shape = LossGridShape(field.PictureMaxX + 1, field.PictureMaxY + 1, settings);
    LossSlice slice;
    slice.SliceKind = LossSlice::Kind::AtDepth;
    slice.Index = row;
    slice.Position = shape.DepthOfRow(row);
    for (int x = 0; x < shape.Columns; ++x) {
        slice.Along.push_back(shape.RangeOfColumn(x));
        slice.Loss.push_back(CellLoss(field, tlReference, x, row));
    }
    return slice;
}

LossSlice SliceAtColumn(const Field& field, const EngineSettings& settings, double tlReference, int column)
{
    const LossGrid shape = LossGridShape(field.PictureMaxX + 1, field.PictureMaxY + 1, settings);
    LossSlice slice;
    slice.SliceKind = LossSlice::Kind::AtRange;
    slice.Index = column;
    slice.Position = shape.RangeOfColumn(column);
    for (int y = 0; y < shape.Rows; ++y) {
        slice.Along.push_back(shape.DepthOfRow(y));
        slice.Loss.push_back(CellLoss(field, tlReference, column, y));
    }
    return slice;
}

void WriteSliceTable(std::ostream& out, const std::vector<LossSlice>& slices)
{
    out << "Slice,Range (m),Depth (m),Loss (dB)\n";
    for (const LossSlice& slice : slices) {
        const std::string name = slice.Name();
        const std::string fixed = ShortestText(slice.Position);
        for (std::size_t i = 0; i < slice.Along.size(); ++i) {
            const std::string along = ShortestText(slice.Along[i]);
            out << name << ',' << (slice.SliceKind == LossSlice::Kind::AtDepth ? along : fixed) << ',' << (slice.SliceKind == LossSlice::Kind::AtDepth ? fixed : along) << ',';
            if (std::isfinite(slice.Loss[i])) {
                out << ShortestText(slice.Loss[i]);
            }
            out << '\n';
        }
    }
}

} // namespace varnok

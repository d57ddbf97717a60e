#include "field/loss_grid.h"

#include "field/field.h"
#include "field/readout.h"
#include "params/engine_settings.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnok {

double LossOfIntensity(double tlReference, double intensity)
{
    return 10 * Log10(tlReference / intensity);
}

LossGrid MakeLossGrid(const Field& field, const EngineSettings& settings, double tlReference)
{
    LossGrid grid;
    grid.DistanceScale = settings.DistanceScale;
    grid.DepthScale = settings.DepthScale;
    if (field.PictureMaxX < 0 || field.PictureMaxY < 0) {
        return grid;
    }
    grid.Columns = field.PictureMaxX + 1;
    grid.Rows = field.PictureMaxY + 1;
    grid.Loss.resize(static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows));
    std::size_t at = 0;
    for (int y = 0; y < grid.Rows; ++y) {
        for (int x = 0; x < grid.Columns; ++x) {
            const double intensity = field.Intensity(x, y);
            grid.Loss[at++] = intensity > 0 ? LossOfIntensity(tlReference, intensity) : std::numeric_limits<double>::quiet_NaN();
        }
    }
    return grid;
}

LossGrid LossGridShape(int pictureWidth, int pictureHeight, const EngineSettings& settings)
{
    LossGrid shape;
    shape.Columns = std::max(pictureWidth, 0);
    shape.Rows = std::max(pictureHeight, 0);
    shape.DistanceScale = settings.DistanceScale;
    shape.DepthScale = settings.DepthScale;
    return shape;
}

namespace {

constexpr double kRangeStep = 5;

// The p-th percentile (0..1) of values, linear between the neighbouring
// ranks; reorders values.
double Percentile(std::vector<double>& values, double p)
{
    const double rank = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(below), values.end());
    const double low = values[below];
    if (below + 1 >= values.size()) {
        return low;
    }
    const double high = *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(below) + 1, values.end());
    return low + (rank - static_cast<double>(below)) * (high - low);
}

} // namespace

std::optional<LossRange> RoundedPercentileRange(std::vector<double> losses, double lower, double upper)
{
    std::erase_if(losses, [](double loss) { return !std::isfinite(loss); });
    if (losses.empty()) {
        return std::nullopt;
    }
    LossRange range;
    range.Low = kRangeStep * std::floor(Percentile(losses, lower) / kRangeStep);
    range.High = kRangeStep * std::ceil(Percentile(losses, upper) / kRangeStep);
    if (range.High <= range.Low) {
        range.High = range.Low + kRangeStep;
    }
    return range;
}

std::optional<LossRange> DefaultLossRange(const LossGrid& grid)
{
    return RoundedPercentileRange(grid.Loss, 0.02, 0.98);
}

namespace {

std::optional<int> IndexOf(double metres, double scale, int count)
{
    if (count <= 0 || !(metres >= 0) || !(metres <= (count - 1) / scale)) {
        return std::nullopt;
    }
    return std::clamp(RoundToInt32(metres * scale), 0, count - 1);
}

} // namespace

std::optional<int> RowOfDepth(const LossGrid& grid, double depth)
{
    return IndexOf(depth, grid.DepthScale, grid.Rows);
}

std::optional<int> ColumnOfRange(const LossGrid& grid, double range)
{
    return IndexOf(range, grid.DistanceScale, grid.Columns);
}

} // namespace varnok

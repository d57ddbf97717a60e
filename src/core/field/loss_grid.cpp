#include "field/loss_grid.h"

#include "field/field.h"
#include "field/readout.h"
#include "params/engine_settings.h"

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

// The finite values' order statistics are found in bins of equal width
// between their least and greatest: only the values in the bins of the
// ranks asked for are kept and ordered, so that a field of millions of cells
// is not copied.
constexpr std::size_t kOrderBins = 1 << 16;

class FiniteValues {
public:
    explicit FiniteValues(std::span<const double> values)
        : values_(values)
    {
        for (const double value : values_) {
            if (std::isfinite(value)) {
                least_ = std::min(least_, value);
                greatest_ = std::max(greatest_, value);
                ++count_;
            }
        }
        // Rounding keeps the bin of a value monotonic in the value; values
        // all alike, or spread wider than a double holds, share one bin.
        const double spread = greatest_ - least_;
        const double scale = spread > 0 ? static_cast<double>(kOrderBins) / spread : 0;
        binsPerValue_ = std::isfinite(spread) && std::isfinite(scale) ? scale : 0;
    }

    std::size_t Count() const { return count_; }

    // The values of these ranks (0 the least) in ascending order, ranks
    // below Count().
    std::vector<double> OrderStatistics(const std::vector<std::size_t>& ranks) const
    {
        std::vector<std::size_t> counts(kOrderBins);
        for (const double value : values_) {
            if (std::isfinite(value)) {
                ++counts[Bin(value)];
            }
        }
        // Each rank's bin and the count of values in the bins before it.
        std::vector<std::size_t> bins;
        std::vector<std::size_t> before;
        for (const std::size_t rank : ranks) {
            std::size_t bin = 0;
            std::size_t below = 0;
            while (below + counts[bin] <= rank) {
                below += counts[bin++];
            }
            bins.push_back(bin);
            before.push_back(below);
        }
        std::vector<std::vector<double>> kept(ranks.size());
        for (const double value : values_) {
            if (!std::isfinite(value)) {
                continue;
            }
            const std::size_t bin = Bin(value);
            // The first rank of that bin keeps its values for all of them.
            const auto first = std::find(bins.begin(), bins.end(), bin);
            if (first != bins.end()) {
                kept[static_cast<std::size_t>(first - bins.begin())].push_back(value);
            }
        }
        std::vector<double> statistics;
        for (std::size_t i = 0; i < ranks.size(); ++i) {
            std::vector<double>& inBin = kept[static_cast<std::size_t>(std::find(bins.begin(), bins.end(), bins[i]) - bins.begin())];
            const auto at = inBin.begin() + static_cast<std::ptrdiff_t>(ranks[i] - before[i]);
            std::nth_element(inBin.begin(), at, inBin.end());
            statistics.push_back(*at);
        }
        return statistics;
    }

private:
    std::size_t Bin(double value) const
    {
        if (binsPerValue_ == 0) {
            return 0;
        }
        return std::min(kOrderBins - 1, static_cast<std::size_t>((value - least_) * binsPerValue_));
    }

    std::span<const double> values_;
    std::size_t count_ = 0;
    double least_ = std::numeric_limits<double>::infinity();
    double greatest_ = -std::numeric_limits<double>::infinity();
    double binsPerValue_ = 0;
};

// The p-th percentile (0..1) of count values lies between the values of
// two neighbouring ranks, this far from the first.
struct PercentileRank {
    std::size_t Below = 0;
    std::size_t Above = 0;
    double Fraction = 0;
};

PercentileRank RankOf(std::size_t count, double p)
{
    const double rank = p * static_cast<double>(count - 1);
    PercentileRank at;
    at.Below = static_cast<std::size_t>(std::floor(rank));
    at.Above = std::min(at.Below + 1, count - 1);
    at.Fraction = rank - static_cast<double>(at.Below);
    return at;
}

} // namespace

std::optional<LossRange> RoundedPercentileRange(std::span<const double> losses, double lower, double upper)
{
    const FiniteValues values(losses);
    if (values.Count() == 0) {
        return std::nullopt;
    }
    const PercentileRank low = RankOf(values.Count(), lower);
    const PercentileRank high = RankOf(values.Count(), upper);
    const std::vector<double> at = values.OrderStatistics({low.Below, low.Above, high.Below, high.Above});
    const auto percentile = [](double below, double above, double fraction) { return below + fraction * (above - below); };
    LossRange range;
    range.Low = kRangeStep * std::floor(percentile(at[0], at[1], low.Fraction) / kRangeStep);
    range.High = kRangeStep * std::ceil(percentile(at[2], at[3], high.Fraction) / kRangeStep);
    if (range.High <= range.Low) {
        range.High = range.Low + kRangeStep;
    }
    return range;
}

std::optional<LossRange> DefaultLossRange(const LossGrid& grid)
{
    return RoundedPercentileRange(grid.Loss, 0.02, 0.98);
}

} // namespace varnok

#include "field/gray_scale.h"

#include <limits>

namespace varnok {

void GrayScale::Prepare(double brightness, double exponent)
{
    if (prepared_ && Bits(brightness) == Bits(brightness_) && Bits(exponent) == Bits(exponent_)) {
        return;
    }
    prepared_ = true;
    brightness_ = brightness;
    exponent_ = exponent;
    exact_ = !(std::isfinite(brightness) && std::isfinite(exponent) && brightness >= 0 && exponent >= 0);
    rangeLevels_.clear();
    if (exact_) {
        return;
    }
    // pow is within about one ULP of the true power, which changes by the
    // exponent times the relative change of the intensity: an intensity
    // 16 / exponent ULP from a level's edge (and at least 16) is on the
    // same side of it with pow as with the true power. pow(x, 0) is exactly
    // 1.
    if (exponent == 0) {
        nearUlps_ = 0;
    } else {
        const double ulps = 16 + 16 / exponent;
        nearUlps_ = ulps < 1e18 ? static_cast<std::uint64_t>(ulps) : std::numeric_limits<std::uint64_t>::max() / 2;
    }
    const std::uint64_t infinity = Bits(std::numeric_limits<double>::infinity());
    least_[0] = 0;
    std::uint64_t low = 1;
    for (std::size_t g = 1; g <= 255; ++g) {
        // The least positive double of level g or more, by bisection over
        // the bit patterns, starting from the level below.
        std::uint64_t high = infinity;
        double atHigh = 0;
        std::memcpy(&atHigh, &high, sizeof atHigh);
        if (GrayLevel(atHigh, brightness, exponent) < g) {
            for (std::size_t rest = g; rest <= 255; ++rest) {
                least_[rest] = std::numeric_limits<double>::infinity();
            }
            break;
        }
        while (low < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            double value = 0;
            std::memcpy(&value, &middle, sizeof value);
            if (GrayLevel(value, brightness, exponent) >= g) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        std::memcpy(&least_[g], &low, sizeof low);
    }
    least_[256] = std::numeric_limits<double>::infinity();
    PrepareRanges();
}

void GrayScale::PrepareRanges()
{
    // Ranges of 2^44 patterns are 256 a binade, several to a level at the
    // top of an exponent of 0.3; a wider span of levels takes wider ranges.
    constexpr int kNarrowestShift = 44;
    constexpr std::uint64_t kMostRanges = 1u << 15;
    // Eight binades below level 1's least intensity are all of level 0.
    constexpr std::uint64_t kBinadesBelow = 8;
    std::size_t highest = 0;
    for (std::size_t g = 1; g <= 255 && std::isfinite(least_[g]); ++g) {
        highest = g;
    }
    if (highest == 0) {
        return;
    }
    const std::uint64_t binade = std::uint64_t{1} << 52;
    const std::uint64_t firstBits = Bits(least_[1]) > kBinadesBelow * binade ? Bits(least_[1]) - kBinadesBelow * binade : 0;
    const std::uint64_t lastBits = Bits(least_[highest]);
    int shift = kNarrowestShift;
    while (shift < 63 && (lastBits >> shift) - (firstBits >> shift) + 1 > kMostRanges) {
        ++shift;
    }
    rangeShift_ = shift;
    firstRange_ = firstBits >> shift;
    rangeLevels_.resize(static_cast<std::size_t>((lastBits >> shift) - firstRange_ + 1));
    // The least values only grow from range to range, and so do their levels.
    const std::uint64_t infinity = Bits(std::numeric_limits<double>::infinity());
    int level = 0;
    for (std::size_t range = 0; range < rangeLevels_.size(); ++range) {
        double start = 0;
        const std::uint64_t startBits = (firstRange_ + range) << shift;
        const std::uint64_t endBits = startBits + ((std::uint64_t{1} << shift) - 1);
        std::memcpy(&start, &startBits, sizeof start);
        while (level < 255 && least_[static_cast<std::size_t>(level + 1)] <= start) {
            ++level;
        }
        const std::uint64_t lowerEdge = Bits(least_[static_cast<std::size_t>(level)]);
        const std::uint64_t upperEdge = level < 255 ? Bits(least_[static_cast<std::size_t>(level + 1)]) : infinity;
        const bool farFromLower = level == 0 || startBits - lowerEdge > nearUlps_;
        const bool farFromUpper = level == 255 || (endBits < upperEdge && upperEdge - endBits > nearUlps_);
        const bool whole = endBits < infinity && farFromLower && farFromUpper;
        rangeLevels_[range] = static_cast<std::uint16_t>(level | (whole ? kWholeRange : 0));
    }
}

} // namespace varnok

#include "field/gray_scale.h"

#include <algorithm>
#include <limits>

namespace varnok {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::uint64_t BitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The patterns whose side of a level's edge GrayLevel must be asked for:
// every pattern below From is under the level, every one from To on reaches
// it.
struct AskedPatterns {
    std::uint64_t From = 0;
    std::uint64_t To = 0;
};

// Around the edge the true power puts at guess: a pattern below the level
// and one that reaches it, each found with GrayLevel from guess by widths
// doubling from firstWidth. Each tells the side of the edge for every
// pattern more than twice nearUlps beyond it, as pow is trusted to be on
// the true side farther than nearUlps from the edge; without such a pattern
// the asking runs to low or infinity.
AskedPatterns AskedAround(std::uint64_t guess, std::uint64_t low, std::uint64_t firstWidth, int level, double brightness, double exponent, std::uint64_t nearUlps)
{
    const std::uint64_t infinity = BitsOf(kInfinity);
    const std::uint64_t margin = std::min(nearUlps, infinity) * 2 + 2;
    AskedPatterns asked{low, infinity};
    for (std::uint64_t width = firstWidth; guess - low > width; width *= 2) {
        const std::uint64_t below = guess - width;
        if (GrayLevel(FromBits(below), brightness, exponent) < level) {
            asked.From = below - low > margin ? below - margin : low;
            break;
        }
    }
    for (std::uint64_t width = firstWidth; infinity - guess > width; width *= 2) {
        const std::uint64_t above = guess + width;
        if (GrayLevel(FromBits(above), brightness, exponent) >= level) {
            asked.To = infinity - above > margin ? above + margin : infinity;
            break;
        }
    }
    return asked;
}

// The least pattern of level `level` or more, from low (the least of the
// level below): the bisection of low up to infinity step for step, with
// GrayLevel asked only where the side of the edge is not known already.
// Taking every step, not only those near the edge, gives the same pattern
// even where pow, within nearUlps of the edge, does not grow with the
// intensity. The guess, ((level - 0.5) / brightness)^(1 / exponent), is off
// by the rounding of its quotient scaled by 1 / exponent and by pow's own
// errors, a few ULPs and 2 / exponent more: the first width, nearUlps / 8 +
// 1, is about 3 + 2 / exponent. A guess that is not a positive finite value
// leaves every step to GrayLevel.
std::uint64_t LeastPatternOfLevel(int level, std::uint64_t low, double brightness, double exponent, std::uint64_t nearUlps)
{
    const std::uint64_t infinity = BitsOf(kInfinity);
    AskedPatterns asked{low, infinity};
    const double guess = std::pow((level - 0.5) / brightness, 1 / exponent);
    if (guess > 0 && guess < kInfinity) {
        asked = AskedAround(std::max(BitsOf(guess), low), low, nearUlps / 8 + 1, level, brightness, exponent, nearUlps);
    }
    std::uint64_t high = infinity;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (middle < asked.From) {
            low = middle + 1;
        } else if (middle >= asked.To || GrayLevel(FromBits(middle), brightness, exponent) >= level) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

} // namespace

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
    nearUlps_ = NearUlps(exponent);
    least_ = LeastIntensities(brightness, exponent, nearUlps_);
    PrepareRanges();
}

std::uint64_t GrayScale::NearUlps(double exponent)
{
    // pow is within about one ULP of the true power, which changes by the
    // exponent times the relative change of the intensity: an intensity
    // 16 / exponent ULP from a level's edge (and at least 16) is on the
    // same side of it with pow as with the true power. pow(x, 0) is exactly
    // 1.
    if (exponent == 0) {
        return 0;
    }
    const double ulps = 16 + 16 / exponent;
    return ulps < 1e18 ? static_cast<std::uint64_t>(ulps) : std::numeric_limits<std::uint64_t>::max() / 2;
}

std::array<double, 257> GrayScale::LeastIntensities(double brightness, double exponent, std::uint64_t nearUlps)
{
    std::array<double, 257> least{};
    least.fill(kInfinity);
    least[0] = 0;
    // Levels above that of infinity are reached by no intensity.
    const int highest = GrayLevel(kInfinity, brightness, exponent);
    std::uint64_t low = 1;
    for (int level = 1; level <= highest; ++level) {
        low = LeastPatternOfLevel(level, low, brightness, exponent, nearUlps);
        least[static_cast<std::size_t>(level)] = FromBits(low);
    }
    return least;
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

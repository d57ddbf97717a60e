#include "field/gray_scale.h"

#include <algorithm>
#include <cstddef>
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

// The least range number whose first pattern is at least bits.
std::uint64_t RangeFrom(std::uint64_t bits, int shift)
{
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    return (bits >> shift) + ((bits & mask) != 0 ? 1 : 0);
}

// The ranges before end whose first pattern lies from lowerEdge up to
// upperEdge have this level; those that start more than nearUlps above
// lowerEdge (level 0 has no lower edge), end more than nearUlps below
// upperEdge (level 255 has no upper one) and short of infinity are whole.
// Each bound is a run of range numbers.
void MarkRangesOfLevel(GrayScale::RangeTable& table, std::uint64_t end, int level, std::uint64_t lowerEdge, std::uint64_t upperEdge, std::uint64_t nearUlps)
{
    const int shift = table.Shift;
    const std::uint64_t first = std::max(table.First, RangeFrom(lowerEdge, shift));
    const std::uint64_t last = std::min(end, RangeFrom(upperEdge, shift));
    if (first >= last) {
        return;
    }
    std::uint64_t wholeFirst = first;
    if (level > 0) {
        wholeFirst = std::max(first, ((lowerEdge + nearUlps) >> shift) + 1);
    }
    std::uint64_t wholeLast = std::min(last, BitsOf(kInfinity) >> shift);
    if (level < 255) {
        wholeLast = std::min(wholeLast, upperEdge >= nearUlps ? (upperEdge - nearUlps) >> shift : 0);
    }
    const auto at = [&table](std::uint64_t range) { return table.Levels.begin() + static_cast<std::ptrdiff_t>(range - table.First); };
    const auto entry = static_cast<std::uint16_t>(level);
    if (wholeFirst < wholeLast) {
        std::fill(at(first), at(wholeFirst), entry);
        std::fill(at(wholeFirst), at(wholeLast), static_cast<std::uint16_t>(entry | GrayScale::kWholeRange));
        std::fill(at(wholeLast), at(last), entry);
    } else {
        std::fill(at(first), at(last), entry);
    }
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
    ranges_.Levels.clear();
    if (exact_) {
        return;
    }
    nearUlps_ = NearUlps(exponent);
    least_ = LeastIntensities(brightness, exponent, nearUlps_);
    ranges_ = RangesOf(least_, nearUlps_);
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

GrayScale::RangeTable GrayScale::RangesOf(const std::array<double, 257>& least, std::uint64_t nearUlps)
{
    // Ranges of 2^44 patterns are 256 a binade, several to a level at the
    // top of an exponent of 0.3; a wider span of levels takes wider ranges.
    constexpr int kNarrowestShift = 44;
    constexpr std::uint64_t kMostRanges = 1u << 15;
    // Eight binades below level 1's least intensity are all of level 0.
    constexpr std::uint64_t kBinadesBelow = 8;
    RangeTable table;
    int highest = 0;
    while (highest < 255 && std::isfinite(least[static_cast<std::size_t>(highest + 1)])) {
        ++highest;
    }
    if (highest == 0) {
        return table;
    }
    const std::uint64_t binade = std::uint64_t{1} << 52;
    const std::uint64_t firstBits = Bits(least[1]) > kBinadesBelow * binade ? Bits(least[1]) - kBinadesBelow * binade : 0;
    const std::uint64_t lastBits = Bits(least[static_cast<std::size_t>(highest)]);
    int shift = kNarrowestShift;
    while (shift < 63 && (lastBits >> shift) - (firstBits >> shift) + 1 > kMostRanges) {
        ++shift;
    }
    table.Shift = shift;
    table.First = firstBits >> shift;
    const std::uint64_t end = (lastBits >> shift) + 1;
    table.Levels.resize(static_cast<std::size_t>(end - table.First));
    // A range has the level of its first pattern, the last level whose least
    // intensity is no more than it.
    for (int level = 0; level <= highest; ++level) {
        const std::uint64_t lowerEdge = Bits(least[static_cast<std::size_t>(level)]);
        const std::uint64_t upperEdge = level < 255 ? Bits(least[static_cast<std::size_t>(level + 1)]) : Bits(kInfinity);
        MarkRangesOfLevel(table, end, level, lowerEdge, upperEdge, nearUlps);
    }
    return table;
}

} // namespace varnok

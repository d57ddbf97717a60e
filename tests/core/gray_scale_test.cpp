#include "field/gray_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace varnok {
namespace {

double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

constexpr std::uint64_t kInfinityBits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());

// The least pattern from low up to infinity's whose level is g or more, by
// bisection with GrayLevel at every step; infinity's level must be g or more.
std::uint64_t LeastPatternOfLevel(std::size_t g, std::uint64_t low, double brightness, double exponent)
{
    std::uint64_t high = kInfinityBits;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (GrayLevel(FromBits(middle), brightness, exponent) >= g) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The least intensity of each level, as far as pow shows it, by bisection.
std::vector<double> LevelEdges(double brightness, double exponent)
{
    std::vector<double> edges;
    for (std::size_t g = 1; g <= 255 && GrayLevel(FromBits(kInfinityBits), brightness, exponent) >= g; ++g) {
        edges.push_back(FromBits(LeastPatternOfLevel(g, 1, brightness, exponent)));
    }
    return edges;
}

// Every level edge with its neighbours up to a few thousand ULP away on
// both sides, intensities spread over the whole range of doubles, and the
// special values: the table must give pow's level for each of them.
TEST(GrayScale, GivesPowsLevelForEveryIntensityAtTheBoundsOfBrightnessAndExponent)
{
    const double brightnesses[] = {0, 1e-3, 1, 300, 2000, 1e6};
    const double exponents[] = {0, 1e-9, 1e-3, 0.3, 0.4, 1, 2.5, 10};
    std::mt19937_64 random(99);
    for (const double brightness : brightnesses) {
        for (const double exponent : exponents) {
            GrayScale gray;
            gray.Prepare(brightness, exponent);
            std::vector<double> intensities = {0.0, -0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
                std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 1.0, 0.58, 1e-2, 1e-3, 1e-4, 1e-6};
            for (const double edge : LevelEdges(brightness, exponent)) {
                const std::uint64_t bits = std::bit_cast<std::uint64_t>(edge);
                for (std::uint64_t offset : {0ull, 1ull, 2ull, 3ull, 5ull, 17ull, 70ull, 300ull, 5000ull, 1000000ull}) {
                    intensities.push_back(FromBits(bits + offset));
                    if (bits > offset) {
                        intensities.push_back(FromBits(bits - offset));
                    }
                }
            }
            for (int i = 0; i < 20000; ++i) {
                // Positive doubles of every magnitude, uniform in their bits.
                intensities.push_back(FromBits(random() % 0x7FF0000000000000ull));
            }
            std::uniform_real_distribution<double> logarithm(-40, 5);
            for (int i = 0; i < 20000; ++i) {
                intensities.push_back(std::pow(10.0, logarithm(random)));
            }
            for (const double intensity : intensities) {
                ASSERT_EQ(gray.Level(intensity), GrayLevel(intensity, brightness, exponent))
                    << "intensity " << intensity << " brightness " << brightness << " exponent " << exponent;
            }
        }
    }
}

// The search for the levels' least intensities as it was before it started
// from a guess: every level bisected from the level below up to infinity,
// with GrayLevel at every step.
std::array<double, 257> BisectedLeastIntensities(double brightness, double exponent)
{
    std::array<double, 257> least{};
    std::uint64_t low = 1;
    for (std::size_t g = 1; g <= 255; ++g) {
        if (GrayLevel(FromBits(kInfinityBits), brightness, exponent) < g) {
            for (std::size_t rest = g; rest <= 255; ++rest) {
                least[rest] = std::numeric_limits<double>::infinity();
            }
            break;
        }
        low = LeastPatternOfLevel(g, low, brightness, exponent);
        least[g] = FromBits(low);
    }
    least[256] = std::numeric_limits<double>::infinity();
    return least;
}

// The range table as it was built before, range by range.
GrayScale::RangeTable RangesOneByOne(const std::array<double, 257>& least, std::uint64_t nearUlps)
{
    GrayScale::RangeTable table;
    std::size_t highest = 0;
    for (std::size_t g = 1; g <= 255 && std::isfinite(least[g]); ++g) {
        highest = g;
    }
    if (highest == 0) {
        return table;
    }
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    const std::uint64_t binade = std::uint64_t{1} << 52;
    const std::uint64_t firstBits = bits(least[1]) > 8 * binade ? bits(least[1]) - 8 * binade : 0;
    const std::uint64_t lastBits = bits(least[highest]);
    int shift = 44;
    while (shift < 63 && (lastBits >> shift) - (firstBits >> shift) + 1 > (1u << 15)) {
        ++shift;
    }
    table.Shift = shift;
    table.First = firstBits >> shift;
    table.Levels.resize(static_cast<std::size_t>((lastBits >> shift) - table.First + 1));
    const std::uint64_t infinity = bits(std::numeric_limits<double>::infinity());
    int level = 0;
    for (std::size_t range = 0; range < table.Levels.size(); ++range) {
        const std::uint64_t startBits = (table.First + range) << shift;
        const std::uint64_t endBits = startBits + ((std::uint64_t{1} << shift) - 1);
        while (level < 255 && least[static_cast<std::size_t>(level + 1)] <= FromBits(startBits)) {
            ++level;
        }
        const std::uint64_t lowerEdge = bits(least[static_cast<std::size_t>(level)]);
        const std::uint64_t upperEdge = level < 255 ? bits(least[static_cast<std::size_t>(level + 1)]) : infinity;
        const bool farFromLower = level == 0 || startBits - lowerEdge > nearUlps;
        const bool farFromUpper = level == 255 || (endBits < upperEdge && upperEdge - endBits > nearUlps);
        const bool whole = endBits < infinity && farFromLower && farFromUpper;
        table.Levels[range] = static_cast<std::uint16_t>(level | (whole ? GrayScale::kWholeRange : 0));
    }
    return table;
}

struct BrightnessAndExponent {
    double brightness;
    double exponent;
};

std::vector<BrightnessAndExponent> TableCases()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double huge = std::numeric_limits<double>::max();
    std::vector<BrightnessAndExponent> cases = {
        // The defaults and the bounds of the parameters.
        {300, 0.3},
        {0, 0},
        {0, 10},
        {1e6, 0},
        {1e6, 10},
        {0, 0.3},
        {300, 0},
        {300, 10},
        {1e6, 0.3},
        // Levels all at the least positive value, or several to one edge.
        {1.5, 0},
        {254.5, 0},
        {1e3, 0},
        {300, 1e300},
        {300, huge},
        {1e6, 200},
        // Edges among the subnormals and near the largest values.
        {1e308, 1},
        {huge, 1},
        {huge, 10},
        {1e-300, 0.5},
        {tiny, 1},
        {tiny, 1e-3},
        {1.416e-306, 1},
        // A guess of exactly 1 with a plateau of pow around it.
        {100.5, 1e-9},
        {127.5, 1e-3},
        {0.5, 1},
        {tiny, tiny},
        {300, tiny},
        {300, 1e-20},
        // Outside the bounds the table is not used, but it is the same.
        {std::nan(""), 0.3},
        {300, std::nan("")},
        {infinity, 0.3},
        {300, infinity},
        {-5, 0.3},
        {300, -0.5},
    };
    for (const double brightness : {1e-3, 1.0, 2000.0}) {
        for (const double exponent : {1e-9, 1e-3, 0.4, 1.0, 2.5}) {
            cases.push_back({brightness, exponent});
        }
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> brightnessPower(-8, 8);
    std::uniform_real_distribution<double> exponentPower(-4, 1.5);
    for (int i = 0; i < 150; ++i) {
        cases.push_back({std::pow(10.0, brightnessPower(random)), std::pow(10.0, exponentPower(random))});
    }
    return cases;
}

TEST(GrayScale, FindsTheLeastIntensitiesAndRangesOfTheSearchOverAllPatterns)
{
    for (const BrightnessAndExponent& pair : TableCases()) {
        const std::uint64_t nearUlps = pair.exponent >= 0 ? GrayScale::NearUlps(pair.exponent) : 16;
        const std::array<double, 257> least = GrayScale::LeastIntensities(pair.brightness, pair.exponent, nearUlps);
        const std::array<double, 257> expected = BisectedLeastIntensities(pair.brightness, pair.exponent);
        for (std::size_t g = 0; g <= 256; ++g) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(least[g]), std::bit_cast<std::uint64_t>(expected[g]))
                << "level " << g << " brightness " << pair.brightness << " exponent " << pair.exponent;
        }
        const GrayScale::RangeTable ranges = GrayScale::RangesOf(least, nearUlps);
        const GrayScale::RangeTable expectedRanges = RangesOneByOne(least, nearUlps);
        ASSERT_EQ(ranges.Levels, expectedRanges.Levels) << "brightness " << pair.brightness << " exponent " << pair.exponent;
        if (!ranges.Levels.empty()) {
            EXPECT_EQ(ranges.Shift, expectedRanges.Shift);
            EXPECT_EQ(ranges.First, expectedRanges.First);
        }
    }
}

// Edges whose near ULPs reach across many ranges or past every pattern, and
// edges on and next to the ranges' bounds: each range's level and whether it
// is whole as found range by range.
TEST(GrayScale, MarksTheSameWholeRangesAsRangeByRangeForNearEdgesOfAnyWidth)
{
    std::mt19937_64 random(3);
    const std::uint64_t rangeWidth = std::uint64_t{1} << 44;
    const std::uint64_t one = std::bit_cast<std::uint64_t>(1.0);
    const std::uint64_t infinity = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    for (const std::uint64_t nearUlps : {std::uint64_t{0}, std::uint64_t{1}, rangeWidth - 1, rangeWidth, 5 * rangeWidth + 3, std::numeric_limits<std::uint64_t>::max() / 2}) {
        for (int trial = 0; trial < 40; ++trial) {
            // Edges spread over a few binades or over the last ranges below
            // infinity, some on a range's first or last pattern, some
            // repeated.
            const bool belowInfinity = trial % 5 == 4;
            std::vector<std::uint64_t> edges;
            for (int g = 1; g <= 255; ++g) {
                std::uint64_t edge = belowInfinity ? infinity - 1 - random() % (3 * rangeWidth) : one + random() % (std::uint64_t{3} << 52);
                switch (random() % 4) {
                case 0:
                    edge &= ~(rangeWidth - 1);
                    break;
                case 1:
                    edge |= rangeWidth - 1;
                    break;
                default:
                    break;
                }
                edges.push_back(edge);
            }
            std::sort(edges.begin(), edges.end());
            if (trial % 2 == 1) {
                edges[100] = edges[99];
            }
            const std::size_t highest = trial % 3 == 0 ? 255 : static_cast<std::size_t>(1 + random() % 254);
            std::array<double, 257> least{};
            least.fill(std::numeric_limits<double>::infinity());
            least[0] = 0;
            for (std::size_t g = 1; g <= highest; ++g) {
                least[g] = FromBits(edges[g - 1]);
            }
            const GrayScale::RangeTable ranges = GrayScale::RangesOf(least, nearUlps);
            const GrayScale::RangeTable expected = RangesOneByOne(least, nearUlps);
            ASSERT_EQ(ranges.Levels, expected.Levels) << "near ULPs " << nearUlps << " trial " << trial;
            EXPECT_EQ(ranges.Shift, expected.Shift);
            EXPECT_EQ(ranges.First, expected.First);
        }
    }
}

TEST(GrayScale, FollowsANewBrightnessAndExponentAndTakesPowForValuesOutsideTheirBounds)
{
    GrayScale gray;
    gray.Prepare(300, 0.3);
    EXPECT_EQ(gray.Level(1e-2), 75);
    gray.Prepare(300, 1);
    EXPECT_EQ(gray.Level(0.5), GrayLevel(0.5, 300, 1));
    for (const double exponent : {-0.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
        gray.Prepare(300, exponent);
        for (const double intensity : {1e-9, 0.25, 1.0, 7.0}) {
            EXPECT_EQ(gray.Level(intensity), GrayLevel(intensity, 300, exponent)) << exponent;
        }
    }
    gray.Prepare(-5, 0.3);
    EXPECT_EQ(gray.Level(1), 0);
}

} // namespace
} // namespace varnok

#include "field/gray_scale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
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

// The least intensity of each level, as far as pow shows it, by bisection.
std::vector<double> LevelEdges(double brightness, double exponent)
{
    std::vector<double> edges;
    const std::uint64_t infinity = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    for (int g = 1; g <= 255; ++g) {
        std::uint64_t low = 1;
        std::uint64_t high = infinity;
        if (GrayLevel(FromBits(high), brightness, exponent) < g) {
            break;
        }
        while (low < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            if (GrayLevel(FromBits(middle), brightness, exponent) >= g) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        edges.push_back(FromBits(low));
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

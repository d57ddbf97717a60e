#include "engine/volume_absorption.h"

#include <gtest/gtest.h>

namespace varnok {
namespace {

// Thorp's formula at the frequencies where each of its terms takes over, to
// the digits shown.
TEST(VolumeAbsorption, ThorpInDecibelsPerKilometre)
{
    const struct {
        double frequency;
        double absorption;
        double tolerance;
    } cases[] = {
        {1000, 0.0690, 0.00005},
        {10000, 1.187, 0.0005},
        {100000, 34.07, 0.005},
        // Only the constant term is left at low frequencies.
        {1, 0.0030, 0.00005},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ThorpAbsorption(c.frequency), c.absorption, c.tolerance) << c.frequency << " Hz";
    }
}

TEST(VolumeAbsorption, NoFrequencyAbsorbsNothing)
{
    EXPECT_EQ(ThorpAbsorption(0), 0);
    EXPECT_EQ(ThorpAbsorption(-1000), 0);
    EXPECT_EQ(AbsorptionFactor(ThorpAbsorption(0), 100000), 1);
}

TEST(VolumeAbsorption, FactorOverAPath)
{
    EXPECT_EQ(AbsorptionFactor(1, 0), 1);
    // 1 dB/km over 10 km: 10 dB, a tenth of the intensity.
    EXPECT_NEAR(AbsorptionFactor(1, 10000), 0.1, 1e-15);
    // 0.0690 dB/km over 100 km: 6.9 dB.
    EXPECT_NEAR(AbsorptionFactor(ThorpAbsorption(1000), 100000), 0.2042, 0.00005);
}

} // namespace
} // namespace varnok

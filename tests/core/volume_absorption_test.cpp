#include "engine/volume_absorption.h"

#include <gtest/gtest.h>

namespace varnok {
namespace {

// BELLHOP's Thorp formula (JKPS eq. 1.34) at the frequencies where each of
// its terms takes over, to the digits shown.
TEST(VolumeAbsorption, ThorpInDecibelsPerKilometre)
{
    const struct {
        double frequency;
        double absorption;
        double tolerance;
    } cases[] = {
        {1000, 0.0693, 0.00005},
        {10000, 1.190, 0.0005},
        {100000, 34.32, 0.005},
        // Only the constant term is left at low frequencies.
        {1, 0.0033, 0.00005},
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
    // The munk_floor_thorp reference: 0.0693 dB/km over 100 km.
    EXPECT_NEAR(AbsorptionFactor(ThorpAbsorption(1000), 100000), 0.2026, 0.00005);
}

} // namespace
} // namespace varnok

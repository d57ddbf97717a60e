#include "engine/bottom_reflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace varnok {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The sediment of the shallow-water reference scenes: 1600 m/s, 1.8 g/cm³.
FluidHalfSpace Sand(double attenuation = 0)
{
    return {1600, 1.8, attenuation};
}

TEST(BottomReflection, CriticalAngleOnlyBelowAFasterBottom)
{
    const auto critical = CriticalGrazingAngle(1500, 1600);
    ASSERT_TRUE(critical.has_value());
    EXPECT_NEAR(*critical / kDegree, 20.36, 0.005);
    EXPECT_FALSE(CriticalGrazingAngle(1500, 1500).has_value());
    EXPECT_FALSE(CriticalGrazingAngle(1500, 1450).has_value());
}

TEST(BottomReflection, NormalIncidenceIsTheImpedanceContrast)
{
    // (ρ2 c2 − ρ1 c1) / (ρ2 c2 + ρ1 c1) = 1380 / 4380.
    const std::complex<double> r = ReflectionCoefficient(1500, 1, Sand(), std::numbers::pi / 2);
    EXPECT_NEAR(r.real(), 0.3151, 0.00005);
    EXPECT_NEAR(r.imag(), 0, 1e-12);
    EXPECT_NEAR(ReflectionLoss(r), 10.03, 0.005);
}

TEST(BottomReflection, WithoutAttenuationAllIsReflectedBelowTheCriticalAngle)
{
    const double critical = *CriticalGrazingAngle(1500, 1600);
    for (double angle = 0; angle < critical; angle += critical / 50) {
        EXPECT_NEAR(std::abs(ReflectionCoefficient(1500, 1, Sand(), angle)), 1, 1e-12) << angle / kDegree << " degrees";
    }
    EXPECT_NEAR(std::abs(ReflectionCoefficient(1500, 1, Sand(), critical)), 1, 1e-6);
    // Above it the wave enters the bottom, and R is real.
    for (double angle = critical + 0.1 * kDegree; angle <= std::numbers::pi / 2; angle += 2 * kDegree) {
        const std::complex<double> r = ReflectionCoefficient(1500, 1, Sand(), angle);
        EXPECT_LT(std::abs(r), 1) << angle / kDegree << " degrees";
        EXPECT_NEAR(r.imag(), 0, 1e-12) << angle / kDegree << " degrees";
    }
}

TEST(BottomReflection, AttenuationTakesEnergyBelowTheCriticalAngle)
{
    const double critical = *CriticalGrazingAngle(1500, 1600);
    for (double angle = critical / 50; angle < critical; angle += critical / 50) {
        const double magnitude = std::abs(ReflectionCoefficient(1500, 1, Sand(0.8), angle));
        EXPECT_LT(magnitude, 1) << angle / kDegree << " degrees";
        EXPECT_GT(magnitude, 0.7) << angle / kDegree << " degrees";
    }
}

// At grazing incidence the floor reflects everything, with the sign turned,
// faster or slower, with or without attenuation; only a bottom of the
// water's speed keeps its impedance contrast there.
TEST(BottomReflection, GrazingIncidenceReflectsEverything)
{
    const FluidHalfSpace bottoms[] = {Sand(), Sand(0.8), {1450, 1.5, 0}, {1700, 1.5, 0.5}, {1500, 2, 0.5}};
    for (const FluidHalfSpace& bottom : bottoms) {
        SCOPED_TRACE(testing::Message() << bottom.Speed << " m/s, " << bottom.Attenuation << " dB/wavelength");
        EXPECT_NEAR(std::abs(ReflectionCoefficient(1500, 1, bottom, 1e-6)), 1, 1e-4);
        const std::complex<double> grazing = ReflectionCoefficient(1500, 1, bottom, 0);
        EXPECT_NEAR(grazing.real(), -1, 1e-12);
        EXPECT_NEAR(grazing.imag(), 0, 1e-12);
    }
    for (const double angle : {0.0, 1e-9, 10 * kDegree, 90 * kDegree}) {
        const std::complex<double> r = ReflectionCoefficient(1500, 1, {1500, 2, 0}, angle);
        EXPECT_NEAR(r.real(), 1.0 / 3, 1e-12) << angle;
        EXPECT_NEAR(r.imag(), 0, 1e-12) << angle;
    }
    EXPECT_EQ(ReflectionCoefficient(1500, 1, {1500, 1, 0}, 0), 0.0);
}

// A slower, denser bottom lets all of the wave in at one angle, where
// ρ2 k1z = ρ1 k2z: sin² θ = ρ1² ((c1 / c2)² − 1) / (ρ2² − ρ1²).
TEST(BottomReflection, NothingIsReflectedAtTheAngleOfIntromission)
{
    const double ratio = 1500.0 / 1450;
    const double angle = std::asin(std::sqrt((ratio * ratio - 1) / (1.5 * 1.5 - 1)));
    EXPECT_NEAR(angle / kDegree, 13.7039, 0.0001);
    EXPECT_NEAR(std::abs(ReflectionCoefficient(1500, 1, {1450, 1.5, 0}, angle)), 0, 1e-12);
}

// The values of BELLHOP's own form of the coefficient (its Reflect for a
// fluid half-space, −(ρ1 γ2 − i ρ2 k1z) / (ρ1 γ2 + i ρ2 k1z) with
// γ2 = sqrt(kx² − k2²) and the speed from its CRCI), worked out apart.
TEST(BottomReflection, MatchesBellhopsCoefficient)
{
    const struct {
        double waterSpeed;
        double waterDensity;
        FluidHalfSpace bottom;
        double degrees;
        double magnitude;
        double phase;
    } cases[] = {
        {1500, 1, Sand(), 90, 0.315068, 0},
        {1500, 1, Sand(), 10, 1, 1.534964},
        {1500, 1, Sand(), 30, 0.429666, 0},
        {1500, 1, Sand(0.8), 10, 0.871443, 1.556992},
        {1500, 1, Sand(0.8), 45, 0.348279, 0.042903},
        {1500, 1, Sand(0.8), 0.5, 0.990777, 3.053021},
        {1500, 1, {1700, 1.5, 0.5}, 5, 0.982757, 2.591638},
        {1500, 1, {1700, 1.5, 0.5}, 60, 0.282417, 0.021989},
        {1500, 1, {1450, 1.5, 0}, 45, 0.168291, 0},
        {1500, 1, {1450, 1.5, 0}, 2, 0.672311, std::numbers::pi},
        {1480, 1.03, {1800, 2.0, 0.2}, 20, 0.988903, 1.201393},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bottom.Speed << " m/s, " << c.bottom.Density << " g/cm3, " << c.bottom.Attenuation << " dB/wavelength at " << c.degrees << " degrees");
        const std::complex<double> r = ReflectionCoefficient(c.waterSpeed, c.waterDensity, c.bottom, c.degrees * kDegree);
        EXPECT_NEAR(std::abs(r), c.magnitude, 5e-7);
        // Compared as numbers, so that a phase of π and one of −π agree.
        EXPECT_NEAR(std::abs(r - std::polar(c.magnitude, c.phase)), 0, 5e-6);
    }
}

TEST(BottomReflection, ComplexSpeedAsBellhopMakesIt)
{
    // α f / (8.6858896 c) nepers per metre, times c² / ω.
    const double attenuation = 0.8;
    const double speed = 1600;
    const double frequency = 250;
    const double omega = 2 * std::numbers::pi * frequency;
    const double bellhop = attenuation * frequency / (8.6858896 * speed) * speed * speed / omega;
    const std::complex<double> complexSpeed = ComplexSoundSpeed(speed, attenuation);
    EXPECT_EQ(complexSpeed.real(), speed);
    EXPECT_NEAR(complexSpeed.imag(), bellhop, 1e-8 * bellhop);
    EXPECT_EQ(ComplexSoundSpeed(speed, 0).imag(), 0);
}

} // namespace
} // namespace varnok

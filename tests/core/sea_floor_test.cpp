#include "engine/beam_tracer.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "engine/volume_absorption.h"
#include "support/fake_run_host.h"
#include "support/recording_message_sink.h"
#include "support/traced_ray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace varnok {
namespace {

// The field of a main window of this client size.
FieldSize WindowFieldSize(int clientWidth, int clientHeight)
{
    return FieldSize{clientWidth, clientHeight, std::max(clientWidth - 96, 0), std::max(clientHeight - 4, 0)};
}

// Water of one speed over a floor of the given depth and half-space.
class SeaFloorRunTest : public ::testing::Test {
protected:
    SeaFloorRunTest()
    {
        model.StartUp('.');
        model.Profile.SetSinglePoint(0, 1500);
    }

    void Set(ParamId id, double value) { model.Params[id].SetValue(value); }

    void Run(const FieldSize& size, int threads = 1)
    {
        FakeRunHost host(model.Run.BreakRequested);
        Simulation simulation(model, host);
        simulation.SetThreads(threads);
        ASSERT_TRUE(PrepareRun(model));
        simulation.Simulate(size);
    }

    double Loss(int x, int y) const { return 10 * std::log10(model.TLReference / model.Field.Intensity(x, y)); }

    RecordingMessageSink messages;
    Model model{messages};
};

// The loss of incoherent image sources of a channel between a mirror
// surface and a floor that reflects everything: every image the fan of
// +-angleRange degrees launches a beam to.
double ImageSourceLoss(double range, double depth, double sourceDepth, double waterDepth, double angleRange)
{
    const double steepest = std::tan(angleRange * kPi / 180);
    double sum = 0;
    for (int n = -200; n <= 200; ++n) {
        for (const double image : {2 * n * waterDepth + sourceDepth, 2 * n * waterDepth - sourceDepth}) {
            const double height = std::abs(depth - image);
            if (height > range * steepest) {
                continue;
            }
            sum += 1 / (range * range + height * height);
        }
    }
    return -10 * std::log10(sum);
}

TEST_F(SeaFloorRunTest, AFloorThatReflectsEverythingKeepsAllEnergyAsItsImageSourcesDo)
{
    // Far faster than the water and without attenuation, the bottom reflects
    // every beam of the fan (its critical angle is 85.7 degrees).
    const double waterDepth = 200;
    Set(ParamId::BottomDepth, waterDepth);
    Set(ParamId::BottomSpeed, 20000);
    Set(ParamId::BottomAttenuation, 0);
    Set(ParamId::SourceDepth, 50);
    Set(ParamId::DepthScale, 1);
    Set(ParamId::DistanceScale, 0.1);
    Run(WindowFieldSize(688, 220), 4);
    const EngineSettings& s = model.Settings;
    std::vector<double> differences;
    for (int depths = 1; depths <= 10; ++depths) {
        const int x = static_cast<int>(std::lround(depths * waterDepth * s.DistanceScale));
        // Depths away from the surface and the floor, whose cells the
        // folds cut.
        for (int y = 5; y < static_cast<int>(waterDepth * s.DepthScale) - 5; y += 5) {
            const double expected = ImageSourceLoss(x / s.DistanceScale, y / s.DepthScale, s.SourceDepth, waterDepth, s.AngleRange);
            differences.push_back(std::abs(Loss(x, y) - expected));
        }
    }
    std::sort(differences.begin(), differences.end());
    EXPECT_LE(differences[differences.size() / 2], 0.1);
    EXPECT_LE(differences.back(), 0.5);
}

TEST_F(SeaFloorRunTest, NoEnergyLandsBelowASlopingFloorAndTheShoreEndsEveryBeam)
{
    // A floor rising from 150 m to the surface at 3 km: every beam runs up
    // the wedge or turns back.
    Set(ParamId::SourceDepth, 40);
    Set(ParamId::DistanceScale, 0.1);
    Set(ParamId::BottomSpeed, 1700);
    model.BathymetryPoints = {{0, 150}, {3000, 0}};
    const FieldSize size = WindowFieldSize(496, 204);
    Run(size);
    const EngineSettings& s = model.Settings;
    double below = 0;
    double wetSum = 0;
    int lit = 0;
    for (int x = 0; x <= model.Field.PictureMaxX; ++x) {
        const double range = x / s.DistanceScale;
        // The floor's shallowest point under the cell's column.
        const double floor = std::min(model.Floor.Shape.DepthAt(range), model.Floor.Shape.DepthAt((x + 1) / s.DistanceScale));
        for (int y = 0; y <= model.Field.PictureMaxY; ++y) {
            const bool wet = y / s.DepthScale < floor - 1 / s.DepthScale;
            const bool dry = y / s.DepthScale > floor + 1 / s.DepthScale;
            if (dry) {
                below += model.Field.Intensity(x, y);
            }
            if (wet && model.Field.Intensity(x, y) > 0) {
                wetSum += model.Field.Intensity(x, y);
                ++lit;
            }
        }
    }
    // What the cells wholly below the floor hold is what the fill's edge
    // strips leave of their sums in the rows under a piece: rounding.
    EXPECT_LE(below, wetSum * 1e-12);
    EXPECT_GT(lit, 10000);
}

TEST_F(SeaFloorRunTest, AFloorRunGivesTheSameGridsOnEveryThreadCount)
{
    Set(ParamId::SourceDepth, 60);
    Set(ParamId::DistanceScale, 0.05);
    Set(ParamId::AbsorptionFrequency, 5000);
    model.BathymetryPoints = {{0, 100}, {4000, 180}, {8000, 120}};
    const FieldSize size = WindowFieldSize(496, 204);
    Run(size, 1);
    const Field::Grid one = model.Field.PhaseGrid;
    for (const int threads : {2, 5}) {
        SCOPED_TRACE(threads);
        Run(size, threads);
        EXPECT_TRUE(model.Field.PhaseGrid == one);
    }
}

TEST_F(SeaFloorRunTest, AbsorptionAddsThorpsLossAlongThePath)
{
    Set(ParamId::SurfaceBounce, 0);
    Set(ParamId::SourceDepth, 200);
    const FieldSize size = WindowFieldSize(688, 404);
    Run(size);
    const Field::Grid clear = model.Field.PhaseGrid;
    const double frequency = 20000;
    Set(ParamId::AbsorptionFrequency, frequency);
    Run(size);
    const EngineSettings& s = model.Settings;
    const double perKilometre = ThorpAbsorption(frequency);
    double worst = 0;
    for (int x = 50; x < model.Field.PictureMaxX; x += 25) {
        for (int y = 0; y < model.Field.PictureMaxY; y += 25) {
            const double distance = std::hypot(x / s.DistanceScale, y / s.DepthScale - s.SourceDepth);
            const std::size_t cell = static_cast<std::size_t>(y) * static_cast<std::size_t>(model.Field.GridMaxX + 1) + static_cast<std::size_t>(x);
            if (clear[cell] == 0 || std::atan2(std::abs(y / s.DepthScale - s.SourceDepth), x / s.DistanceScale) > 70 * kPi / 180) {
                continue;
            }
            const double added = 10 * std::log10(clear[cell] / model.Field.PhaseGrid[cell]);
            worst = std::max(worst, std::abs(added - perKilometre * distance / 1000));
        }
    }
    EXPECT_LE(worst, 0.05);
}

// The range at which the surface-reflected path is longer than the direct
// one by difference metres, for a source and a receiver at these depths.
double RangeOfPathDifference(double sourceDepth, double receiverDepth, double difference)
{
    double near = 1;
    double far = 1e6;
    for (int i = 0; i < 200; ++i) {
        const double range = (near + far) / 2;
        const double longer = std::hypot(range, receiverDepth + sourceDepth) - std::hypot(range, receiverDepth - sourceDepth);
        (longer > difference ? near : far) = range;
    }
    return near;
}

// Lloyd's mirror: a pressure-release surface turns the reflected wave by
// half a wave, so the direct and the reflected sound cancel where their
// paths differ by whole wavelengths; a surface that reflects in phase puts
// its nulls half a wavelength further.
TEST_F(SeaFloorRunTest, APressureReleaseSurfacePutsLloydsMirrorsNullsWhereTheoryDoes)
{
    const double wavelength = 1500.0 / 50;
    const struct {
        bool release;
        double receiverDepth;
        double difference;
    } cases[] = {
        {true, 200, wavelength},
        {true, 300, wavelength},
        {false, 200, wavelength / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.release ? "pressure release, " : "in phase, ") + std::to_string(c.receiverDepth) + " m");
        model.StartUp('.');
        model.Profile.SetSinglePoint(0, 1500);
        for (const auto& [id, value] : std::vector<std::pair<ParamId, double>>{{ParamId::DistanceScale, 0.25}, {ParamId::DeltaAngle, 0.05}, {ParamId::AngleRange, 60},
                 {ParamId::Frequency, 50}, {ParamId::PhaseCount, 4}, {ParamId::SourceDepth, 60}, {ParamId::PressureReleaseSurface, c.release ? 1.0 : 0.0}}) {
            Set(id, value);
        }
        Run(WindowFieldSize(600, 320), 4);
        const EngineSettings& s = model.Settings;
        const double expected = RangeOfPathDifference(s.SourceDepth, c.receiverDepth, c.difference);
        const int y = static_cast<int>(c.receiverDepth * s.DepthScale);
        int quietest = -1;
        for (int x = static_cast<int>(0.8 * expected * s.DistanceScale); x <= static_cast<int>(1.2 * expected * s.DistanceScale); ++x) {
            if (quietest < 0 || model.Field.Intensity(x, y) < model.Field.Intensity(quietest, y)) {
                quietest = x;
            }
        }
        EXPECT_NEAR(quietest / s.DistanceScale, expected, 0.02 * expected);
        // A null, not the slope of the loss: 5 dB deeper than 10 % to
        // either side.
        const double null = Loss(quietest, y);
        EXPECT_GT(null, Loss(static_cast<int>(quietest * 0.9), y) + 5);
        EXPECT_GT(null, Loss(static_cast<int>(quietest * 1.1), y) + 5);
    }
}

// Rayleigh's coefficient of a lossless fluid half-space in its textbook
// form, for grazing angles above the critical one.
double LosslessCoefficient(double waterSpeed, double bottomSpeed, double density, double grazing)
{
    const double n = waterSpeed / bottomSpeed;
    const double root = std::sqrt(n * n - std::cos(grazing) * std::cos(grazing));
    return (density * std::sin(grazing) - root) / (density * std::sin(grazing) + root);
}

TEST(SeaFloorRay, ReflectsAboutTheFloorsSlopeAndKeepsTheSquaredCoefficient)
{
    struct Case {
        const char* name;
        double slopeDegrees;
        double launchDegrees;
    };
    const Case cases[] = {
        {"flat floor", 0, 30},
        {"rising floor", -5, 30},
        {"falling floor", 8, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings s;
        s.DistanceScale = 1;
        s.DepthScale = 1;
        s.DisplayStep = 1;
        s.SimulationStep = 1;
        s.DeltaAngle = 0.1;
        s.PhaseCount = 1;
        s.SurfaceBounce = 1;
        s.SplitBeamThreshold = 5;
        s.SourceDepth = 50;
        SoundSpeedProfile profile;
        profile.SetSinglePoint(0, 1500);
        SeaFloor floor;
        floor.Bottom = FluidHalfSpace{1600, 2.0, 0};
        const double slope = std::tan(c.slopeDegrees * kPi / 180);
        ASSERT_TRUE(floor.Shape.SetPoints({{0, 200}, {2000, 200 + 2000 * slope}}));
        const double launch = c.launchDegrees * kPi / 180;
        const std::vector<RayState> steps = TraceRay(s, profile, launch, 600, floor);
        // The step after which the ray travels up again.
        std::size_t reflected = 1;
        while (reflected < steps.size() && steps[reflected].VelDepth > 0) {
            ++reflected;
        }
        ASSERT_LT(reflected + 5, steps.size());
        const RayState& after = steps[reflected + 5];
        // Angle of reflection equals angle of incidence about the normal:
        // the direction after is the one before turned by twice the angle
        // between it and the floor.
        const double outgoing = std::atan2(after.VelDepth, after.VelRange);
        const double floorAngle = c.slopeDegrees * kPi / 180;
        EXPECT_NEAR(outgoing, 2 * floorAngle - launch, 1e-9);
        const double grazing = launch - floorAngle;
        const double coefficient = LosslessCoefficient(1500, 1600, 2.0, grazing);
        EXPECT_NEAR(after.Energy / steps.front().Energy, coefficient * coefficient, 1e-12);
        // The reflected ray lies on the line from the source's image.
        const double normalRange = -std::sin(floorAngle);
        const double normalDepth = std::cos(floorAngle);
        const double sourceBelow = (s.SourceDepth - 200) * normalDepth;
        const double imageRange = -2 * sourceBelow * normalRange;
        const double imageDepth = s.SourceDepth - 2 * sourceBelow * normalDepth;
        const double fromImage = std::atan2(after.Depth - imageDepth, after.Range - imageRange);
        EXPECT_NEAR(fromImage, outgoing, 1e-6);
    }
}

} // namespace
} // namespace varnok

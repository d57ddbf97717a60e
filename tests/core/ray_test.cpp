#include "engine/profile.h"
#include "engine/ray.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"
#include "support/default_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>

namespace varnok {
namespace {

EngineSettings Steps(double displayStep, double distanceScale, double simulationStep)
{
    EngineSettings s = DefaultSettings();
    s.DisplayStep = displayStep;
    s.DistanceScale = distanceScale;
    s.SimulationStep = simulationStep;
    return s;
}

SoundSpeedProfile MakeProfile(std::initializer_list<std::pair<double, double>> points)
{
    SoundSpeedProfile profile;
    for (const auto& [depth, speed] : points) {
        profile.Append(depth, speed);
    }
    return profile;
}

double Length(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

// The speed lookup and the ray step written out once more, term by term as
// the model states them, to pin every float operation of the engine's step.
double ReferenceSpeedAt(const SoundSpeedProfile& profile, double smoothSSP, double depth)
{
    const double pi = 3.1415926;
    double d = depth;
    if (d < 0) {
        d = -1 - d;
    }
    for (int k = 2; k <= profile.Count; ++k) {
        const SSPPoint& upper = profile.Points[static_cast<std::size_t>(k - 1)];
        const SSPPoint& lower = profile.Points[static_cast<std::size_t>(k)];
        if (upper.Depth <= d && d < lower.Depth) {
            double f = (d - upper.Depth) / (lower.Depth - upper.Depth);
            if (smoothSSP > 0) {
                f = (std::sin((f - 0.5) * pi) + 1) / 2;
            }
            return (lower.Speed - upper.Speed) * f + upper.Speed;
        }
    }
    if (profile.Count == 0) {
        return 1550;
    }
    if (d < profile.Points[1].Depth) {
        return profile.Points[1].Speed;
    }
    return profile.Points[static_cast<std::size_t>(profile.Count)].Speed;
}

void ReferenceStepRay(const EngineSettings& s, const SoundSpeedProfile& profile, RayState& ray)
{
    ray.PrevRange = ray.Range;
    ray.PrevDepth = ray.Depth;
    const double gradientStep = 1.0;
    const int n = static_cast<int>(std::floor((s.DisplayStep / s.DistanceScale / 1600) / (s.SimulationStep / 1600) + 1));
    const double h = s.DisplayStep / s.DistanceScale / 1600 / n;
    if (n < 1) {
        return;
    }
    for (int i = 1; i <= n; ++i) {
        ray.TravelTime += h;
        const double l = std::sqrt(ray.VelRange * ray.VelRange + ray.VelDepth * ray.VelDepth);
        const double uRange = ray.VelRange / l;
        const double uDepth = ray.VelDepth / l;
        const double wRange = uDepth;
        const double wDepth = -uRange;
        const double c0 = ReferenceSpeedAt(profile, s.SmoothSSP, ray.Depth);
        const double c1 = ReferenceSpeedAt(profile, s.SmoothSSP, ray.Depth + gradientStep * wDepth);
        const double g = (c0 - c1) / gradientStep;
        const double bentRange = ray.VelRange + c0 * wRange * g * h;
        const double bentDepth = ray.VelDepth + c0 * wDepth * g * h;
        const double bentLength = std::sqrt(bentRange * bentRange + bentDepth * bentDepth);
        ray.VelRange = c0 * bentRange / bentLength;
        ray.VelDepth = c0 * bentDepth / bentLength;
        ray.Range += h * ray.VelRange;
        ray.Depth += h * ray.VelDepth;
        ray.PathLength += h * bentLength;
    }
}

void ExpectSameRay(const RayState& actual, const RayState& expected, const std::string& where)
{
    EXPECT_EQ(actual.Range, expected.Range) << where;
    EXPECT_EQ(actual.Depth, expected.Depth) << where;
    EXPECT_EQ(actual.PrevRange, expected.PrevRange) << where;
    EXPECT_EQ(actual.PrevDepth, expected.PrevDepth) << where;
    EXPECT_EQ(actual.VelRange, expected.VelRange) << where;
    EXPECT_EQ(actual.VelDepth, expected.VelDepth) << where;
    EXPECT_EQ(actual.PathLength, expected.PathLength) << where;
    EXPECT_EQ(actual.Energy, expected.Energy) << where;
    EXPECT_EQ(actual.TravelTime, expected.TravelTime) << where;
}

TEST(RayStep, SubStepCount)
{
    struct Case {
        double displayStep;
        double distanceScale;
        double simulationStep;
        int n;
    };
    const Case cases[] = {
        {1, 0.1, 1, 11},
        {1, 1, 1, 2},
        {1, 1, 2, 1},
        {2, 0.25, 0.7, 12},
        {1, 0.1, 1000, 1},
        {0, 0.1, 1, 1},
    };
    for (const Case& c : cases) {
        const EngineSettings s = Steps(c.displayStep, c.distanceScale, c.simulationStep);
        EXPECT_EQ(SubStepCount(s), c.n) << c.displayStep << ' ' << c.distanceScale << ' ' << c.simulationStep;

        // The travel time grows by n equal sub-steps of h.
        const SoundSpeedProfile profile = MakeProfile({{0, 1550}});
        RayContext context{s, profile, 1.0};
        RayState ray;
        InitRay(context, ray, 0.1);
        StepRay(context, ray);
        const double h = c.displayStep / c.distanceScale / 1600 / c.n;
        double time = 0;
        for (int i = 0; i < c.n; ++i) {
            time += h;
        }
        EXPECT_EQ(ray.TravelTime, time) << c.displayStep << ' ' << c.distanceScale << ' ' << c.simulationStep;
    }
    EXPECT_EQ(1 / 0.1 / 1600 / 11, 0.00625 / 11);
    EXPECT_EQ(1.0 / 1600 / 2 * 2, 1.0 / 1600);
}

TEST(RayStep, ConstantProfileMovesStraight)
{
    const EngineSettings s = DefaultSettings();
    const SoundSpeedProfile profile = MakeProfile({{0, 1550}});
    for (double angle : {0.0, 0.3, -0.3, 1.0, -1.2, 1.5, -0.01}) {
        RayContext context{s, profile, 1.0};
        RayState ray;
        InitRay(context, ray, angle);
        StepRay(context, ray);
        EXPECT_EQ(ray.PrevRange, 0) << angle;
        EXPECT_EQ(ray.PrevDepth, 120) << angle;
        EXPECT_NEAR(ray.Range, 9.6875 * std::cos(angle), 1e-9) << angle;
        EXPECT_NEAR(ray.Depth, 120 + 9.6875 * std::sin(angle), 1e-9) << angle;
        EXPECT_NEAR(ray.TravelTime, 0.00625, 1e-15) << angle;
        EXPECT_NEAR(ray.PathLength, 1 + 9.6875, 1e-9) << angle;
        EXPECT_NEAR(ray.VelRange, 1550 * std::cos(angle), 1e-9) << angle;
        EXPECT_NEAR(ray.VelDepth, 1550 * std::sin(angle), 1e-9) << angle;

        StepRay(context, ray);
        EXPECT_NEAR(ray.PrevRange, 9.6875 * std::cos(angle), 1e-9) << angle;
        EXPECT_NEAR(ray.Range, 2 * 9.6875 * std::cos(angle), 1e-9) << angle;
        EXPECT_NEAR(ray.Depth, 120 + 2 * 9.6875 * std::sin(angle), 1e-9) << angle;
        EXPECT_NEAR(ray.TravelTime, 0.0125, 1e-15) << angle;
        EXPECT_NEAR(ray.PathLength, 1 + 2 * 9.6875, 1e-9) << angle;
    }
}

TEST(RayStep, InitRaySetsEveryField)
{
    struct Case {
        double deltaAngle;
        double phaseCount;
        double sourceDepth;
        double angle;
    };
    const Case cases[] = {
        {0.1, 1, 120, 0},
        {0.5, 4, 37, 0.25},
        {2, 3, 0, -0.7},
        {0.1, 100, 1000, 1.5707963},
    };
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}});
    for (const Case& c : cases) {
        EngineSettings s = DefaultSettings();
        s.DeltaAngle = c.deltaAngle;
        s.PhaseCount = c.phaseCount;
        s.SourceDepth = c.sourceDepth;
        s.SmoothSSP = 0;
        RayContext context{s, profile, 1.0};
        RayState ray{9, 9, 9, 9, 9, 9, 9, 9, 9};
        InitRay(context, ray, c.angle);
        const double speed = SoundSpeedAt(profile, false, c.sourceDepth);
        EXPECT_EQ(ray.Range, 0);
        EXPECT_EQ(ray.Depth, c.sourceDepth);
        EXPECT_EQ(ray.PrevRange, 0);
        EXPECT_EQ(ray.PrevDepth, c.sourceDepth);
        EXPECT_EQ(ray.PathLength, 1);
        EXPECT_EQ(ray.TravelTime, 0);
        EXPECT_EQ(ray.Energy, (c.deltaAngle * 100) / c.phaseCount);
        EXPECT_EQ(ray.VelRange, std::cos(c.angle) * speed);
        EXPECT_EQ(ray.VelDepth, std::sin(c.angle) * speed);
        EXPECT_NEAR(Length(ray.VelRange, ray.VelDepth), speed, 1e-9);
    }
    EXPECT_EQ((0.5 * 100) / 4, 12.5);
}

TEST(RayStep, HorizontalRayBendsTowardLowerSpeed)
{
    struct Case {
        SoundSpeedProfile profile;
        bool upward;
    };
    const Case cases[] = {
        {MakeProfile({{0, 1500}, {1000, 1600}}), true},
        {MakeProfile({{0, 1600}, {1000, 1500}}), false},
        {MakeProfile({{0, 1500}, {300, 1480}, {1000, 1520}}), true},
    };
    for (const Case& c : cases) {
        for (double smooth : {0.0, 1.0}) {
            EngineSettings s = DefaultSettings();
            s.SourceDepth = 500;
            s.SmoothSSP = smooth;
            RayContext context{s, c.profile, 1.0};
            RayState ray;
            InitRay(context, ray, 0);
            ASSERT_EQ(ray.VelDepth, 0);
            StepRay(context, ray);
            if (c.upward) {
                EXPECT_LT(ray.VelDepth, 0) << smooth;
                EXPECT_LT(ray.Depth, 500) << smooth;
            } else {
                EXPECT_GT(ray.VelDepth, 0) << smooth;
                EXPECT_GT(ray.Depth, 500) << smooth;
            }
            EXPECT_GT(ray.VelRange, 0) << smooth;
        }
    }
}

TEST(RayStep, VerticalRayDoesNotBend)
{
    const SoundSpeedProfile profiles[] = {
        MakeProfile({{0, 1500}, {1000, 1600}}),
        MakeProfile({{0, 1540}, {200, 1500}, {1000, 1490}, {3000, 1530}}),
    };
    for (const SoundSpeedProfile& profile : profiles) {
        for (double direction : {1.0, -1.0}) {
            const EngineSettings s = DefaultSettings();
            RayContext context{s, profile, 1.0};
            RayState ray;
            InitRay(context, ray, 0);
            ray.VelRange = 0;
            ray.VelDepth = direction * SoundSpeedAt(profile, true, s.SourceDepth);
            for (int step = 0; step < 5; ++step) {
                StepRay(context, ray);
                EXPECT_EQ(ray.VelRange, 0);
                EXPECT_EQ(ray.Range, 0);
                EXPECT_EQ(ray.VelDepth > 0, direction > 0);
            }
            EXPECT_NEAR(std::abs(ray.Depth - 120), 5 * 9.7, 2) << "about 1500 m/s for 5 display steps";
        }
    }
}

TEST(RayStep, VelocityTakesTheLocalSpeed)
{
    // One sub-step per call, so the step starts where the sub-step starts.
    const EngineSettings s = Steps(1, 1, 2);
    const SoundSpeedProfile profile = MakeProfile({{0, 1540}, {200, 1500}, {1000, 1490}, {3000, 1530}});
    for (double angle : {0.0, 0.2, -0.4, 1.1}) {
        for (double shortened : {1.0, 0.5}) {
            RayContext context{s, profile, 1.0};
            RayState ray;
            InitRay(context, ray, angle);
            // A ray averaged from two rays has a shorter velocity.
            ray.VelRange *= shortened;
            ray.VelDepth *= shortened;
            for (int step = 0; step < 20; ++step) {
                StepRay(context, ray);
                const double local = SoundSpeedAt(profile, true, ray.PrevDepth);
                EXPECT_NEAR(Length(ray.VelRange, ray.VelDepth), local, 1e-9) << angle << ' ' << step;
            }
        }
    }
}

TEST(RayStep, StepResetsTheGradientStep)
{
    const EngineSettings s = DefaultSettings();
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {1000, 1600}});
    RayContext context{s, profile, 5.0};
    RayState ray;
    InitRay(context, ray, 0.1);
    RayState expected = ray;
    StepRay(context, ray);
    ReferenceStepRay(s, profile, expected);
    EXPECT_EQ(context.GradientStep, 1.0);
    ExpectSameRay(ray, expected, "gradient step 5 before the call");
}

TEST(RayStep, DegenerateStepsKeepThePlace)
{
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {1000, 1600}});
    for (double displayStep : {0.0, -1.0}) {
        const EngineSettings s = Steps(displayStep, 0.1, 1);
        RayContext context{s, profile, 1.0};
        RayState ray;
        InitRay(context, ray, 0.3);
        ray.Range = 40;
        ray.Depth = 90;
        const RayState before = ray;
        StepRay(context, ray);
        EXPECT_EQ(ray.PrevRange, 40) << displayStep;
        EXPECT_EQ(ray.PrevDepth, 90) << displayStep;
        EXPECT_EQ(ray.Range, 40) << displayStep;
        EXPECT_EQ(ray.Depth, 90) << displayStep;
        EXPECT_EQ(ray.TravelTime, before.TravelTime) << displayStep;
        EXPECT_EQ(ray.PathLength, before.PathLength) << displayStep;
    }
}

TEST(RayStep, MatchesTheModelBitForBit)
{
    struct ProfileCase {
        const char* label;
        SoundSpeedProfile profile;
        double smooth;
    };
    const ProfileCase profiles[] = {
        {"linear gradient", MakeProfile({{0, 1500}, {5000, 1560}}), 0},
        {"channel, linear", MakeProfile({{0, 1540}, {200, 1500}, {1000, 1490}, {3000, 1530}}), 0},
        {"channel, smoothed", MakeProfile({{0, 1540}, {200, 1500}, {1000, 1490}, {3000, 1530}}), 1},
        {"jump, smoothed", MakeProfile({{0, 1550}, {10, 1500}, {10, 1520}, {20, 1530}}), 1},
        {"deep first point", MakeProfile({{50, 1480}, {400, 1510}}), 1},
    };
    struct RayCase {
        double sourceDepth;
        double angle;
    };
    const RayCase rays[] = {{120, 0}, {120, 0.3}, {120, -0.3}, {5, -0.6}, {15, 0.05}, {600, -0.02}, {180, 1.2}};
    const EngineSettings settingsCases[] = {DefaultSettings(), Steps(2, 0.25, 0.7), Steps(1, 1, 2), Steps(3, 0.05, 10)};
    for (const EngineSettings& base : settingsCases) {
        for (const ProfileCase& p : profiles) {
            for (const RayCase& r : rays) {
                EngineSettings s = base;
                s.SmoothSSP = p.smooth;
                s.SourceDepth = r.sourceDepth;
                RayContext context{s, p.profile, 1.0};
                RayState ray;
                InitRay(context, ray, r.angle);
                RayState expected = ray;
                for (int step = 1; step <= 40; ++step) {
                    StepRay(context, ray);
                    ReferenceStepRay(s, p.profile, expected);
                    ExpectSameRay(ray, expected,
                        std::string(p.label) + ", source " + std::to_string(r.sourceDepth) + ", angle " + std::to_string(r.angle) + ", step " + std::to_string(step) + ", n "
                            + std::to_string(SubStepCount(s)));
                    if (::testing::Test::HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

// Differences in the order of operations show only now and then, so many
// rays are followed far.
TEST(RayStep, MatchesTheModelBitForBitOverAFan)
{
    const SoundSpeedProfile profile = MakeProfile({{0, 1540}, {200, 1500}, {1000, 1490}, {3000, 1530}});
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angles(-1.2, 1.2);
    std::uniform_real_distribution<double> depths(0, 2000);
    for (double smooth : {1.0, 0.0}) {
        EngineSettings s = DefaultSettings();
        s.SmoothSSP = smooth;
        for (int r = 0; r < 500; ++r) {
            s.SourceDepth = depths(random);
            const double angle = angles(random);
            RayContext context{s, profile, 1.0};
            RayState ray;
            InitRay(context, ray, angle);
            RayState expected = ray;
            for (int step = 1; step <= 200; ++step) {
                StepRay(context, ray);
                ReferenceStepRay(s, profile, expected);
                ExpectSameRay(ray, expected,
                    "smooth " + std::to_string(smooth) + ", source " + std::to_string(s.SourceDepth) + ", angle " + std::to_string(angle) + ", step " + std::to_string(step));
                if (::testing::Test::HasFailure()) {
                    return;
                }
            }
        }
    }
}

// The run steps a beam's two rays together; each must come out exactly as
// its own StepRay would leave it, on sorted and unsorted profiles alike.
TEST(RayStep, PairMatchesTwoSingleStepsBitForBit)
{
    const SoundSpeedProfile sorted = MakeProfile({{0, 1540}, {200, 1500}, {1000, 1490}, {3000, 1530}});
    const SoundSpeedProfile unsorted = MakeProfile({{1000, 1490}, {0, 1540}, {3000, 1530}, {200, 1500}});
    std::mt19937 random(11);
    std::uniform_real_distribution<double> angles(-1.2, 1.2);
    std::uniform_real_distribution<double> depths(0, 2000);
    for (const SoundSpeedProfile* profile : {&sorted, &unsorted}) {
        for (double smooth : {1.0, 0.0}) {
            EngineSettings s = DefaultSettings();
            s.SmoothSSP = smooth;
            for (int beam = 0; beam < 200; ++beam) {
                s.SourceDepth = depths(random);
                RayContext context{s, *profile, 1.0};
                RayState first;
                RayState second;
                InitRay(context, first, angles(random));
                InitRay(context, second, angles(random));
                RayState expectedFirst = first;
                RayState expectedSecond = second;
                for (int step = 1; step <= 100; ++step) {
                    StepRayPair(context, first, second);
                    StepRay(context, expectedFirst);
                    StepRay(context, expectedSecond);
                    const std::string where = "smooth " + std::to_string(smooth) + ", beam " + std::to_string(beam) + ", step " + std::to_string(step);
                    ExpectSameRay(first, expectedFirst, "first ray, " + where);
                    ExpectSameRay(second, expectedSecond, "second ray, " + where);
                    if (::testing::Test::HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

TEST(RaySurface, ReflectMirrorsAndReportsTheBounce)
{
    struct Case {
        double bounce;
        bool goesOn;
    };
    const Case cases[] = {{0, false}, {1, true}, {-1, true}, {0.5, true}};
    for (const Case& c : cases) {
        EngineSettings s = DefaultSettings();
        s.SurfaceBounce = c.bounce;
        RayState ray{70, -3, 60, 2, 1400, -100, 85, 0.25, 0.05};
        EXPECT_EQ(ReflectAtSurface(s, ray), c.goesOn) << c.bounce;
        EXPECT_EQ(ray.Depth, 3);
        EXPECT_EQ(ray.VelDepth, 100);
        EXPECT_EQ(ray.Range, 70);
        EXPECT_EQ(ray.PrevRange, 60);
        EXPECT_EQ(ray.PrevDepth, 2);
        EXPECT_EQ(ray.VelRange, 1400);
        EXPECT_EQ(ray.PathLength, 85);
        EXPECT_EQ(ray.Energy, 0.25);
        EXPECT_EQ(ray.TravelTime, 0.05);
    }
}

TEST(RayRandom, SignedNumbersInHalfOpenRange)
{
    RandomGenerator random;
    double lowest = 1;
    double highest = -1;
    double sum = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        const double r = RandomSigned(random);
        ASSERT_GE(r, -1) << i;
        ASSERT_LT(r, 1) << i;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        sum += r;
    }
    EXPECT_LT(lowest, -0.999);
    EXPECT_GT(highest, 0.999);
    EXPECT_NEAR(sum / draws, 0, 0.01);
}

TEST(RayRandom, SameSequenceFromEveryStart)
{
    RandomGenerator first;
    RandomGenerator second;
    RandomGenerator plain;
    for (int i = 0; i < 1000; ++i) {
        const double a = RandomSigned(first);
        EXPECT_EQ(a, RandomSigned(second)) << i;
        EXPECT_EQ(a, 2 * plain.Next() - 1) << i;
    }
    first.Restart();
    RandomGenerator fresh;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(RandomSigned(first), RandomSigned(fresh)) << i;
    }
}

} // namespace
} // namespace varnok

/*
 * Checks how a ray is started, stepped, reflected and traced through a sound speed profile,
 * largely against closed forms such as straight lines, circular arcs and Snell's law. The step
 * tests build a RayContext from settings and a profile, let InitRay fill the state and then call
 * StepRay, which moves it on by one display step. The trace tests judge the list of states that
 * TraceRay returns. Comparisons are exact where the same arithmetic must come out, and have a
 * tolerance where rounding or the step's approximation plays a part. The last tests cover signed
 * random numbers.
 */
#include "engine/beam_tracer.h"
#include "engine/constants.h"
#include "engine/profile.h"
#include "engine/ray.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"
#include "support/default_settings.h"
#include "support/fake_run_host.h"
#include "support/traced_ray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// The length of one sub-step at speed c (metres): the scale of the ray
// step's errors.
double SubStepLength(const EngineSettings& s, double c)
{
    // Display step over distance scale is a distance at the nominal speed; dividing by that speed
    // gives seconds, and c turns them into metres. With step 1, scale 0.1, a nominal 1600 m/s, 11
    // sub-steps and c = 1500, the result is 10 / 1600 / 11 * 1500, about 0.85 m.
    return s.DisplayStep / s.DistanceScale / kNominalSoundSpeed / SubStepCount(s) * c;
}

// The comparison has no tolerance, so one unit in the last place fails. Phase and ProfileInterval
// are not compared.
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
        // The sum is built by repeated addition because the check is exact: n * h may round
        // differently from n additions of h.
        double time = 0;
        for (int i = 0; i < c.n; ++i) {
            time += h;
        }
        EXPECT_EQ(ray.TravelTime, time) << c.displayStep << ' ' << c.distanceScale << ' ' << c.simulationStep;
    }
    EXPECT_EQ(1 / 0.1 / 1600 / 11, 0.00625 / 11);
    EXPECT_EQ(1.0 / 1600 / 2 * 2, 1.0 / 1600);
}

// With one speed everywhere, a display step of 0.00625 s covers 1550 * 0.00625 = 9.6875 m along
// the launch angle. Depth grows downward, so a positive angle leads down from the source at 120.
// PathLength starts at 1, not 0, hence the 1 added to the distance.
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
        // Filling the state with nines first makes a field that InitRay left alone show up as 9
        // instead of passing as a plausible zero.
        RayState ray{9, 9, 9, 9, 9, 9, 9, 9, 9};
        InitRay(context, ray, c.angle);
        // The flag has to agree with the SmoothSSP of 0 set above, or the expected speed would
        // come from the other way of reading the profile.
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

// The ray bends toward the side where sound is slower, judged by the gradient around the source at
// 500. The third profile shows that only the local gradient counts: speed falls from the surface
// to 300 but rises from 1480 to 1520 below it, so at 500 the ray still turns up, to a smaller
// depth.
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
            // The velocity is set by hand because the cosine of a rounded quarter turn is not
            // quite zero, while the test needs a range part of exactly 0. With no motion along the
            // layers there is nothing to bend, so that part must remain 0 and the ray must not
            // reverse.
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
                // The speed is read at PrevDepth because the step scales the new velocity to the
                // speed where the sub-step began, not where it arrives. With several sub-steps per
                // call, PrevDepth would be the start of the first one and the check would not fit.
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
    // The two contexts differ only in GradientStep. Since the step sets it to 1 itself, a caller
    // may reuse a context without putting the field back first.
    RayContext stale{s, profile, 5.0};
    RayContext fresh{s, profile, 1.0};
    RayState ray;
    InitRay(fresh, ray, 0.1);
    RayState expected = ray;
    StepRay(stale, ray);
    StepRay(fresh, expected);
    EXPECT_EQ(stale.GradientStep, 1.0);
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
        // Values other than the starting 0 and 120 let the test see that the previous position is
        // overwritten with the current one even when the step has no length. A negative display
        // step must not run the ray backwards either: time and path stay as they were.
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

// Snell's law: in water of horizontal layers, cos(angle) / speed stays what
// it was at the source along the whole ray, whichever way it goes, across
// the layers' edges and through a turning point. The ray's velocity has the
// local speed, so cos(angle) / speed is its range part over the square of its
// length. The step bends the ray once per sub-step with the speed where the
// sub-step starts, so the invariant is kept to within a few sub-steps'
// change of speed, relative.
TEST(RayTrace, KeepsSnellsInvariantInLayeredWater)
{
    const SoundSpeedProfile profile = MakeProfile({{0, 1520}, {300, 1490}, {800, 1500}, {2000, 1540}, {4000, 1560}});
    // The steepest gradient, per second.
    const double gradient = 40.0 / 1200;
    for (const EngineSettings& base : {DefaultSettings(), Steps(2, 0.25, 0.7)}) {
        for (const double angle : {0.05, -0.1, 0.2, 0.3}) {
            EngineSettings s = base;
            s.SmoothSSP = 0;
            s.SourceDepth = 600;
            const double c = SoundSpeedAt(profile, false, s.SourceDepth);
            const double invariant = std::cos(angle) / c;
            const std::vector<RayState> steps = TraceRay(s, profile, angle, 20000);
            // A trace that ended early would give the loop below few states to check, or none, and
            // pass.
            ASSERT_GT(steps.size(), 100u);
            // Gradient times sub-step length is a change of speed over one sub-step; four of
            // these, divided by c, make the relative allowance. For a sub-step of 0.85 m at c =
            // 1496 m/s it is 4 * 0.0333 * 0.85 / 1496, about 7.6e-5.
            const double tolerance = 4 * gradient * SubStepLength(s, c) / c;
            double worst = 0;
            for (const RayState& ray : steps) {
                const double speed = Length(ray.VelRange, ray.VelDepth);
                worst = std::max(worst, std::abs(ray.VelRange / (speed * speed) / invariant - 1));
            }
            EXPECT_LT(worst, tolerance) << "angle " << angle << ", display step " << s.DisplayStep;
        }
    }
}

// In a constant gradient g the ray is an arc of a circle of radius
// R = c0 / (g cos(angle)), centred where the speed would fall to nothing
// (above the source for a speed that grows with depth), and it turns at the
// depth where the speed is c0 / cos(angle). The step's error grows by about
// a sub-step's length times the arc's turn in radians.
TEST(RayTrace, FollowsACircleInAConstantGradient)
{
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {2000, 1600}});
    const double g = 100.0 / 2000;
    // Paths that end before the ray comes up to the surface.
    struct Case {
        double Angle;
        double Path;
    };
    for (const EngineSettings& base : {DefaultSettings(), Steps(2, 0.25, 0.7)}) {
        for (const Case c : {Case{0.1, 10000}, Case{0.2, 15000}, Case{-0.05, 6000}}) {
            const double angle = c.Angle;
            EngineSettings s = base;
            s.SmoothSSP = 0;
            s.SourceDepth = 1000;
            const double c0 = SoundSpeedAt(profile, false, s.SourceDepth);
            // For angle 0.1, c0 is 1550 at depth 1000 and g is 0.05 per second, so the radius is
            // about 31156 m and the centre lies at range 3110 and depth -30000. The ray turns at
            // -30000 + 31156 = 1156 m, the same depth that turningDepth gets from the speeds.
            const double radius = c0 / (g * std::cos(angle));
            const double centreRange = radius * std::sin(angle);
            const double centreDepth = s.SourceDepth - radius * std::cos(angle);
            const double turningDepth = s.SourceDepth + (c0 / std::cos(angle) - c0) / g;
            const std::vector<RayState> steps = TraceRay(s, profile, angle, c.Path);
            ASSERT_GT(steps.size(), 100u);
            // Path / radius is the angle swept in radians, 0.32 for 10000 m at angle 0.1, so that
            // case is allowed 1.32 sub-step lengths.
            const double tolerance = SubStepLength(s, c0) * (1 + c.Path / radius);
            double deepest = -1e300;
            double worst = 0;
            for (const RayState& ray : steps) {
                deepest = std::max(deepest, ray.Depth);
                worst = std::max(worst, std::abs(Length(ray.Range - centreRange, ray.Depth - centreDepth) - radius));
            }
            EXPECT_LT(worst, tolerance) << "angle " << angle << ", display step " << s.DisplayStep;
            // A ray launched upward has already passed the lowest point of its circle, so its
            // greatest depth is near the source and not at the turning depth.
            if (angle > 0) {
                EXPECT_NEAR(deepest, turningDepth, tolerance) << "angle " << angle << ", display step " << s.DisplayStep;
            }
        }
    }
}

// At the surface the ray goes on as the mirror image of the ray it would have
// been: in water of one speed, the straight line from the source mirrored in
// the surface, from an image source as high above it as the source is below.
TEST(RayTrace, ReflectedRayIsTheMirrorImage)
{
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}});
    for (const double angle : {-0.1, -0.4, -1.0}) {
        EngineSettings s = DefaultSettings();
        s.SurfaceBounce = 1;
        s.SourceDepth = 120;
        const std::vector<RayState> steps = TraceRay(s, profile, angle, 3000);
        ASSERT_GT(steps.size(), 10u);
        bool reflected = false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const RayState& ray = steps[i];
            // At angle -0.1 this line meets the surface at range 120 / tan(0.1), about 1196 m. At
            // range 1500 it is 30.5 m above the surface, so the mirrored ray is expected 30.5 m
            // below.
            const double straightDepth = s.SourceDepth + ray.Range * std::tan(angle);
            const double tolerance = 1e-9 * (ray.Range + s.SourceDepth);
            if (straightDepth >= 0) {
                EXPECT_NEAR(ray.Depth, straightDepth, tolerance) << "angle " << angle << ", step " << i;
                continue;
            }
            // The step that crossed the surface ends above it; the steps after
            // it run on the image.
            const double shown = i > 0 && steps[i - 1].Depth < 0 ? ray.PrevDepth : ray.Depth;
            // A negative depth marks the crossing step, which is listed before mirroring and still
            // lies on the straight line. The step after it starts from the mirrored point, so its
            // PrevDepth, taken in shown, must not be above the surface.
            if (ray.Depth < 0) {
                EXPECT_NEAR(ray.Depth, straightDepth, tolerance) << "angle " << angle << ", step " << i;
            } else {
                // Without this flag, a trace that stopped at the crossing step would pass with no
                // mirrored step checked.
                reflected = true;
                EXPECT_NEAR(ray.Depth, -straightDepth, tolerance) << "angle " << angle << ", step " << i;
                EXPECT_GT(ray.VelDepth, 0) << "angle " << angle << ", step " << i;
                EXPECT_NEAR(ray.VelDepth, -1500 * std::sin(angle), 1e-9) << "angle " << angle << ", step " << i;
                EXPECT_GE(shown, 0) << "angle " << angle << ", step " << i;
            }
        }
        EXPECT_TRUE(reflected) << angle;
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
                // One context serves the pair and both single steps, so none of them may depend on
                // what the call before left in it.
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
                    // Two profiles, two smoothing settings, 200 beams and 100 steps make 80000
                    // rounds. A ray that differs once is likely to differ in the steps that
                    // follow, so the test stops at the first round that fails.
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
        // The values are, in order, range, depth, previous range and depth, velocity in range and
        // depth, path length, energy and travel time. The ray is 3 m above the surface and still
        // rising; only its depth and depth velocity change sign, and the previous depth of 2 is
        // left alone.
        RayState ray{70, -3, 60, 2, 1400, -100, 85, 0.25, 0.05};
        // The bounce decides the return value, not the mirroring: at 0 the ray ends but is
        // mirrored all the same, and the other values tried, a negative and a fraction among them,
        // let it go on.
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
    // About 200000 * 0.0005 = 100 even draws fall within 0.001 of each end, so both ends should be
    // reached. The mean of that many draws spreads by about 0.577 / sqrt(200000) = 0.0013, far
    // inside the 0.01 allowed.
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
        // One signed number takes exactly one draw, so 0.25 from Next becomes -0.5. A second draw
        // inside RandomSigned would put the two sequences out of step.
        EXPECT_EQ(a, 2 * plain.Next() - 1) << i;
    }
    // After 1000 draws, Restart must bring the generator back to the state of a newly made one.
    first.Restart();
    RandomGenerator fresh;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(RandomSigned(first), RandomSigned(fresh)) << i;
    }
}

} // namespace
} // namespace varnok

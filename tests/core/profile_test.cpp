/*
 * Checks how a sound speed profile is looked up, sorted and stored. The plain lookup,
 * SoundSpeedAt, is the yardstick: it takes the points in any order, and the faster search for
 * ascending profiles has to agree with it to the last bit. That search remembers an interval from
 * call to call and needs ascending depths, so RayContext has to be told through NoteProfile
 * whenever its profile changes. Points live in a fixed array of which only the first Count are in
 * use, and many tests put misleading values behind that end to show that they are never read.
 */
#include "engine/profile.h"

#include "engine/ray.h"
#include "params/engine_settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace varnok {
namespace {

// Points as (depth, speed), in the given order.
SoundSpeedProfile MakeProfile(std::initializer_list<std::pair<double, double>> points)
{
    // The points stay in the order given, so a test can build a profile that is out of order on
    // purpose. The result of Append is not looked at: points past the capacity of 100 would be
    // missing without a word.
    SoundSpeedProfile profile;
    for (const auto& [depth, speed] : points) {
        profile.Append(depth, speed);
    }
    return profile;
}

// Expected values that the arithmetic hits exactly have tolerance 0 and are compared with ==; the
// others allow for rounding or for an expected value written with few decimals.
struct Lookup {
    double depth;
    double expected;
    double tolerance; // 0: exact
};

void ExpectLookups(const SoundSpeedProfile& profile, bool smooth, std::initializer_list<Lookup> lookups)
{
    for (const Lookup& l : lookups) {
        const double speed = SoundSpeedAt(profile, smooth, l.depth);
        if (l.tolerance == 0) {
            EXPECT_EQ(speed, l.expected) << "depth " << l.depth << (smooth ? " smoothed" : " linear");
        } else {
            EXPECT_NEAR(speed, l.expected, l.tolerance) << "depth " << l.depth << (smooth ? " smoothed" : " linear");
        }
    }
}

TEST(ProfileLookup, EmptyProfileGives1550Everywhere)
{
    const SoundSpeedProfile profile;
    for (bool smooth : {false, true}) {
        ExpectLookups(profile, smooth, {{-100, 1550, 0}, {-0.5, 1550, 0}, {0, 1550, 0}, {100, 1550, 0}, {1e9, 1550, 0}});
    }
}

TEST(ProfileLookup, OnePointGivesItsSpeedEverywhere)
{
    // The point may lie at the surface, below or above it; with only one point there is no
    // interval, and its speed holds at every depth.
    for (double pointDepth : {0.0, 50.0, -5.0}) {
        const SoundSpeedProfile profile = MakeProfile({{pointDepth, 1490}});
        for (bool smooth : {false, true}) {
            ExpectLookups(profile, smooth, {{-100, 1490, 0}, {-0.5, 1490, 0}, {0, 1490, 0}, {pointDepth, 1490, 0}, {pointDepth + 1, 1490, 0}, {1e6, 1490, 0}});
        }
    }
}

TEST(ProfileLookup, LinearBetweenTwoPoints)
{
    // Over 100 m the speed rises by 20, so 25 m gives 1500 + 20 * 0.25 = 1505. Outside the points
    // the nearest end's speed holds, without extrapolation.
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}});
    ExpectLookups(profile, false,
        {
            {0, 1500, 0},
            {25, 1505, 0},
            {50, 1510, 0},
            {75, 1515, 0},
            {-1, 1500, 0},
            {-0.5, 1500, 0},
            {100, 1520, 0},
            {5000, 1520, 0},
            {99.999, 1519.9998, 1e-9},
        });
}

TEST(ProfileLookup, SmoothedBetweenTwoPoints)
{
    // The expected values follow half a cosine wave between the points: at a quarter of the way
    // the share is (1 - cos 45°) / 2 = 0.14645, and 20 times that gives 1502.9289. Halfway it
    // meets the straight line at 1510.
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}});
    ExpectLookups(profile, true,
        {
            {50, 1510, 1e-12},
            {25, 1502.9289, 1e-4},
            {75, 1517.0711, 1e-4},
            {0, 1500, 1e-13},
            {-1, 1500, 1e-13},
            {-0.5, 1500, 0},
            {100, 1520, 0},
            {5000, 1520, 0},
        });
    // Zero slope at both ends: the curve stays much closer to the points.
    EXPECT_LT(SoundSpeedAt(profile, true, 1) - 1500, 0.01);
    EXPECT_LT(1520 - SoundSpeedAt(profile, true, 99), 0.01);
}

TEST(ProfileLookup, MirroredAboveTheSurface)
{
    // A depth above the surface is read at -1 - depth, not at its absolute value: -3 is read at 2,
    // -51 at 50 and -1 at 0. On the straight line -3 therefore gives 1500 + 20 * 0.02 = 1500.4. In
    // the second profile -16 is read at 15, halfway between its points, and -5 at 4, which is
    // still above the first one.
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}});
    for (bool smooth : {false, true}) {
        EXPECT_EQ(SoundSpeedAt(profile, smooth, -3), SoundSpeedAt(profile, smooth, 2));
        EXPECT_EQ(SoundSpeedAt(profile, smooth, -51), SoundSpeedAt(profile, smooth, 50));
        EXPECT_EQ(SoundSpeedAt(profile, smooth, -1), SoundSpeedAt(profile, smooth, 0));
    }
    EXPECT_EQ(SoundSpeedAt(profile, false, -3), 1500.4);
    // Below the surface a deeper first point is reached by the mirrored depth.
    const SoundSpeedProfile deep = MakeProfile({{10, 1500}, {20, 1600}});
    EXPECT_EQ(SoundSpeedAt(deep, false, -16), 1550);
    EXPECT_EQ(SoundSpeedAt(deep, false, -5), 1500);
}

TEST(ProfileLookup, InteriorPointStartsTheNextInterval)
{
    const SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}, {200, 1480}});
    for (bool smooth : {false, true}) {
        ExpectLookups(profile, smooth, {{100, 1520, 0}, {150, 1500, 1e-9}, {200, 1480, 0}, {300, 1480, 0}});
    }
    // A quarter of the way into the second interval, which falls from 1520 to 1480: 1520 - 40 *
    // 0.25 = 1510.
    ExpectLookups(profile, false, {{125, 1510, 0}});
}

TEST(ProfileLookup, TwoPointsAtOneDepthMakeAJump)
{
    // Two points at 10 m belong to different intervals. Coming from above, the speed falls towards
    // 1500 but stays above it; at exactly 10 m the lower interval has already begun and the speed
    // is 1520. The interval between the twins has no thickness, so it must not be used, as it
    // would divide by zero.
    const SoundSpeedProfile profile = MakeProfile({{0, 1550}, {10, 1500}, {10, 1520}, {20, 1530}});
    for (bool smooth : {false, true}) {
        double previous = SoundSpeedAt(profile, smooth, 9);
        for (double d : {9.9, 9.99, 9.999}) {
            const double speed = SoundSpeedAt(profile, smooth, d);
            EXPECT_GT(speed, 1500) << d;
            EXPECT_LT(speed, previous) << d;
            previous = speed;
        }
        EXPECT_NEAR(previous, 1500, 0.06);
        EXPECT_EQ(SoundSpeedAt(profile, smooth, 10), 1520);
        EXPECT_EQ(SoundSpeedAt(profile, smooth, 20), 1530);
        EXPECT_EQ(SoundSpeedAt(profile, smooth, 25), 1530);
    }
    EXPECT_GT(SoundSpeedAt(profile, false, 9.9999999), 1500);
    EXPECT_NEAR(SoundSpeedAt(profile, false, 9.9999999), 1500, 1e-5);
    ExpectLookups(profile, false, {{12.5, 1522.5, 1e-12}, {15, 1525, 0}, {17.5, 1527.5, 1e-12}, {5, 1525, 0}});
}

TEST(ProfileLookup, PointsOutOfOrderSelectNoInterval)
{
    // No depth is both at least 50 and less than 10, so nothing is interpolated. Depths above the
    // first point's 50 m get its speed, even 10 m where the second point lies, and all from 50 m
    // on get the last point's speed.
    const SoundSpeedProfile profile = MakeProfile({{50, 1500}, {10, 1520}});
    for (bool smooth : {false, true}) {
        ExpectLookups(profile, smooth, {{-20, 1500, 0}, {0, 1500, 0}, {10, 1500, 0}, {30, 1500, 0}, {49.9, 1500, 0}, {50, 1520, 0}, {100, 1520, 0}});
    }
}

TEST(ProfileLookup, SlotsFromCountOnAreNotRead)
{
    SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}});
    // The speed comes first in SSPPoint and the depth second, the reverse of MakeProfile's pairs.
    // If this slot were read, 150 m would lie between 1520 and 9999. The last slot, at -50 m,
    // would spoil the lookup above the surface in the same way.
    profile.Points[2] = SSPPoint{9999, 200};
    EXPECT_EQ(SoundSpeedAt(profile, false, 150), 1520);
    profile.Points.back() = SSPPoint{7777, -50};
    EXPECT_EQ(SoundSpeedAt(profile, false, -0.5), 1500);
    int interval = 0;
    EXPECT_EQ(SoundSpeedAtAscending(profile, false, 150, interval), 1520);
}

// Comparing the bits lets a NaN equal itself and tells 0.0 from -0.0; == does neither.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

std::vector<std::pair<double, double>> PointsOf(const SoundSpeedProfile& profile)
{
    std::vector<std::pair<double, double>> points;
    for (const SSPPoint& point : profile) {
        points.emplace_back(point.Depth, point.Speed);
    }
    return points;
}

TEST(ProfileSort, SelectionSortOrderOfEqualDepths)
{
    // Equal depths show that whole points are swapped, which is not a stable sort. For 10(a),
    // 10(b), 5 the smallest is swapped with the first, and 10(a) lands behind 10(b). For 20, 5(2),
    // 5(3) the first of the equal depths is chosen each time, so these two keep their order.
    struct Case {
        std::vector<std::pair<double, double>> before;
        std::vector<std::pair<double, double>> after;
    };
    const Case cases[] = {
        // 10(a), 10(b), 5 become 5, 10(b), 10(a).
        {{{10, 1501}, {10, 1502}, {5, 1503}}, {{5, 1503}, {10, 1502}, {10, 1501}}},
        {{{0, 1550}, {10, 1500}, {10, 1520}, {20, 1530}}, {{0, 1550}, {10, 1500}, {10, 1520}, {20, 1530}}},
        {{{30, 1}, {20, 2}, {10, 3}, {0, 4}}, {{0, 4}, {10, 3}, {20, 2}, {30, 1}}},
        {{{5, 1}, {5, 2}, {5, 3}}, {{5, 1}, {5, 2}, {5, 3}}},
        {{{20, 1}, {5, 2}, {5, 3}}, {{5, 2}, {5, 3}, {20, 1}}},
        {{{50, 1500}, {-10, 1520}}, {{-10, 1520}, {50, 1500}}},
        {{{42, 1490}}, {{42, 1490}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SoundSpeedProfile profile;
        for (const auto& [depth, speed] : c.before) {
            profile.Append(depth, speed);
        }
        SortProfile(profile);
        EXPECT_EQ(PointsOf(profile), c.after) << "profile of " << c.before.size() << " points";
    }
}

TEST(ProfileSort, EqualDepthOrderDecidesTheSpeedThere)
{
    // Sorted, this is 5 m at 1503, then 10 m at 1502 and 10 m at 1501. At 10 m the last of the
    // equal points counts, giving 1501, while the interval above ends at the first, so 7.5 m gives
    // 1502.5. Another order of equals would change both results.
    SoundSpeedProfile profile = MakeProfile({{10, 1501}, {10, 1502}, {5, 1503}});
    SortProfile(profile);
    EXPECT_EQ(SoundSpeedAt(profile, false, 10), 1501);
    EXPECT_EQ(SoundSpeedAt(profile, false, 7.5), 1502.5);
}

TEST(ProfileSort, LeavesSlotsFromCountOnAlone)
{
    SoundSpeedProfile profile = MakeProfile({{30, 1}, {20, 2}});
    // The unused slots have depths 10 and 0, less than the 20 and 30 in use, so a sort running
    // past Count would move them to the front.
    profile.Points[2] = SSPPoint{3, 10};
    profile.Points.back() = SSPPoint{4, 0};
    SortProfile(profile);
    EXPECT_EQ(profile.Count, 2);
    EXPECT_EQ(profile.Points[2].Depth, 10);
    EXPECT_EQ(profile.Points[2].Speed, 3);
    EXPECT_EQ(profile.Points.back().Depth, 0);
    EXPECT_EQ(profile.Points.back().Speed, 4);
}

// The profile editor sorts after every edit and again when it lists the
// profile: a second sort must move nothing, equal depths, NaN depths and
// signed zeros included.
TEST(ProfileSort, ASortedProfileStaysAsItIs)
{
    // The fixed seed makes a failing trial repeatable.
    std::mt19937_64 random(5);
    const double depths[] = {0.0, -0.0, 10.0, 10.0, -5.0, std::nan(""), 1e300, 3.5};
    for (int trial = 0; trial < 500; ++trial) {
        SoundSpeedProfile profile;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Each point gets a speed of its own, so a swap of two points at equal depth can be
            // seen although their depths do not tell them apart.
            profile.Append(depths[random() % std::size(depths)], 1400 + i);
        }
        SortProfile(profile);
        const std::vector<std::pair<double, double>> once = PointsOf(profile);
        SortProfile(profile);
        const std::vector<std::pair<double, double>> twice = PointsOf(profile);
        ASSERT_EQ(twice.size(), once.size());
        for (std::size_t i = 0; i < once.size(); ++i) {
            EXPECT_EQ(Bits(twice[i].first), Bits(once[i].first)) << "trial " << trial << " point " << i;
            EXPECT_EQ(twice[i].second, once[i].second) << "trial " << trial << " point " << i;
        }
    }
}

// The depths where intervals begin and end are where a search can go wrong:
// every point's depth, its neighbours one ULP away and the mirror images.
std::vector<double> DepthsToProbe(const SoundSpeedProfile& profile, std::mt19937_64& random)
{
    std::vector<double> depths = {0.0, -0.0, -0.5, -1.0, -1e-300, 1e300, -1e300, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")};
    for (const SSPPoint& point : profile) {
        const double at = point.Depth;
        for (const double d : {at, std::nextafter(at, -INFINITY), std::nextafter(at, INFINITY), at - 0.5, at + 0.5}) {
            depths.push_back(d);
            // A lookup at -1 - d reads the profile at d, so this probes the same border through
            // the mirror at the surface.
            depths.push_back(-1 - d);
        }
    }
    std::uniform_real_distribution<double> anywhere(-200, 6000);
    for (int i = 0; i < 400; ++i) {
        depths.push_back(anywhere(random));
    }
    return depths;
}

// Profiles of 0 to 60 points with repeated depths, points above the surface
// and gaps; depths in ascending order.
SoundSpeedProfile AscendingProfile(std::mt19937_64& random)
{
    SoundSpeedProfile profile;
    const int count = static_cast<int>(random() % 61);
    std::uniform_real_distribution<double> gap(0, 300);
    std::uniform_real_distribution<double> speed(1400, 1600);
    // Starts between -20 and 10 m, so that some profiles begin above the surface and some below
    // it.
    double depth = -20 + gap(random) / 10;
    for (int i = 0; i < count; ++i) {
        profile.Append(depth, speed(random));
        // One point in four repeats the depth before: a jump in the profile.
        if (random() % 4 != 0) {
            depth += gap(random);
        }
    }
    return profile;
}

TEST(ProfileLookup, SearchInAscendingProfileFindsTheScansIntervalForEveryDepth)
{
    std::mt19937_64 random(17);
    for (int trial = 0; trial < 300; ++trial) {
        const SoundSpeedProfile profile = AscendingProfile(random);
        // The search relies on ascending depths; without them a difference from the scan would
        // prove nothing.
        ASSERT_TRUE(IsAscending(profile));
        const std::vector<double> depths = DepthsToProbe(profile, random);
        for (const bool smooth : {false, true}) {
            // One interval carried through all depths in turn, as a ray does,
            // and a stale or wild one for every lookup.
            int carried = 0;
            for (const double d : depths) {
                const double scanned = SoundSpeedAt(profile, smooth, d);
                EXPECT_EQ(Bits(SoundSpeedAtAscending(profile, smooth, d, carried)), Bits(scanned)) << "depth " << d << " trial " << trial;
                // The remembered interval is only a hint for where to look first. Whatever it
                // holds, even a negative index or one past the last point, the speed has to be the
                // same as from the scan. The call may write to it, and here it writes to the
                // loop's own copy.
                for (int wild : {-1, 0, 1, 2, profile.Count - 1, profile.Count, profile.Count + 1, static_cast<int>(random() % 70), -3}) {
                    EXPECT_EQ(Bits(SoundSpeedAtAscending(profile, smooth, d, wild)), Bits(scanned)) << "depth " << d << " trial " << trial;
                }
            }
        }
    }
}

TEST(ProfileLookup, RayStepScansAProfileThatIsNotAscending)
{
    // Out of order no interval may hold a depth although a search would find
    // one: (50, 1500), (10, 1520), (30, 1510).
    SoundSpeedProfile profile = MakeProfile({{50, 1500}, {10, 1520}, {30, 1510}});
    EXPECT_FALSE(IsAscending(profile));
    EngineSettings settings;
    // The context sees later changes to this same profile object, but whether it is ascending is
    // kept in ProfileAscending and worked out only by NoteProfile. Each change below therefore
    // needs another call before SpeedAt is used.
    RayContext context{settings, profile, 1.0};
    context.NoteProfile();
    EXPECT_FALSE(context.ProfileAscending);
    for (const double d : {0.0, 15.0, 20.0, 35.0, 50.0, 70.0, -40.0}) {
        int interval = 0;
        EXPECT_EQ(Bits(context.SpeedAt(d, interval)), Bits(SoundSpeedAt(profile, false, d))) << d;
    }
    // A NaN depth is in no order either.
    profile = MakeProfile({{0, 1500}, {std::nan(""), 1510}, {30, 1520}});
    EXPECT_FALSE(IsAscending(profile));
    // The assignment yields the variable itself, so the profile that the context looks at is the
    // one sorted here.
    SortProfile(profile = MakeProfile({{50, 1500}, {10, 1520}, {30, 1510}}));
    context.NoteProfile();
    EXPECT_TRUE(context.ProfileAscending);
    // Fewer than two points: one speed everywhere, NaN depths included.
    for (const int count : {0, 1}) {
        profile = MakeProfile({{40, 1490}});
        // Setting the count to 0 leaves the point in its slot, but the speed has to be the 1550 of
        // an empty profile and not the point's 1490. With fewer than two points smoothing makes no
        // difference, so the scan may be called with either setting.
        profile.Count = count;
        context.NoteProfile();
        for (const double d : {-50.0, 0.0, 40.0, 90.0, std::nan("")}) {
            int interval = 0;
            EXPECT_EQ(Bits(context.SpeedAt(d, interval)), Bits(SoundSpeedAt(profile, true, d))) << d;
        }
    }
}

TEST(ProfileStorage, AppendRefusesThe101stPoint)
{
    SoundSpeedProfile profile;
    // Counting from 1 gives point i the index i - 1, so index 99 holds depth 100 and speed 1500.
    // The refused point must change neither the count nor the speed below the last point.
    for (int i = 1; i <= SoundSpeedProfile::kCapacity; ++i) {
        ASSERT_TRUE(profile.Append(i, 1400 + i)) << i;
    }
    EXPECT_EQ(profile.Count, 100);
    EXPECT_FALSE(profile.Append(101, 9999));
    EXPECT_EQ(profile.Count, 100);
    EXPECT_TRUE(profile.IsFull());
    EXPECT_EQ(profile.At(99).Depth, 100);
    EXPECT_EQ(profile.At(99).Speed, 1500);
    EXPECT_EQ(SoundSpeedAt(profile, false, 1000), 1500);
}

TEST(ProfileStorage, ThePointsInUseRunFromIndex0ToCount)
{
    SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}, {200, 1480}});
    // Slot 3 holds a point that looks usable, but with a count of 3 it is neither walked through
    // nor held. Setting the count to 0 empties the profile in the same way, without clearing the
    // slots.
    profile.Points[3] = SSPPoint{9999, 300};
    EXPECT_EQ(PointsOf(profile), (std::vector<std::pair<double, double>>{{0, 1500}, {100, 1520}, {200, 1480}}));
    struct Case {
        int index;
        bool held;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{2, true}, Case{3, false}, Case{SoundSpeedProfile::kCapacity, false}}) {
        EXPECT_EQ(profile.Holds(c.index), c.held) << c.index;
    }
    EXPECT_FALSE(profile.IsFull());
    profile.Count = 0;
    EXPECT_TRUE(PointsOf(profile).empty());
    EXPECT_FALSE(profile.Holds(0));
}

TEST(ProfileStorage, SetSinglePointReplacesTheProfile)
{
    SoundSpeedProfile profile = MakeProfile({{0, 1500}, {100, 1520}, {200, 1480}});
    profile.SetSinglePoint(0, 1550);
    EXPECT_EQ(profile.Count, 1);
    EXPECT_EQ(profile.At(0).Depth, 0);
    EXPECT_EQ(profile.At(0).Speed, 1550);
    // At 150 m the old points would give a speed between 1520 and 1480, so 1550 shows that none of
    // them is still in use.
    EXPECT_EQ(SoundSpeedAt(profile, true, 150), 1550);
}

} // namespace
} // namespace varnok

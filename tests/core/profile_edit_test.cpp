/*
 * Checks adding, removing and changing points of a sound speed profile, and looking a point up by
 * depth. The helpers turn short lists of depth and speed pairs into a profile and back, so a test
 * can state the whole expected order in one literal. Most tests walk a table of cases, build a
 * fresh profile for each row, make one edit and compare the result, so no row depends on another.
 * The tests of refusals and freed slots set up their state by hand, because they look at stored
 * order or at array slots beyond the count.
 */
#include "engine/profile_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnok {
namespace {

// Points as (depth, speed), in profile order.
using Points = std::vector<std::pair<double, double>>;

SoundSpeedProfile MakeProfile(const Points& points)
{
    SoundSpeedProfile profile;
    for (const auto& [depth, speed] : points) {
        // Points go in exactly as listed, unsorted, which the out-of-order cases rely on. An
        // ASSERT would not compile here, since it returns void from a function that has a result.
        EXPECT_TRUE(profile.Append(depth, speed));
    }
    return profile;
}

Points PointsOf(const SoundSpeedProfile& profile)
{
    Points points;
    // Iteration stops at Count, so slots beyond it never show up here; tests that care about them
    // read Points directly.
    for (const SSPPoint& point : profile) {
        points.emplace_back(point.Depth, point.Speed);
    }
    return points;
}

// The profile editor's table: 0 to 99 m at 1500 m/s.
Points Evenly(int count)
{
    Points points;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(i, 1500);
    }
    return points;
}

const Points kThree{{0, 1550}, {20, 1510}, {50, 1500}};

TEST(ProfileEdit, AddPutsThePointInDepthOrderAndItIsTheLastAtItsDepth)
{
    struct Case {
        const char* name;
        Points before;
        double depth;
        double speed;
        Points after;
        // Index expected from the lookup after the sort. An empty optional never equals an int, so
        // a lookup that finds nothing fails the row.
        int picked;
    };
    const Case cases[] = {
        {"into an empty profile", {}, 30, 1490, {{30, 1490}}, 0},
        {"below the others", kThree, 80, 1490, {{0, 1550}, {20, 1510}, {50, 1500}, {80, 1490}}, 3},
        {"between two points", kThree, 30, 1490, {{0, 1550}, {20, 1510}, {30, 1490}, {50, 1500}}, 2},
        {"above the others", kThree, -5, 1490, {{-5, 1490}, {0, 1550}, {20, 1510}, {50, 1500}}, 0},
        {"after a point of its depth", kThree, 20, 1490, {{0, 1550}, {20, 1510}, {20, 1490}, {50, 1500}}, 2},
        // The selection sort swaps the first 10 behind the second.
        {"equal depths change places", {{10, 1500}, {10, 1490}}, 5, 1480, {{5, 1480}, {10, 1490}, {10, 1500}}, 0},
        {"the hundredth point", Evenly(99), 500, 1450,
            [] {
                Points after = Evenly(99);
                // 99 points at 0 to 98 m leave room for one more. 500 m is deeper than them all,
                // so it stays last, at index 99.
                after.emplace_back(500, 1450);
                return after;
            }(),
            99},
    };
    for (const Case& c : cases) {
        SoundSpeedProfile profile = MakeProfile(c.before);
        EXPECT_TRUE(AddProfilePoint(profile, c.depth, c.speed).IsOk()) << c.name;
        EXPECT_EQ(PointsOf(profile), c.after) << c.name;
        EXPECT_EQ(LastProfilePointAtDepth(profile, c.depth), c.picked) << c.name;
    }
}

TEST(ProfileEdit, AddRefusesAFullProfileAndKeepsIt)
{
    SoundSpeedProfile profile = MakeProfile(Evenly(SoundSpeedProfile::kCapacity));
    std::swap(profile.Points[0], profile.Points[1]); // unsorted: a refusal does not sort either
    // Taken after the swap, so the comparison expects 1 m still ahead of 0 m.
    const Points before = PointsOf(profile);
    const Status added = AddProfilePoint(profile, 500, 1450);
    EXPECT_FALSE(added.IsOk());
    // The text is matched exactly, limit included, so a new capacity needs a new message here.
    EXPECT_EQ(added.Message(), "The profile holds at most 100 points; the point was not added.");
    EXPECT_EQ(PointsOf(profile), before);
}

TEST(ProfileEdit, RemoveTakesThePointOutAndTheOthersMoveUp)
{
    struct Case {
        const char* name;
        Points before;
        // Counts in stored order, before any sorting: index 0 of 50, 10, 30 takes out the 50 m
        // point, not the shallowest one.
        int index;
        bool removed;
        Points after;
    };
    const Case cases[] = {
        {"the first", kThree, 0, true, {{20, 1510}, {50, 1500}}},
        {"the middle", kThree, 1, true, {{0, 1550}, {50, 1500}}},
        {"the last", kThree, 2, true, {{0, 1550}, {20, 1510}}},
        {"the only point", {{0, 1550}}, 0, true, {}},
        {"one of two at a depth", {{0, 1550}, {20, 1510}, {20, 1490}}, 1, true, {{0, 1550}, {20, 1490}}},
        // The points after it are sorted too, as the editor lists them.
        {"from a profile out of order", {{50, 1500}, {10, 1520}, {30, 1510}}, 0, true, {{10, 1520}, {30, 1510}}},
        {"no pick", kThree, -1, false, kThree},
        {"past the last", kThree, 3, false, kThree},
        {"from an empty profile", {}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SoundSpeedProfile profile = MakeProfile(c.before);
        EXPECT_EQ(RemoveProfilePoint(profile, c.index), c.removed) << c.name;
        EXPECT_EQ(PointsOf(profile), c.after) << c.name;
    }
}

TEST(ProfileEdit, RemoveLeavesTheFreedSlotAsItWas)
{
    SoundSpeedProfile profile = MakeProfile(kThree);
    ASSERT_TRUE(RemoveProfilePoint(profile, 0));
    EXPECT_EQ(profile.Count, 2);
    // The points at 20 and 50 m moved up to slots 0 and 1, while slot 2 still holds its old copy
    // of the 50 m point.
    EXPECT_EQ(profile.Points[2].Depth, 50);
    EXPECT_EQ(profile.Points[2].Speed, 1500);
    // Without a point the profile gives the default speed everywhere.
    ASSERT_TRUE(RemoveProfilePoint(profile, 1));
    ASSERT_TRUE(RemoveProfilePoint(profile, 0));
    EXPECT_EQ(profile.Count, 0);
    // The slots now hold 1510, 1500 and 1500, as the first removal overwrote the 0 m point, so
    // 1550 cannot be a leftover.
    EXPECT_EQ(SoundSpeedAt(profile, false, 100), 1550);
}

TEST(ProfileEdit, ChangeWritesTheGivenCoordinatesAndSorts)
{
    struct Case {
        const char* name;
        int index;
        // An empty member keeps that coordinate of the point.
        PointChange change;
        // Tells whether the index named a point, not whether a value differs: an empty change to
        // point 1 still gives true.
        bool changed;
        Points after;
    };
    const Case cases[] = {
        {"both", 1, {30, 1490}, true, {{0, 1550}, {30, 1490}, {50, 1500}}},
        {"the speed only", 1, {std::nullopt, 1490}, true, {{0, 1550}, {20, 1490}, {50, 1500}}},
        {"the depth only", 1, {30, std::nullopt}, true, {{0, 1550}, {30, 1510}, {50, 1500}}},
        {"neither", 1, {}, true, kThree},
        {"moved below the others", 0, {80, 1490}, true, {{20, 1510}, {50, 1500}, {80, 1490}}},
        {"moved above the others", 2, {-10, std::nullopt}, true, {{-10, 1500}, {0, 1550}, {20, 1510}}},
        // The selection sort puts the changed point before the one it meets.
        {"moved onto another depth", 0, {20, 1530}, true, {{20, 1530}, {20, 1510}, {50, 1500}}},
        {"a point removed since it was picked", 3, {80, 1490}, false, kThree},
        {"no pick", -1, {80, 1490}, false, kThree},
    };
    for (const Case& c : cases) {
        SoundSpeedProfile profile = MakeProfile(kThree);
        EXPECT_EQ(ChangeProfilePoint(profile, c.index, c.change), c.changed) << c.name;
        EXPECT_EQ(PointsOf(profile), c.after) << c.name;
    }
}

TEST(ProfileEdit, ARefusedChangeWritesNotEvenTheFreedSlot)
{
    SoundSpeedProfile profile = MakeProfile({{50, 1500}, {0, 1550}, {20, 1510}});
    // Slot 2 now lies inside the array but outside the profile, so index 2 has to be checked
    // against Count, not the capacity.
    profile.Count = 2;
    EXPECT_FALSE(ChangeProfilePoint(profile, 2, PointChange{70, 1450}));
    // 50 m still comes before 0 m: a refused change does not sort.
    EXPECT_EQ(PointsOf(profile), (Points{{50, 1500}, {0, 1550}}));
    EXPECT_EQ(profile.Points[2].Depth, 20);
    EXPECT_EQ(profile.Points[2].Speed, 1510);
}

TEST(ProfileEdit, TheLastPointAtADepthIsPicked)
{
    struct Case {
        const char* name;
        Points points;
        double depth;
        std::optional<int> picked;
    };
    const Case cases[] = {
        {"one match", kThree, 20, 1},
        {"the last of equal depths", {{0, 1550}, {20, 1510}, {20, 1490}, {50, 1500}}, 20, 2},
        {"no match", kThree, 30, std::nullopt},
        {"an empty profile", {}, 0, std::nullopt},
        {"minus zero is zero", kThree, -0.0, 0},
        {"NaN matches nothing", {{std::nan(""), 1500}}, std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        // Depths match as == compares doubles: -0.0 finds the point at 0, and NaN does not even
        // find itself.
        EXPECT_EQ(LastProfilePointAtDepth(MakeProfile(c.points), c.depth), c.picked) << c.name;
    }
}

} // namespace
} // namespace varnok

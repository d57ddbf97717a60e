/*
 * Checks how a sea floor given as range and depth points answers lookups of depth, slope and
 * normal, and which points it refuses. Two helpers build floors through SetPoints, and the tests
 * compare lookups on them with values worked out by hand or with each other. Lookups come in two
 * forms: one takes only a range, the other also an interval that the caller keeps from call to
 * call, and both must agree. The last tests cover the point check and its messages, and that a
 * refused set leaves the earlier floor in place.
 */
#include "engine/bathymetry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace varnok {
namespace {

using ::testing::HasSubstr;

// EXPECT is used because gtest's ASSERT macros need a function returning void. After a refusal the
// test is marked failed but still goes on with the returned floor.
Bathymetry Floor(std::vector<BathymetryPoint> points)
{
    Bathymetry bathymetry;
    const Status set = bathymetry.SetPoints(std::move(points));
    EXPECT_TRUE(set) << set.Message();
    return bathymetry;
}

// A shelf: down from 100 m to 200 m, flat, then up to 50 m.
Bathymetry Shelf()
{
    // Depth grows downwards, so the slopes are (200 - 100) / 100 = 1, then 0, then (50 - 200) /
    // 100 = -1.5.
    return Floor({{0, 100}, {100, 200}, {300, 200}, {400, 50}});
}

TEST(Bathymetry, MadeByDefaultHasNoFloor)
{
    const Bathymetry none;
    EXPECT_FALSE(none.HasFloor());
    EXPECT_EQ(none.DepthAt(1000), std::numeric_limits<double>::infinity());
    EXPECT_EQ(none.SlopeAt(1000), 0);
}

TEST(Bathymetry, FlatFloorWithoutPoints)
{
    const Bathymetry flat(100);
    EXPECT_TRUE(flat.HasFloor());
    EXPECT_TRUE(flat.IsFlat());
    int interval = 0;
    for (const double range : {-10.0, 0.0, 5000.0, 1e9}) {
        EXPECT_EQ(flat.DepthAt(range), 100) << range;
        EXPECT_EQ(flat.DepthAt(range, interval), 100) << range;
        EXPECT_EQ(flat.SlopeAt(range), 0) << range;
        EXPECT_EQ(flat.NormalAt(range).Range, 0) << range;
        EXPECT_EQ(flat.NormalAt(range).Depth, 1) << range;
    }
}

TEST(Bathymetry, StraightBetweenPointsAndLevelBeyondTheEnds)
{
    const Bathymetry shelf = Shelf();
    EXPECT_FALSE(shelf.IsFlat());
    const struct {
        double range;
        double depth;
        double slope;
    } cases[] = {
        {-1e6, 100, 0},
        {-0.001, 100, 0},
        // At a point the segment on its right holds.
        {0, 100, 1},
        {50, 150, 1},
        {99.5, 199.5, 1},
        {100, 200, 0},
        {200, 200, 0},
        {300, 200, -1.5},
        {350, 125, -1.5},
        {400, 50, 0},
        {1e9, 50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(shelf.DepthAt(c.range), c.depth) << c.range;
        EXPECT_DOUBLE_EQ(shelf.SlopeAt(c.range), c.slope) << c.range;
    }
    // With one point there is no segment, so its depth holds on both sides.
    const Bathymetry single = Floor({{500, 80}});
    EXPECT_EQ(single.DepthAt(0), 80);
    EXPECT_EQ(single.DepthAt(1000), 80);
}

TEST(Bathymetry, NormalPointsIntoTheFloor)
{
    const Bathymetry shelf = Shelf();
    // The normal is (-slope, 1) scaled to length 1. At 350 m the slope is -1.5, so the length
    // before scaling is sqrt(1.5 * 1.5 + 1) = sqrt(3.25).
    const struct {
        double range;
        double normalRange;
        double normalDepth;
    } cases[] = {
        {50, -1 / std::sqrt(2.0), 1 / std::sqrt(2.0)},
        {200, 0, 1},
        {350, 1.5 / std::sqrt(3.25), 1 / std::sqrt(3.25)},
        {1000, 0, 1},
    };
    for (const auto& c : cases) {
        const FloorNormal normal = shelf.NormalAt(c.range);
        EXPECT_DOUBLE_EQ(normal.Range, c.normalRange) << c.range;
        EXPECT_DOUBLE_EQ(normal.Depth, c.normalDepth) << c.range;
        EXPECT_DOUBLE_EQ(std::hypot(normal.Range, normal.Depth), 1) << c.range;
    }
}

// The interval a caller keeps gives exactly what a lookup without it gives,
// whether the ray creeps forward, jumps, turns back or leaves the ends.
TEST(Bathymetry, KeptIntervalGivesWhatTheSearchGives)
{
    std::vector<BathymetryPoint> points;
    // Points lie every 50 m from 0 to 10000 m. The sine keeps depths between 60 and 140 m, below
    // the surface, as SetPoints demands.
    for (int i = 0; i <= 200; ++i) {
        points.push_back({i * 50.0, 100 + 40 * std::sin(i * 0.3)});
    }
    const Bathymetry floor = Floor(points);
    std::vector<double> ranges;
    for (double r = -120; r <= 10200; r += 7.3) {
        ranges.push_back(r);
    }
    for (double r = 10200; r >= -120; r -= 11.9) {
        ranges.push_back(r);
    }
    for (const double r : {0.0, 50.0, 5000.0, 10000.0, 9999.999, 3.0, 9000.0, -1.0, 10001.0, 4321.0, std::nan("")}) {
        ranges.push_back(r);
    }
    // Declared outside the loop so that each lookup starts from the interval the previous range
    // left, which may be far off after a jump.
    int interval = 0;
    for (const double range : ranges) {
        const double depth = floor.DepthAt(range, interval);
        EXPECT_EQ(interval, floor.IntervalAt(range)) << range;
        // NaN is unequal even to itself, so comparing the depths directly would fail; only whether
        // both are NaN is compared.
        if (std::isnan(range)) {
            EXPECT_EQ(std::isnan(depth), std::isnan(floor.DepthAt(range)));
            continue;
        }
        EXPECT_EQ(depth, floor.DepthAt(range)) << range;
        EXPECT_EQ(floor.SlopeAt(range, interval), floor.SlopeAt(range)) << range;
        EXPECT_EQ(floor.NormalAt(range, interval).Range, floor.NormalAt(range).Range) << range;
    }
}

TEST(Bathymetry, PointsThatMakeNoFloorAreRefused)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<BathymetryPoint> points;
        const char* message;
    } cases[] = {
        {"none", {}, "The bathymetry has no points; it needs at least one."},
        {"equal ranges", {{0, 100}, {10, 100}, {10, 120}},
            "The bathymetry's point 3 (range 10 m, depth 120 m) cannot be used: its range is not greater than that of the point before, 10 m; the ranges must increase."},
        {"going back", {{0, 100}, {-10, 100}}, "point 2 (range -10 m, depth 100 m) cannot be used: its range is not greater"},
        {"range not a number", {{nan, 100}}, "point 1 (range nan m, depth 100 m) cannot be used: its range is not a finite number."},
        {"infinite range", {{0, 100}, {infinity, 100}}, "point 2 (range inf m, depth 100 m) cannot be used: its range is not a finite number."},
        {"depth not a number", {{0, 100}, {5, nan}}, "point 2 (range 5 m, depth nan m) cannot be used: its depth is not a finite number."},
        {"above the surface", {{0, 100}, {5, -0.5}}, "point 2 (range 5 m, depth -0.5 m) cannot be used: its depth is above the surface; a floor lies at 0 m or deeper."},
    };
    for (const auto& c : cases) {
        // Matching a part lets most cases leave out the opening words. Points are numbered from 1
        // in the messages, so the third one listed is point 3.
        EXPECT_THAT(CheckBathymetryPoints(c.points).Message(), HasSubstr(c.message)) << c.name;
    }
    // A depth of exactly 0 m is still accepted.
    EXPECT_TRUE(CheckBathymetryPoints({{0, 0}, {1, 0}}));
}

TEST(Bathymetry, AtMostItsCapacityOfPoints)
{
    std::vector<BathymetryPoint> points;
    for (std::size_t i = 0; i < kMostBathymetryPoints; ++i) {
        points.push_back({static_cast<double>(i), 100});
    }
    EXPECT_TRUE(CheckBathymetryPoints(points));
    // The range 1e7 is beyond the last one, 99999, so the order stays valid and only the count can
    // cause the refusal.
    points.push_back({1e7, 100});
    EXPECT_EQ(CheckBathymetryPoints(points).Message(), "The bathymetry has 100001 points, more than the 100000 it may hold.");
}

TEST(Bathymetry, RefusedPointsKeepTheFloor)
{
    Bathymetry shelf = Shelf();
    // Both points have range 0, so the set is refused; the four old points must remain, giving 150
    // m halfway down the first slope.
    EXPECT_FALSE(shelf.SetPoints({{0, 100}, {0, 200}}));
    EXPECT_EQ(shelf.Points().size(), 4u);
    EXPECT_EQ(shelf.DepthAt(50), 150);
}

} // namespace
} // namespace varnok

/*
 * Checks adding, removing, changing and finding the points of a floor held as a plain vector. The
 * table cases each build a fresh floor from range and depth pairs, make one edit and compare the
 * whole floor as pairs again. That shows the order of the points as well as their values, and that
 * a refused edit left them alone. Indices count from 0 in range order, and a floor without points
 * is the flat floor.
 */
#include "engine/bathymetry_edit.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnok {
namespace {

// Points as (range, depth), in range order.
using Points = std::vector<std::pair<double, double>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Keeps the order given and neither sorts nor checks, so a case has to list its points by
// increasing range for the edits to start from a valid floor.
std::vector<BathymetryPoint> MakeFloor(const Points& points)
{
    std::vector<BathymetryPoint> floor;
    for (const auto& [range, depth] : points) {
        floor.push_back({range, depth});
    }
    return floor;
}

// Pairs bring their own exact comparison, and GoogleTest prints them readably when a case fails.
Points PointsOf(const std::vector<BathymetryPoint>& floor)
{
    Points points;
    for (const BathymetryPoint& point : floor) {
        points.emplace_back(point.Range, point.Depth);
    }
    return points;
}

// The gaps and the depths all differ, so a point that lands in the wrong place or takes another's
// depth shows in the comparison.
const Points kSlope{{0, 100}, {1000, 200}, {3000, 50}};

TEST(BathymetryEdit, AddPutsThePointAtItsRange)
{
    struct Case {
        const char* name;
        Points before;
        BathymetryPoint point;
        Points after;
        // The index at which the added point must be found again: 2000 goes between 1000 (index 1)
        // and 3000, so it is picked at 2.
        int picked;
    };
    // Ranges are told apart without a tolerance: 1000.0000000000001 is stored as the next double
    // above 1000, and still counts as a new point behind it rather than a duplicate.
    const Case cases[] = {
        {"the first point of a flat floor", {}, {500, 80}, {{500, 80}}, 0},
        {"before the others", kSlope, {-200, 90}, {{-200, 90}, {0, 100}, {1000, 200}, {3000, 50}}, 0},
        {"between two points", kSlope, {2000, 120}, {{0, 100}, {1000, 200}, {2000, 120}, {3000, 50}}, 2},
        {"beyond the others", kSlope, {5000, 0}, {{0, 100}, {1000, 200}, {3000, 50}, {5000, 0}}, 3},
        {"a shore at depth 0", kSlope, {999.5, 0}, {{0, 100}, {999.5, 0}, {1000, 200}, {3000, 50}}, 1},
        {"just after a point", kSlope, {1000.0000000000001, 7}, {{0, 100}, {1000, 200}, {1000.0000000000001, 7}, {3000, 50}}, 2},
    };
    for (const Case& c : cases) {
        std::vector<BathymetryPoint> floor = MakeFloor(c.before);
        EXPECT_TRUE(AddBathymetryPoint(floor, c.point).IsOk()) << c.name;
        EXPECT_EQ(PointsOf(floor), c.after) << c.name;
        EXPECT_EQ(BathymetryPointAtRange(floor, c.point.Range), c.picked) << c.name;
        // A successful add must leave a floor that also passes the check of a whole floor, not
        // just one that looks right here.
        EXPECT_TRUE(CheckBathymetryPoints(floor).IsOk()) << c.name;
    }
}

TEST(BathymetryEdit, AddRefusesAPointThatBreaksTheFloorAndKeepsThePoints)
{
    struct Case {
        const char* name;
        BathymetryPoint point;
        const char* why;
    };
    // The values that are not finite need a check of their own. NaN compares false with everything
    // and an infinite depth is not below 0, so a test for depths above the surface would let both
    // through; minus infinity would even sort neatly before the first point.
    const Case cases[] = {
        {"a range another point has", {1000, 40}, "another point lies at that range"},
        {"a depth above the surface", {2000, -1}, "its depth is above the surface"},
        {"a range that is no number", {kNaN, 40}, "its range is not a finite number"},
        {"an infinite range", {-kInfinity, 40}, "its range is not a finite number"},
        {"a depth that is no number", {2000, kNaN}, "its depth is not a finite number"},
        {"an infinite depth", {2000, kInfinity}, "its depth is not a finite number"},
    };
    for (const Case& c : cases) {
        std::vector<BathymetryPoint> floor = MakeFloor(kSlope);
        const Status added = AddBathymetryPoint(floor, c.point);
        // Stops the test here, because the message checks below make sense only for a refusal.
        ASSERT_FALSE(added.IsOk()) << c.name;
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // message begins. The numbers after it are not compared.
        EXPECT_EQ(added.Message().rfind("The point at range ", 0), 0u) << added.Message();
        EXPECT_NE(added.Message().find(" was not added: "), std::string::npos) << added.Message();
        EXPECT_NE(added.Message().find(c.why), std::string::npos) << c.name << ": " << added.Message();
        EXPECT_EQ(PointsOf(floor), kSlope) << c.name;
    }
}

TEST(BathymetryEdit, AFullBathymetryTakesNoMorePoints)
{
    std::vector<BathymetryPoint> floor;
    // Ranges 0 to 99999 fill the floor directly, without going through the function under test.
    for (std::size_t i = 0; i < kMostBathymetryPoints; ++i) {
        floor.push_back({static_cast<double>(i), 10});
    }
    // The range is free and the depth valid, so the count alone can cause the refusal. The point
    // would have gone to the front, which is why the first range is looked at afterwards.
    const Status added = AddBathymetryPoint(floor, {-1, 10});
    ASSERT_FALSE(added.IsOk());
    // The limit is written out in the text, so changing kMostBathymetryPoints means changing this
    // message too.
    EXPECT_EQ(added.Message(), "The point at range -1 m, depth 10 m was not added: the bathymetry holds the 100000 points it may hold already.");
    EXPECT_EQ(floor.size(), kMostBathymetryPoints);
    EXPECT_EQ(floor.front().Range, 0);
}

TEST(BathymetryEdit, RemoveTakesOutOnePointAndAnyLeftIsAFloor)
{
    struct Case {
        const char* name;
        Points before;
        // Signed, so that an index before the start can be tried as well as one past the end.
        int index;
        bool removed;
        Points after;
    };
    // Removing the only point succeeds and leaves an empty vector; removing from an empty one
    // reports false.
    const Case cases[] = {
        {"the first", kSlope, 0, true, {{1000, 200}, {3000, 50}}},
        {"one between", kSlope, 1, true, {{0, 100}, {3000, 50}}},
        {"the last", kSlope, 2, true, {{0, 100}, {1000, 200}}},
        {"the only one, leaving the flat floor", {{500, 80}}, 0, true, {}},
        {"none beyond the end", kSlope, 3, false, kSlope},
        {"none before the start", kSlope, -1, false, kSlope},
        {"none of a flat floor", {}, 0, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<BathymetryPoint> floor = MakeFloor(c.before);
        EXPECT_EQ(RemoveBathymetryPoint(floor, c.index), c.removed) << c.name;
        EXPECT_EQ(PointsOf(floor), c.after) << c.name;
    }
}

TEST(BathymetryEdit, ChangeMovesThePointToItsNewRange)
{
    struct Case {
        const char* name;
        int index;
        // A coordinate left as nullopt keeps its old value: moving index 0 to range 4000 carries
        // its depth of 100 along and makes it the last point.
        BathymetryPointChange change;
        Points after;
    };
    // Giving a point the range it already has must not count as a clash with itself, so the search
    // for duplicates has to pass over the point being changed.
    const Case cases[] = {
        {"the depth only", 1, {std::nullopt, 250}, {{0, 100}, {1000, 250}, {3000, 50}}},
        {"the range only, staying between its neighbours", 1, {1500, std::nullopt}, {{0, 100}, {1500, 200}, {3000, 50}}},
        {"the range past the last", 0, {4000, std::nullopt}, {{1000, 200}, {3000, 50}, {4000, 100}}},
        {"both, to before the first", 2, {-10, 5}, {{-10, 5}, {0, 100}, {1000, 200}}},
        {"to its own range", 1, {1000, 30}, {{0, 100}, {1000, 30}, {3000, 50}}},
        {"nothing", 2, {}, kSlope},
    };
    for (const Case& c : cases) {
        std::vector<BathymetryPoint> floor = MakeFloor(kSlope);
        EXPECT_TRUE(ChangeBathymetryPoint(floor, c.index, c.change).IsOk()) << c.name;
        EXPECT_EQ(PointsOf(floor), c.after) << c.name;
    }
}

TEST(BathymetryEdit, ChangeRefusesWhatWouldBreakTheFloorAndKeepsThePoints)
{
    struct Case {
        const char* name;
        int index;
        BathymetryPointChange change;
        const char* message;
    };
    // Messages count points from 1 while the index counts from 0: index 3 is reported as point 4,
    // and -1 as point 0. They also show the complete new point, so a change of range alone still
    // names the old depth of 100 m. The last two cases ask for a valid point, leaving the index as
    // the only reason to refuse.
    const Case cases[] = {
        {"onto another point's range", 0, {3000, std::nullopt},
            "Point 1 (range 0 m, depth 100 m) was not changed to range 3000 m, depth 100 m: another point lies at that range, and the ranges of a floor must increase "
            "from point to point."},
        {"above the surface", 2, {std::nullopt, -0.5},
            "Point 3 (range 3000 m, depth 50 m) was not changed to range 3000 m, depth -0.5 m: its depth is above the surface; a floor lies at 0 m or deeper."},
        {"to a range that is no number", 1, {kNaN, std::nullopt},
            "Point 2 (range 1000 m, depth 200 m) was not changed to range nan m, depth 200 m: its range is not a finite number."},
        {"a point removed since it was picked", 3, {5000, 10}, "The bathymetry has no point 4 to change."},
        {"no point at all", -1, {5000, 10}, "The bathymetry has no point 0 to change."},
    };
    for (const Case& c : cases) {
        std::vector<BathymetryPoint> floor = MakeFloor(kSlope);
        const Status changed = ChangeBathymetryPoint(floor, c.index, c.change);
        ASSERT_FALSE(changed.IsOk()) << c.name;
        EXPECT_EQ(changed.Message(), c.message) << c.name;
        EXPECT_EQ(PointsOf(floor), kSlope) << c.name;
    }
}

TEST(BathymetryEdit, ThePointAtARangeIsFoundOnlyThere)
{
    const std::vector<BathymetryPoint> floor = MakeFloor(kSlope);
    EXPECT_EQ(BathymetryPointAtRange(floor, 0), 0);
    EXPECT_EQ(BathymetryPointAtRange(floor, 3000), 2);
    // Half a metre away is a miss: the lookup does not go to the nearest point.
    EXPECT_EQ(BathymetryPointAtRange(floor, 1000.5), std::nullopt);
    // NaN equals no range, so it has to end as "none" and not as some neighbour's index.
    EXPECT_EQ(BathymetryPointAtRange(floor, kNaN), std::nullopt);
    EXPECT_EQ(BathymetryPointAtRange({}, 0), std::nullopt);
}

} // namespace
} // namespace varnok

/*
 * Checks how settings, a sound speed profile and sometimes a bathymetry become a BELLHOP
 * environment, in memory and as text. Most tests go through MakeBellhopEnvironment, hand the
 * result to WriteBellhopEnvironment, and read the text back with the program's own Fortran list
 * reader. That reader is a cursor over the file, so a test has to take the items in the order
 * BELLHOP does, even those it does not compare. Other tests look only at the environment's fields,
 * at the warnings for it, or at the status and message of a refusal. Many expected depths follow
 * from the picture: 557 rows at one pixel per metre reach 556 m.
 */
#include "files/bellhop_environment.h"

#include "files/fortran_list_input.h"
#include "params/param_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

using ::testing::HasSubstr;

// The default settings of the program, as a run copies them.
EngineSettings DefaultSettings()
{
    ParamTable table;
    table.CreateParams('.');
    EngineSettings settings;
    table.ReadParams(settings);
    return settings;
}

// Points are given as depth and speed and added in list order; two points of the same depth make a
// jump. What Append returns is dropped, so a point it refused would only show in the expectations
// of the test.
SoundSpeedProfile ProfileOf(const std::vector<std::pair<double, double>>& points)
{
    SoundSpeedProfile profile;
    for (const auto& [depth, speed] : points) {
        static_cast<void>(profile.Append(depth, speed));
    }
    return profile;
}

// The file read back as BELLHOP reads it, one list-directed read per item.
class ParsedEnvironment {
public:
    // in_ has to stay declared before input_: members are initialised in the order of their
    // declaration, and input_ is built on in_.
    explicit ParsedEnvironment(const std::string& text)
        : in_(text)
        , input_(in_)
    {
    }

    // Reads one item and so uses up a whole list-directed read. An item left without a value comes
    // back as an empty string, and a failed read is recorded as a test failure while the caller
    // goes on.
    std::string Text()
    {
        FortranListInput::Items items(1);
        EXPECT_TRUE(input_.Read(items));
        return items[0].value_or("");
    }
    // The numbers may be spread over several lines or end early at a slash, as list-directed input
    // allows, so count has to be that of the read BELLHOP makes at this place.
    std::vector<double> Numbers(std::size_t count)
    {
        FortranListInput::Items items(count);
        EXPECT_TRUE(input_.Read(items));
        // An item without a value stays NaN, which compares unequal to everything, itself
        // included. A number missing from the file therefore fails an EXPECT_EQ instead of passing
        // as 0.
        std::vector<double> values(count, std::nan(""));
        for (std::size_t i = 0; i < count; ++i) {
            if (items[i]) {
                EXPECT_TRUE(ParseFortranNumber(*items[i], values[i])) << *items[i];
            }
        }
        return values;
    }
    double Number() { return Numbers(1)[0]; }

private:
    std::istringstream in_;
    FortranListInput input_;
};

// The profile lines, read as BELLHOP reads them, down to the bottom depth.
std::vector<ProfilePoint> WrittenProfile(const std::string& text)
{
    ParsedEnvironment file(text);
    file.Text();
    file.Number();
    file.Number();
    // The second letter of the options is the surface. With 'A' a half-space line of six numbers
    // follows, which must be read here or the mesh line after it would be taken from the wrong
    // place.
    if (file.Text()[1] == 'A') {
        file.Numbers(6);
    }
    // The file gives no count of profile points. The third number of the mesh line is the bottom
    // depth, and the profile ends with the point that reaches it.
    const double bottom = file.Numbers(3)[2];
    std::vector<ProfilePoint> points;
    for (;;) {
        const std::vector<double> point = file.Numbers(2);
        // A failed read leaves NaN, and NaN >= bottom is false, so without this check the loop
        // would run on past the end of the text. The size is tested before the point is added, so
        // a profile of 100001 points can still be read whole.
        if (point.size() != 2 || std::isnan(point[1]) || points.size() > 100000) {
            ADD_FAILURE() << "the profile does not reach the bottom";
            return points;
        }
        points.push_back(ProfilePoint{point[0], point[1]});
        if (point[0] >= bottom) {
            return points;
        }
    }
}

// One environment in both forms, so that a test can compare what was computed with what a reader
// of the text gets.
struct Written {
    BellhopEnvironment Environment;
    std::string Text;
};

// The default size gives 592 receiver ranges and 557 receiver depths. The title holds apostrophes
// on purpose, as they would end a quoted Fortran string early; they are expected back as blanks.
Written Write(const EngineSettings& settings, const SoundSpeedProfile& profile, int width = 592, int height = 557)
{
    Written written;
    const Status status = MakeBellhopEnvironment(settings, profile, width, height, "Varnok 'scene'", written.Environment);
    // A refusal is recorded but does not stop the test, which then goes on with whatever the
    // environment holds.
    EXPECT_TRUE(status.IsOk()) << status.Message();
    std::ostringstream out;
    WriteBellhopEnvironment(out, written.Environment);
    written.Text = out.str();
    return written;
}

TEST(BellhopEnvironment, WritesTheSceneOfTheDefaultSettings)
{
    const EngineSettings settings = DefaultSettings();
    const SoundSpeedProfile profile = ProfileOf({{0, 1550}});
    const Written written = Write(settings, profile);
    ParsedEnvironment file(written.Text);
    EXPECT_EQ(file.Text(), "Varnok  scene ");
    EXPECT_EQ(file.Number(), 1000);
    EXPECT_EQ(file.Number(), 1);
    EXPECT_EQ(file.Text(), "CVW");
    // The lowest of the 557 rows is row 556, so the depth reached is 556 and not 557 rows divided
    // by the scale.
    const double bottom = 556 / settings.DepthScale;
    EXPECT_EQ(file.Numbers(3), (std::vector<double>{0, 0, bottom}));
    std::vector<double> point = file.Numbers(2);
    EXPECT_EQ(point, (std::vector<double>{0, 1550}));
    // The profile has one point only. Its speed is held down to the bottom, where a second point
    // is written, because BELLHOP reads until a point reaches the bottom depth.
    point = file.Numbers(2);
    EXPECT_EQ(point, (std::vector<double>{bottom, 1550}));
    EXPECT_EQ(file.Text(), "A");
    // With no floor set, the half-space has the speed of the water at the bottom and a density of
    // 1 without attenuation, so that the bottom gives no reflection.
    EXPECT_EQ(file.Numbers(6), (std::vector<double>{bottom, 1550, 0, 1, 0, 0}));
    EXPECT_EQ(file.Number(), 1);
    EXPECT_EQ(file.Number(), 120);

    // Receivers at the pixels of the loss table, range 0 included.
    EXPECT_EQ(file.Number(), 557);
    const std::vector<double> depths = file.Numbers(557);
    for (int y = 0; y < 557; ++y) {
        EXPECT_EQ(depths[static_cast<std::size_t>(y)], y / settings.DepthScale) << y;
    }
    EXPECT_EQ(file.Number(), 592);
    const std::vector<double> ranges = file.Numbers(592);
    for (int x = 0; x < 592; ++x) {
        // The file has ranges in kilometres and the settings count pixels per metre, hence the
        // factor of 1000. The tolerance takes up the rounding of the two conversions.
        EXPECT_NEAR(ranges[static_cast<std::size_t>(x)] * 1000, x / settings.DistanceScale, 1e-9) << x;
    }
    EXPECT_EQ(ranges[0], 0);
    EXPECT_EQ(ranges[591], 5.91);
    EXPECT_EQ(file.Text(), "IG");
    // 160 degrees in steps of 0.1 are 1600 steps, and both ends have a beam, which makes 1601.
    EXPECT_EQ(file.Number(), 1601);
    EXPECT_EQ(file.Numbers(2), (std::vector<double>{-80, 80}));
    // The box ends one pixel beyond the last receivers, at 557 m against 556 m and at 5.92 km
    // against 5.91 km, so that no receiver lies on its edge. The leading 0 is the ray step.
    EXPECT_EQ(file.Numbers(3), (std::vector<double>{0, 557, 5.92}));
}

// The profile starts at 20 m and ends at 300 m, inside the picture, so the half-space at the
// surface takes the first point's 1500 m/s and the bottom the last point's 1520 m/s.
TEST(BellhopEnvironment, SurfaceHalfSpaceWhenSurfaceBounceIsOffAndTheGivenFrequency)
{
    EngineSettings settings = DefaultSettings();
    settings.SurfaceBounce = 0;
    settings.Frequency = 250;
    const Written written = Write(settings, ProfileOf({{20, 1500}, {300, 1520}}));
    ParsedEnvironment file(written.Text);
    file.Text();
    EXPECT_EQ(file.Number(), 250);
    file.Number();
    EXPECT_EQ(file.Text(), "CAW");
    EXPECT_EQ(file.Numbers(6), (std::vector<double>{0, 1500, 0, 1, 0, 0}));
    EXPECT_EQ(written.Environment.BottomSpeed, 1520);
}

// Linear interpolation between the written points follows the run's
// profile, smoothed or not, jumps included, to within 0.01 m/s.
TEST(BellhopEnvironment, SampledProfileFollowsTheRunsProfile)
{
    const SoundSpeedProfile munk = ProfileOf({{0, 1548.52}, {200, 1530.29}, {250, 1526.69}, {400, 1517.78}, {600, 1509.49}, {800, 1504.3}, {1000, 1501.38}, {1200, 1500.14},
        {1400, 1500.12}, {2000, 1503.4}, {3000, 1514.3}, {5000, 1551.91}});
    const SoundSpeedProfile jump = ProfileOf({{0, 1550}, {10, 1500}, {10, 1520}, {20, 1530}, {5000, 1500}});
    for (const bool smooth : {true, false}) {
        for (const SoundSpeedProfile* profile : {&munk, &jump}) {
            EngineSettings settings = DefaultSettings();
            settings.SmoothSSP = smooth ? 1 : 0;
            // At 0.1 pixels per metre the 557 rows reach 556 / 0.1 = 5560 m, deeper than both
            // profiles, so the stretch below the last point is checked too.
            settings.DepthScale = 0.1;
            const Written written = Write(settings, *profile);
            const std::vector<ProfilePoint> points = WrittenProfile(written.Text);
            ASSERT_GE(points.size(), 2u);
            EXPECT_EQ(points.front().Depth, 0);
            EXPECT_EQ(points.back().Depth, 5560);
            double worst = 0;
            for (std::size_t i = 1; i < points.size(); ++i) {
                ASSERT_GT(points[i].Depth, points[i - 1].Depth);
                // Exact equality holds only if the depths and speeds are written with enough
                // digits to read back as the same doubles.
                EXPECT_EQ(points[i].Speed, SoundSpeedAt(*profile, smooth, points[i].Depth));
                // The written points are exact by themselves, so the error lies between them: 49
                // places inside each interval are compared with the straight line that BELLHOP
                // draws there.
                for (int k = 1; k < 50; ++k) {
                    const double f = k / 50.0;
                    const double depth = points[i - 1].Depth + (points[i].Depth - points[i - 1].Depth) * f;
                    const double line = points[i - 1].Speed + (points[i].Speed - points[i - 1].Speed) * f;
                    // The 1 mm before a jump is where the jump is made.
                    if (points[i].Depth - points[i - 1].Depth > 0.0011) {
                        worst = std::max(worst, std::abs(line - SoundSpeedAt(*profile, smooth, depth)));
                    }
                }
            }
            EXPECT_LE(worst, kBellhopProfileTolerance) << smooth;
            if (!smooth) {
                // Without smoothing, straight lines between the profile's own points are already
                // exact. The longer profile needs 12 points and the bottom, 13 in all, so a count
                // above 14 would mean needless sampling.
                EXPECT_LE(points.size(), 14u);
            }
        }
    }
}

// The profile of examples/deep-ocean-munk.vnk.
SoundSpeedProfile MunkExampleProfile()
{
    return ProfileOf({{0, 1548.52}, {250, 1526.69}, {500, 1513.19}, {750, 1505.36}, {1000, 1501.38}, {1250, 1500.03}, {1500, 1500.47}, {1750, 1502.13}, {2000, 1504.62},
        {2250, 1507.67}, {2500, 1511.10}, {2750, 1514.79}, {3000, 1518.67}, {3250, 1522.66}, {3500, 1526.74}, {3750, 1530.87}, {4000, 1535.04}, {4250, 1539.24}, {4500, 1543.45},
        {4750, 1547.68}, {5000, 1551.91}, {5250, 1556.15}, {5500, 1560.39}});
}

// The example's settings: 0.1 pixels per metre, down to 5560 m.
EngineSettings MunkExampleSettings()
{
    EngineSettings settings = DefaultSettings();
    settings.DistanceScale = 0.01;
    settings.DepthScale = 0.1;
    settings.SourceDepth = 1000;
    return settings;
}

// Stops before the text is written, for tests that look at the profile or the warnings only. The
// width of 10 pixels keeps the receiver ranges few; height sets the bottom depth.
BellhopEnvironment Made(const EngineSettings& settings, const SoundSpeedProfile& profile, int height)
{
    BellhopEnvironment environment;
    const Status status = MakeBellhopEnvironment(settings, profile, 10, height, "t", environment);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    return environment;
}

// Whether the speed changes from the point at or above depth to the next
// one, as SoundSpeedAt's intervals go.
bool SpeedChangesBelow(const SoundSpeedProfile& profile, double depth)
{
    for (int k = 1; k < profile.Count; ++k) {
        const SSPPoint& a = profile.At(k - 1);
        const SSPPoint& b = profile.At(k);
        // The two points of a jump share a depth, so no depth can satisfy both conditions for that
        // pair. Depths above the first point or from the last point down find no interval and give
        // false, as the speed is held there.
        if (a.Depth <= depth && depth < b.Depth) {
            return a.Speed != b.Speed;
        }
    }
    return false;
}

// With Smooth SSP on the curve is written in equal steps of at most 0.5 m
// between two points of different speed, every point of the profile on it,
// and nothing inside a stretch of one speed.
TEST(BellhopEnvironment, SmoothedProfileIsWrittenEveryHalfMetreBetweenItsPoints)
{
    const struct {
        const char* name;
        SoundSpeedProfile profile;
        double depthScale;
        // The number of points expected, the one at the surface included: it is the leading 1 of
        // each sum below.
        std::size_t points;
    } cases[] = {
        // 0 to 5500 m in 0.5 m steps, and the bottom at 5560 m.
        {"Munk example", MunkExampleProfile(), 0.1, 11002},
        // 0 to 100 m of one speed, 100 to 150 in 0.5 m, 150 to 200 flat, 200
        // to 556 in 0.5 m (steeper would be finer for the tolerance).
        {"flat stretches", ProfileOf({{100, 1500}, {150, 1490}, {200, 1490}, {556, 1520}}), 1, 1 + 1 + 100 + 1 + 712},
        // A jump at 10 m: a point 1 mm above it, then the speed below.
        {"jump", ProfileOf({{0, 1500}, {10, 1500.5}, {10, 1520}, {556, 1520}}), 1, 1 + 20 + 1 + 1},
        // Past the bottom: the curve up to the bottom in equal steps.
        {"profile deeper than the picture", ProfileOf({{0, 1500}, {1000, 1510}}), 1, 1 + 1112},
    };
    for (const auto& c : cases) {
        EngineSettings settings = MunkExampleSettings();
        settings.DepthScale = c.depthScale;
        // The example's source at 1000 m would be refused in the cases with one pixel per metre,
        // whose picture reaches 556 m.
        settings.SourceDepth = 0;
        const Written written = Write(settings, c.profile);
        const std::vector<ProfilePoint>& points = written.Environment.Profile;
        // Reading the text back must give as many points as the environment holds, so none is lost
        // or merged by the writing.
        EXPECT_EQ(WrittenProfile(written.Text).size(), points.size()) << c.name;
        EXPECT_EQ(points.size(), c.points) << c.name;
        EXPECT_EQ(written.Environment.ProfileSpacing, kBellhopProfileSpacing) << c.name;
        ASSERT_FALSE(points.empty()) << c.name;
        EXPECT_EQ(points.front().Depth, 0) << c.name;
        EXPECT_EQ(points.back().Depth, written.Environment.BottomDepth) << c.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].Speed, SoundSpeedAt(c.profile, true, points[i].Depth)) << c.name << " at " << points[i].Depth;
            if (i == 0) {
                continue;
            }
            ASSERT_GT(points[i].Depth, points[i - 1].Depth) << c.name;
            const double gap = points[i].Depth - points[i - 1].Depth;
            if (SpeedChangesBelow(c.profile, points[i - 1].Depth)) {
                // The spacing limit applies only where the speed changes; a stretch of one speed
                // is a single step, such as the 50 m from 150 to 200 m. The 1e-9 allows for
                // rounding in the difference of two depths.
                EXPECT_LE(gap, kBellhopProfileSpacing + 1e-9) << c.name << " at " << points[i].Depth;
            }
        }
        for (const SSPPoint& point : c.profile) {
            // The picture cuts the profile at its bottom, so deeper points, such as the one at
            // 1000 m under a picture of 556 m, are not expected.
            if (point.Depth > written.Environment.BottomDepth) {
                continue;
            }
            // The depths are compared exactly: a point of the profile must be written as given,
            // not as a sum of steps that has drifted from it by rounding.
            const bool present = std::any_of(points.begin(), points.end(), [&](const ProfilePoint& p) { return p.Depth == point.Depth; });
            EXPECT_TRUE(present) << c.name << ": " << point.Depth << " m";
        }
    }
}

// A stretch of one speed between two points has no inner points, and the
// steps are equal, so the profile's points fall on them.
TEST(BellhopEnvironment, SmoothedProfileHasNoInnerPointsWhereTheSpeedIsConstant)
{
    EngineSettings settings = MunkExampleSettings();
    settings.DepthScale = 1;
    settings.SourceDepth = 0;
    const SoundSpeedProfile profile = ProfileOf({{0, 1500}, {20, 1510}, {400, 1510}, {401.5, 1509.9}});
    const std::vector<ProfilePoint> points = Write(settings, profile).Environment.Profile;
    std::vector<double> depths;
    for (const ProfilePoint& point : points) {
        depths.push_back(point.Depth);
    }
    std::vector<double> expected;
    // Multiples of 0.5 are exact in binary, which lets the whole list be compared with ==. From 0
    // to 20 m there are 40 steps and so 41 points.
    for (int k = 0; k <= 40; ++k) {
        expected.push_back(k * 0.5);
    }
    // From 20 to 400 m the speed is constant and one step covers it. The last 1.5 m of the profile
    // take three steps, and below 401.5 m the speed is held to the bottom at 556 m.
    expected.insert(expected.end(), {400, 400.5, 401, 401.5, 556});
    EXPECT_EQ(depths, expected);
}

// The 0.5 m steps are kept up to bellhopcxx's 100001 points; past that,
// every step is made coarser by one factor so that the file still fits.
TEST(BellhopEnvironment, SmoothedProfileFitsInTheMostPointsBellhopReads)
{
    // With 50001 rows the bottom is at 50000 m: 100000 steps of 0.5 m and the surface make exactly
    // 100001 points. One row more puts the bottom at 50001 m and needs another point, which forces
    // the coarser spacing.
    const SoundSpeedProfile deep = ProfileOf({{0, 1500}, {50000, 1600}});
    // 100001 points in 0.5 m steps, and one more above the jump.
    const SoundSpeedProfile jump = ProfileOf({{0, 1500}, {25000, 1550}, {25000, 1560}, {50000, 1600}});
    // 10001 rows at 1e-4 pixels per metre reach 10000 / 1e-4 = 1e8 m, where 0.5 m steps would take
    // 200 million points.
    const SoundSpeedProfile farTooDeep = ProfileOf({{0, 1500}, {1e8, 1600}});
    SoundSpeedProfile steep;
    // The speed swings between 1500 and 1e7 m/s at every metre, so here it is the tolerance and
    // not the depth that asks for too many points.
    for (int i = 0; i < 100; ++i) {
        static_cast<void>(steep.Append(i, i % 2 == 0 ? 1500 : 1e7));
    }
    // Once 26 million points (a file of 1 GB).
    const SoundSpeedProfile fast = ProfileOf({{0, 1500}, {100, 1e13}});
    const struct {
        const char* name;
        const SoundSpeedProfile* profile;
        double depthScale;
        int height;
        bool coarser;
    } cases[] = {
        {"0.5 m to the most points", &deep, 1, 50001, false},
        {"a step past the most points", &deep, 1, 50002, true},
        {"a jump past the most points", &jump, 1, 50001, true},
        {"far too deep", &farTooDeep, 1e-4, 10001, true},
        {"steep changes", &steep, 1, 557, true},
        {"a speed of 1e13 m/s", &fast, 1, 557, true},
    };
    for (const auto& c : cases) {
        EngineSettings settings = MunkExampleSettings();
        settings.DepthScale = c.depthScale;
        settings.SourceDepth = 0;
        const BellhopEnvironment environment = Made(settings, *c.profile, c.height);
        const std::vector<ProfilePoint>& points = environment.Profile;
        EXPECT_LE(points.size(), kBellhopMostProfilePoints) << c.name;
        if (c.coarser) {
            // The spacing may grow only as far as the limit demands. The integer arithmetic gives
            // 100001 * 98 / 100 = 98000, so a coarsened profile must still use more than 98
            // percent of the points allowed.
            EXPECT_GT(points.size(), kBellhopMostProfilePoints * 98 / 100) << c.name;
            EXPECT_GT(environment.ProfileSpacing, kBellhopProfileSpacing) << c.name;
        } else {
            EXPECT_EQ(points.size(), kBellhopMostProfilePoints) << c.name;
            EXPECT_EQ(environment.ProfileSpacing, kBellhopProfileSpacing) << c.name;
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            ASSERT_GT(points[i].Depth, points[i - 1].Depth) << c.name;
            if (SpeedChangesBelow(*c.profile, points[i - 1].Depth)) {
                // The slack is relative to the spacing, which in the deepest case is about 1000 m
                // instead of 0.5 m.
                ASSERT_LE(points[i].Depth - points[i - 1].Depth, environment.ProfileSpacing * (1 + 1e-9)) << c.name;
            }
        }
    }
}

// With Smooth SSP off only the profile's own points are written, and the
// bottom.
TEST(BellhopEnvironment, LinearProfileIsTheProfilesOwnPoints)
{
    EngineSettings settings = MunkExampleSettings();
    settings.SmoothSSP = 0;
    const SoundSpeedProfile profile = MunkExampleProfile();
    const Written written = Write(settings, profile);
    std::string expected;
    for (const SSPPoint& point : profile) {
        std::ostringstream line;
        // A stream's default of six significant digits is enough for these values, 1548.52 being
        // the longest kind, so the lines match the file's without setting a precision.
        line << point.Depth << ' ' << point.Speed << " /\n";
        expected += line.str();
    }
    // The last point of the profile is at 5500 m, and its 1560.39 m/s is held to the bottom at
    // 5560 m. The expected text runs from the mesh line to the bottom option, so an extra point
    // anywhere would break the match.
    expected += "5560 1560.39 /\n'A' 0 ! bottom";
    EXPECT_THAT(written.Text, HasSubstr(" ! NMESH SIGMA Z (m)\n" + expected));
    // A spacing of 0 marks a profile that was not sampled, so no warning can speak of its steps.
    EXPECT_EQ(written.Environment.ProfileSpacing, 0);
}

TEST(BellhopEnvironment, WarnsOfWhatBellhopHasNoCounterpartOfAndOfLongProfiles)
{
    const SoundSpeedProfile constant = ProfileOf({{0, 1500}});
    // 1000 m in 0.5 m steps: 2001 points down to 1000 m, 2002 to 1001 m.
    const SoundSpeedProfile kilometre = ProfileOf({{0, 1500}, {1000, 1510}});
    // With 50002 rows the steps become 0.505 m: 50000 / 0.505 rounds up to 99010 steps, which with
    // the surface and the bottom at 50001 m makes the 99012 points the warning names.
    const SoundSpeedProfile deep = ProfileOf({{0, 1500}, {50000, 1600}});
    const SoundSpeedProfile fast = ProfileOf({{0, 1500}, {100, 1e13}});
    const struct {
        const char* name;
        void (*change)(EngineSettings&);
        const SoundSpeedProfile* profile;
        int height;
        // Parts of the warnings in the order they must come; an empty list means that there must
        // be none.
        std::vector<std::string> warnings;
    } cases[] = {
        {"defaults", [](EngineSettings&) {}, &constant, 557, {}},
        {"interference", [](EngineSettings& s) { s.Frequency = 50; }, &constant, 557,
            {"Frequency is 50 Hz, and the environment is BELLHOP's incoherent loss at 50 Hz: not the picture's interference field"}},
        {"split limit", [](EngineSettings& s) { s.SplitLimit = 4; }, &constant, 557, {"Split limit is 4, but BELLHOP splits no beams."}},
        {"display step", [](EngineSettings& s) { s.DisplayStep = 2.5; }, &constant, 557, {"Display step is 2.5 px, which has no counterpart in BELLHOP."}},
        {"finer display step", [](EngineSettings& s) { s.DisplayStep = 0.5; }, &constant, 557, {"Display step is 0.5 px"}},
        {"line method", [](EngineSettings& s) { s.OldMethod = 1; }, &constant, 557, {"Old method is on, and the line method (with Scatter and Nice pixels)"}},
        {"all of them",
            [](EngineSettings& s) {
                s.Frequency = 50;
                s.SplitLimit = 4;
                s.DisplayStep = 2.5;
                s.OldMethod = 1;
            },
            &constant, 557, {"Frequency is 50 Hz", "Split limit is 4", "Display step is 2.5 px", "Old method is on"}},
        {"2001 points", [](EngineSettings&) {}, &kilometre, 1001, {}},
        {"2002 points", [](EngineSettings&) {}, &kilometre, 1002,
            {"the profile has 2002 points, and the Acoustics Toolbox's BELLHOP reads at most 2001 (MaxSSP): it needs a build that reads more (bellhopcxx reads 100001), or "
             "\"Smooth SSP\" off."}},
        {"2002 points without Smooth SSP", [](EngineSettings& s) { s.SmoothSSP = 0; }, &kilometre, 1002, {}},
        {"coarser than 0.5 m", [](EngineSettings&) {}, &deep, 50002,
            {"the smoothed profile is written every 0.505 m or finer, not every 0.5 m, to stay within 100001 points", "the profile has 99012 points"}},
        {"a speed of 1e13 m/s", [](EngineSettings&) {}, &fast, 557, {"the smoothed profile is written every ", "the profile has 99927 points"}},
    };
    for (const auto& c : cases) {
        EngineSettings settings = DefaultSettings();
        settings.DepthScale = 1;
        settings.SourceDepth = 0;
        // The case's change comes after the common settings so that it wins, and the same settings
        // then go to both the environment and its warnings, which have to describe one run.
        c.change(settings);
        const std::vector<std::string> warnings = BellhopEnvironmentWarnings(settings, Made(settings, *c.profile, c.height));
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << c.name << ": " << ::testing::PrintToString(warnings);
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_THAT(warnings[i], HasSubstr(c.warnings[i])) << c.name;
        }
    }
}

// A refusal must give a failed status and a message that names the cause. The limit on the source
// depth is tried from both sides.
TEST(BellhopEnvironment, RefusesWhatBellhopCannotTake)
{
    const SoundSpeedProfile profile = ProfileOf({{0, 1500}});
    const struct {
        const char* name;
        void (*change)(EngineSettings&);
        const char* message;
    } cases[] = {
        {"source below the picture", [](EngineSettings& s) { s.SourceDepth = 557; }, "The source at 557 m is not within the picture, which reaches 556 m deep."},
        {"no fan", [](EngineSettings& s) { s.DeltaAngle = 0; }, "delta angle above 0"},
    };
    for (const auto& c : cases) {
        EngineSettings settings = DefaultSettings();
        c.change(settings);
        BellhopEnvironment environment;
        const Status status = MakeBellhopEnvironment(settings, profile, 592, 557, "t", environment);
        EXPECT_FALSE(status.IsOk()) << c.name;
        EXPECT_THAT(status.Message(), HasSubstr(c.message)) << c.name;
    }
    BellhopEnvironment environment;
    // A speed below 0 anywhere in the profile is refused, here at its second point.
    EXPECT_FALSE(MakeBellhopEnvironment(DefaultSettings(), ProfileOf({{0, 1500}, {100, -5}}), 592, 557, "t", environment).IsOk());
    // The default source is at 120 m. 121 rows reach 120 m, and a source on the lowest row is
    // accepted; 120 rows reach only 119 m, and it is refused.
    EXPECT_TRUE(MakeBellhopEnvironment(DefaultSettings(), profile, 592, 121, "t", environment).IsOk());
    EXPECT_FALSE(MakeBellhopEnvironment(DefaultSettings(), profile, 592, 120, "t", environment).IsOk());
}

TEST(BellhopEnvironment, FanOfAWholeNumberOfStepsAndOfOneBeam)
{
    EngineSettings settings = DefaultSettings();
    settings.AngleRange = 20;
    settings.DeltaAngle = 0.3;
    BellhopEnvironment environment;
    ASSERT_TRUE(MakeBellhopEnvironment(settings, ProfileOf({{0, 1500}}), 592, 557, "t", environment).IsOk());
    // The fan starts at -20 degrees and takes whole steps only: 40 / 0.3 is 133.3, so 133 steps
    // and 134 beams, the last at -20 + 133 * 0.3 = 19.9 degrees. It is not stretched to end at 20.
    EXPECT_EQ(environment.BeamCount, 134);
    EXPECT_NEAR(environment.LastAngle, 19.9, 1e-9);
    settings.AngleRange = 0;
    ASSERT_TRUE(MakeBellhopEnvironment(settings, ProfileOf({{0, 1500}}), 592, 557, "t", environment).IsOk());
    // A range of 0 leaves a single beam, although the step is still 0.3.
    EXPECT_EQ(environment.BeamCount, 1);
}

// The floor's settings, as a run copies them: a flat floor at depth over a
// half-space of 1700 m/s, 1.5 g/cm3 and 0.5 dB per wavelength.
EngineSettings FloorSettings(double depth)
{
    EngineSettings settings = DefaultSettings();
    settings.SourceDepth = 50;
    settings.BottomDepth = depth;
    settings.BottomSpeed = 1700;
    settings.BottomDensity = 1.5;
    settings.BottomAttenuation = 0.5;
    return settings;
}

// Like Write, but through the overload that takes a bathymetry; an empty list leaves the flat
// floor of the settings. The speed stays at 1490 m/s from 40 m down, so a profile extended to a
// deeper floor must end with that value.
Written WriteWithFloor(const EngineSettings& settings, const std::vector<BathymetryPoint>& points, int width = 592, int height = 557)
{
    Written written;
    const Status status = MakeBellhopEnvironment(settings, ProfileOf({{0, 1500}, {40, 1490}}), points, width, height, "floor", written.Environment);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    std::ostringstream out;
    WriteBellhopEnvironment(out, written.Environment);
    written.Text = out.str();
    return written;
}

// The numbers of the bottom option's line and of the half-space line after it.
struct WrittenBottom {
    std::string Option;
    std::vector<double> HalfSpace;
    double ProfileBottom = 0;
};

WrittenBottom BottomOf(const std::string& text)
{
    const std::vector<ProfilePoint> profile = WrittenProfile(text);
    // The surface options start with 'C', so the first line starting with an apostrophe and an A
    // is the bottom option, with or without the asterisk. Adding 1 steps over the line break. If
    // nothing is found, npos + 1 wraps to 0 and the title is read as the option, which fails the
    // comparison.
    const std::size_t line = text.find("\n'A");
    ParsedEnvironment rest(text.substr(line + 1));
    WrittenBottom bottom;
    bottom.Option = rest.Text();
    bottom.HalfSpace = rest.Numbers(6);
    bottom.ProfileBottom = profile.empty() ? 0 : profile.back().Depth;
    return bottom;
}

// The half-space starts at the deepest point of the floor, and the profile has to end there too.
// The asterisk in the option tells BELLHOP to read a bathymetry file. Where points are given they
// replace the flat floor: with a floor of 2000 m and points of 120 and 90 m, the deepest is 120 m.
TEST(BellhopEnvironment, FloorIsTheHalfSpaceBelowTheProfileThatReachesIt)
{
    const struct {
        const char* name;
        double depth;
        std::vector<BathymetryPoint> points;
        const char* option;
        double deepest;
        // One metre below the deeper of picture and floor: 556 + 1 = 557 for a floor at 100 m, and
        // 800 + 1 = 801 for one at 800 m.
        double boxDepth;
    } cases[] = {
        // The picture reaches 556 m: the box stays a row below it.
        {"flat floor in the picture", 100, {}, "A", 100, 557},
        // A floor below the picture: the profile and the box reach it.
        {"flat floor below the picture", 800, {}, "A", 800, 801},
        {"bathymetry", 0, {{0, 100}, {3000, 650}, {6000, 300}}, "A*", 650, 651},
        {"bathymetry replacing a flat floor", 2000, {{0, 120}, {9000, 90}}, "A*", 120, 557},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Written written = WriteWithFloor(FloorSettings(c.depth), c.points);
        const WrittenBottom bottom = BottomOf(written.Text);
        EXPECT_EQ(bottom.Option, c.option);
        // The six numbers are depth, compressional speed, shear speed, density and the
        // attenuations of the two waves. Both shear values are 0, as the settings describe a fluid
        // floor.
        EXPECT_EQ(bottom.HalfSpace, (std::vector<double>{c.deepest, 1700, 0, 1.5, 0.5, 0}));
        EXPECT_EQ(bottom.ProfileBottom, c.deepest);
        EXPECT_EQ(written.Environment.Profile.back().Speed, 1490);
        EXPECT_EQ(written.Environment.BoxDepth, c.boxDepth);
        EXPECT_EQ(written.Environment.Bathymetry.size(), c.points.size());
        // Receivers at the picture's pixels, whatever the floor.
        EXPECT_EQ(written.Environment.ReceiverDepths.size(), 557u);
        EXPECT_EQ(written.Environment.ReceiverRanges.size(), 592u);
    }
}

TEST(BellhopEnvironment, BathymetryIsWrittenToReadBackExactly)
{
    // Values such as 0.1 + 0.2 need 17 digits to read back unchanged, and dividing a range by 1000
    // and multiplying it again may miss the original by a rounding error. The writer has to choose
    // digits that survive both.
    const std::vector<BathymetryPoint> points{{0, 100}, {5910, 333.3}, {12345.678, 0.1 + 0.2}, {0.1 + 0.7, 250}, {1e-7 + 1, 400}, {98765432.1, 12}};
    std::vector<BathymetryPoint> sorted = points;
    // BELLHOP needs increasing ranges, and the list above is out of order.
    std::sort(sorted.begin(), sorted.end(), [](const BathymetryPoint& a, const BathymetryPoint& b) { return a.Range < b.Range; });
    const Written written = WriteWithFloor(FloorSettings(0), sorted);
    std::ostringstream out;
    WriteBellhopBathymetry(out, written.Environment);
    // 'L' asks for straight lines between the points; the number of points follows, then a line
    // for each with the range in kilometres and the depth in metres.
    EXPECT_EQ(out.str().substr(0, 12), "'L'\n6\n0 100\n");
    EXPECT_THAT(out.str(), HasSubstr("\n5.91 333.3\n12.345678 0.30000000000000004\n"));
    // BELLHOP's reading, kilometres times 1000, gives back every range.
    ParsedEnvironment file(out.str());
    EXPECT_EQ(file.Text(), "L");
    EXPECT_EQ(file.Number(), 6);
    for (const BathymetryPoint& point : sorted) {
        const std::vector<double> read = file.Numbers(2);
        EXPECT_EQ(read[0] * 1000, point.Range) << point.Range;
        EXPECT_EQ(read[1], point.Depth);
    }
}

// The extension .env is replaced, and a name without it gets .bty appended.
TEST(BellhopEnvironment, BathymetryFileIsNamedBesideTheEnvironment)
{
    EXPECT_EQ(BellhopBathymetryPath("runs/scene.env"), "runs/scene.bty");
    EXPECT_EQ(BellhopBathymetryPath("scene"), "scene.bty");
    // BELLHOP appends ".env" to the name it is given, in small letters.
    EXPECT_EQ(BellhopBathymetryPath("SCENE.ENV"), "SCENE.ENV.bty");
}

// The file has room for one frequency. The absorption frequency takes it if set, then the
// interference frequency, and 1000 Hz is left when neither is. The fourth letter T switches
// Thorp's absorption on. The case at 250 Hz tells a frequency that was passed on from the 1000 Hz
// that would stand there anyway.
TEST(BellhopEnvironment, AbsorptionIsThorpsAtTheFilesFrequency)
{
    const struct {
        const char* name;
        double frequency;
        double absorption;
        bool surfaceBounce;
        const char* options;
        double fileFrequency;
        // An empty text means that no warning at all is expected.
        const char* warning;
    } cases[] = {
        {"absorption alone", 0, 1000, true, "CVWT", 1000, ""},
        {"under a surface half-space", 0, 250, false, "CAWT", 250, ""},
        {"with interference too", 50, 1000, true, "CVWT", 1000,
            "Frequency is 50 Hz and Absorption frequency 1000 Hz, and the environment is BELLHOP's incoherent loss at 1000 Hz, the one frequency of the file, at which its Thorp "
            "absorption is taken: not the picture's interference field"},
        {"interference alone", 50, 0, true, "CVW", 50, "Frequency is 50 Hz, and the environment is BELLHOP's incoherent loss at 50 Hz: not the picture's interference field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings = DefaultSettings();
        settings.Frequency = c.frequency;
        settings.AbsorptionFrequency = c.absorption;
        settings.SurfaceBounce = c.surfaceBounce ? 1 : 0;
        const Written written = Write(settings, ProfileOf({{0, 1500}}));
        ParsedEnvironment file(written.Text);
        file.Text();
        EXPECT_EQ(file.Number(), c.fileFrequency);
        file.Number();
        EXPECT_EQ(file.Text(), c.options);
        const std::vector<std::string> warnings = BellhopEnvironmentWarnings(settings, written.Environment);
        if (*c.warning == '\0') {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_THAT(warnings[0], HasSubstr(c.warning));
        }
    }
}

// A floor at 100 m leaves the rows from 101 to 556 m below it, which earns the warning. A floor at
// 556 m, just as deep as the picture, must not.
TEST(BellhopEnvironment, WarnsOfReceiversBelowTheFloor)
{
    EngineSettings settings = FloorSettings(100);
    std::vector<std::string> warnings = BellhopEnvironmentWarnings(settings, WriteWithFloor(settings, {}).Environment);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
        "the picture reaches 556 m deep, below the deepest floor at 100 m: BELLHOP moves the receivers below it up to it, so its rows there repeat the loss at the floor, where "
        "the picture has none.");
    settings = FloorSettings(556);
    EXPECT_TRUE(BellhopEnvironmentWarnings(settings, WriteWithFloor(settings, {}).Environment).empty());
}

// The source is compared with the floor at range 0, not with its deepest point: at 50 m it is
// refused over a floor of 30 m there, although the floor falls to 200 m. With the floor at the
// surface the source lies below it as well, but the message expected is the one about the floor.
TEST(BellhopEnvironment, RefusesAFloorBellhopCannotTake)
{
    const struct {
        const char* name;
        void (*change)(EngineSettings&);
        std::vector<BathymetryPoint> points;
        const char* message;
    } cases[] = {
        {"source below the floor", [](EngineSettings& s) { s.SourceDepth = 150; }, {}, "The source at 150 m is below the floor, which lies at 100 m there."},
        {"source below the floor at range 0", [](EngineSettings&) {}, {{0, 30}, {1000, 200}}, "The source at 50 m is below the floor, which lies at 30 m there."},
        {"floor at the surface", [](EngineSettings&) {}, {{0, 0}, {1000, 0}}, "The floor lies at 0 m everywhere"},
        {"bottom speed 0", [](EngineSettings& s) { s.BottomSpeed = 0; }, {}, "a bottom speed and a bottom density above 0"},
        {"negative attenuation", [](EngineSettings& s) { s.BottomAttenuation = -1; }, {}, "a bottom attenuation of 0 or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings = FloorSettings(100);
        c.change(settings);
        BellhopEnvironment environment;
        // A mark to show that a refusal leaves the caller's environment as it was: the title "t"
        // passed in must not have replaced it.
        environment.Title = "kept";
        const Status status = MakeBellhopEnvironment(settings, ProfileOf({{0, 1500}}), c.points, 592, 557, "t", environment);
        ASSERT_FALSE(status.IsOk());
        EXPECT_THAT(status.Message(), HasSubstr(c.message));
        EXPECT_EQ(environment.Title, "kept");
    }
}

} // namespace
} // namespace varnok

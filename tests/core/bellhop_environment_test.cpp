#include "files/bellhop_environment.h"

#include "files/fortran_list_input.h"
#include "params/param_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    explicit ParsedEnvironment(const std::string& text)
        : in_(text)
        , input_(in_)
    {
    }

    std::string Text()
    {
        FortranListInput::Items items(1);
        EXPECT_TRUE(input_.Read(items));
        return items[0].value_or("");
    }
    std::vector<double> Numbers(std::size_t count)
    {
        FortranListInput::Items items(count);
        EXPECT_TRUE(input_.Read(items));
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
    if (file.Text()[1] == 'A') {
        file.Numbers(6);
    }
    const double bottom = file.Numbers(3)[2];
    std::vector<ProfilePoint> points;
    for (;;) {
        const std::vector<double> point = file.Numbers(2);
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

struct Written {
    BellhopEnvironment Environment;
    std::string Text;
};

Written Write(const EngineSettings& settings, const SoundSpeedProfile& profile, int width = 592, int height = 557)
{
    Written written;
    const Status status = MakeBellhopEnvironment(settings, profile, width, height, "Varnok 'scene'", written.Environment);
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
    const double bottom = 556 / settings.DepthScale;
    EXPECT_EQ(file.Numbers(3), (std::vector<double>{0, 0, bottom}));
    std::vector<double> point = file.Numbers(2);
    EXPECT_EQ(point, (std::vector<double>{0, 1550}));
    point = file.Numbers(2);
    EXPECT_EQ(point, (std::vector<double>{bottom, 1550}));
    EXPECT_EQ(file.Text(), "A");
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
        EXPECT_NEAR(ranges[static_cast<std::size_t>(x)] * 1000, x / settings.DistanceScale, 1e-9) << x;
    }
    EXPECT_EQ(ranges[0], 0);
    EXPECT_EQ(ranges[591], 5.91);
    EXPECT_EQ(file.Text(), "IG");
    EXPECT_EQ(file.Number(), 1601);
    EXPECT_EQ(file.Numbers(2), (std::vector<double>{-80, 80}));
    EXPECT_EQ(file.Numbers(3), (std::vector<double>{0, 557, 5.92}));
}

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
            settings.DepthScale = 0.1;
            const Written written = Write(settings, *profile);
            const std::vector<ProfilePoint> points = WrittenProfile(written.Text);
            ASSERT_GE(points.size(), 2u);
            EXPECT_EQ(points.front().Depth, 0);
            EXPECT_EQ(points.back().Depth, 5560);
            double worst = 0;
            for (std::size_t i = 1; i < points.size(); ++i) {
                ASSERT_GT(points[i].Depth, points[i - 1].Depth);
                EXPECT_EQ(points[i].Speed, SoundSpeedAt(*profile, smooth, points[i].Depth));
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
                EXPECT_LE(points.size(), 14u);
            }
        }
    }
}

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
    EXPECT_FALSE(MakeBellhopEnvironment(DefaultSettings(), ProfileOf({{0, 1500}, {100, -5}}), 592, 557, "t", environment).IsOk());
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
    EXPECT_EQ(environment.BeamCount, 134);
    EXPECT_NEAR(environment.LastAngle, 19.9, 1e-9);
    settings.AngleRange = 0;
    ASSERT_TRUE(MakeBellhopEnvironment(settings, ProfileOf({{0, 1500}}), 592, 557, "t", environment).IsOk());
    EXPECT_EQ(environment.BeamCount, 1);
}

} // namespace
} // namespace varnok

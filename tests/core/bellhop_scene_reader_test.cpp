/*
 * Exercises the reader that turns a BELLHOP environment file into settings, a sound speed profile,
 * floor points and a picture size, and checks that bad input is refused whole. Most cases start
 * from a small valid scene held as text, change one or two of its records, and pass it through an
 * in-memory read whose bathymetry comes from a string instead of the disk. The reference scenes
 * are read from data files instead, and their pixel positions are compared with the axes of
 * BELLHOP's own loss tables. Two tests go the other way round: they write an environment from
 * engine settings, read it back and expect the same values.
 */
#include "files/bellhop_scene_reader.h"

#include "files/bathymetry_file.h"
#include "files/bellhop_environment.h"
#include "platform/shortest_number.h"
#include "support/file_contents.h"
#include "support/loss_table_axes.h"
#include "support/recording_message_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<double, double>>;

// Adjacent string literals are joined when compiled, so the macro must expand to a quoted string.
// The closing slash is needed because the tests append the file name directly.
const std::string kData = VARNOK_TEST_DATA_DIR "/bellhop/";

// The last value the scene gives each parameter.
std::map<ParamId, double> SettingsOf(const BellhopScene& scene)
{
    std::map<ParamId, double> settings;
    for (const SceneSetting& setting : scene.Settings) {
        // Assignment lets a later setting replace an earlier one with the same id. Comparing the
        // whole map therefore also catches a parameter that is missing or one too many, but not
        // one given twice.
        settings[setting.Id] = setting.Value;
    }
    return settings;
}

// Gives plain (range, depth) pairs, which compare with == and can be written as literals in the
// expectations. The order of the points is kept, so a reordered floor fails the comparison too.
Pairs PairsOf(const std::vector<BathymetryPoint>& points)
{
    Pairs pairs;
    for (const BathymetryPoint& point : points) {
        pairs.emplace_back(point.Range, point.Depth);
    }
    return pairs;
}

// The same for a profile, but with depth first and speed second: {150, 1495} is 1495 m/s at 150 m.
Pairs PairsOf(const std::vector<ProfilePoint>& points)
{
    Pairs pairs;
    for (const ProfilePoint& point : points) {
        pairs.emplace_back(point.Depth, point.Speed);
    }
    return pairs;
}

// Carries the status and the scene together, so that a test can look at the scene after a failed
// read as well as after a good one.
struct Read {
    Status Result = Status::Ok();
    BellhopScene Scene;
};

// The text read as scene.env, with bathymetry as the .bty beside it.
Read ReadText(const std::string& text, const std::optional<std::string>& bathymetry = std::nullopt, const PictureLimits& limits = {})
{
    Read read;
    // A marker put in before the read. A refused file must leave exactly this one note in place,
    // and a file read without remarks must end with no notes, so a successful read has to replace
    // the old list and not add to it.
    read.Scene.Notes.push_back("untouched");
    std::istringstream in(text);
    // Stands in for opening the .bty file. It captures by reference, which is fine because it is
    // used only while ReadBellhopScene runs and the bathymetry outlives that call.
    const BathymetryOpener opener = [&](MessageSink& notes, Bathymetry& floor) {
        // No bathymetry means that the file is missing, which differs from an empty string: that
        // would be opened and parsed as a file without content. Any scene that asks for a .bty
        // without a text given here gets this error.
        if (!bathymetry) {
            return Status::Error("Could not open the bathymetry file scene.bty: No such file or directory.");
        }
        std::istringstream bty(*bathymetry);
        return ReadBathymetry(bty, BathymetryFormat::Bellhop, "scene.bty", notes, floor);
    };
    read.Result = ReadBellhopScene(in, "scene.env", opener, limits, read.Scene);
    return read;
}

// A complete scene, as a template for the cases: each line a list-directed
// record of BELLHOP's.
struct SceneLines {
    // With the defaults the records fall on fixed lines, which the expected messages rely on:
    // title 1, frequency 2, media 3, options 4, mesh 5, profile 6 and 7, bottom 8, half-space 9,
    // sources 10 and 11, depths 12 and 13, ranges 14 and 15, run type 16, fan 17 and 18, box 19.
    // Adding a line to a default shifts all the numbers after it.
    std::string Title = "'t'";
    std::string Frequency = "100";
    std::string Media = "1";
    std::string Options = "'CVW'";
    // Holds the records that some options require straight after the options line, such as the top
    // half-space of 'A' or the water properties of 'F'. Empty by default, so it takes up no line.
    std::string Extra = "";
    // The last number is the depth of the water, 100 m. The profile has to reach it, so a case
    // that changes one usually has to change the other.
    std::string Mesh = "0 0 100";
    std::string Profile = "0 1500 /\n100 1500 /";
    std::string Bottom = "'A' 0";
    // Depth, compressional speed, shear speed, density and attenuation, in that order. The slash
    // ends a list-directed record early and leaves the values after it unset.
    std::string HalfSpace = "100 1600 0 1.8 0.8 /";
    std::string Sources = "1\n25 /";
    // A count, then the values. Two values for a larger count are the first and the last: 101
    // depths from 0 to 100 m lie 1 m apart. Ranges and beam angles work the same way, with ranges
    // in km.
    std::string Depths = "101\n0 100 /";
    std::string Ranges = "1001\n0 10 /";
    std::string RunType = "'IG'";
    std::string Fan = "3201\n-80 80 /";
    std::string Box = "0 150 10.1";

    // Joins the records in the order of this list, which is the order in which the file must hold
    // them. An empty member is skipped altogether and leaves no blank line, so the line numbers
    // after it move up by one; that is how a case removes a record.
    std::string Text() const
    {
        std::string text;
        for (const std::string* line : {&Title, &Frequency, &Media, &Options, &Extra, &Mesh, &Profile, &Bottom, &HalfSpace, &Sources, &Depths, &Ranges, &RunType, &Fan, &Box}) {
            if (!line->empty()) {
                text += *line + "\n";
            }
        }
        return text;
    }
};

TEST(BellhopSceneReader, ReadsTheReferenceScenesWithAPixelAtEveryReceiver)
{
    // The sizes follow from the scales. For pekeris, 1001 columns at 0.1 px/m reach 1000 / 0.1 =
    // 10000 m, and 101 rows at 1 px/m reach 100 m. For downslope, 201 rows at 0.5 px/m reach 200 /
    // 0.5 = 400 m, the deepest point of its floor.
    const struct {
        const char* name;
        double distanceScale;
        double depthScale;
        int width;
        int height;
        // Every how many receivers along the range and along the depth
        // BELLHOP's table holds one.
        int rangeStep;
        int depthStep;
        double source;
        double deltaAngle;
        double floorDepth;
        double speed;
        double density;
        double attenuation;
        double absorption;
        std::size_t profilePoints;
        Pairs floorPoints;
    } cases[] = {
        {"pekeris", 0.1, 1, 1001, 101, 2, 2, 25, 0.05, 100, 1600, 1.8, 0.8, 0, 2, {}},
        {"downslope", 0.1, 0.5, 1001, 201, 2, 4, 50, 0.05, 400, 1700, 1.5, 0.5, 0, 2, {{0, 100}, {10000, 400}}},
        {"munk_floor", 0.01, 0.1, 1001, 501, 4, 5, 1000, 0.1, 5000, 1600, 1.8, 0.8, 0, 51, {}},
        {"munk_floor_thorp", 0.01, 0.1, 1001, 501, 4, 5, 1000, 0.1, 5000, 1600, 1.8, 0.8, 1000, 51, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BellhopScene scene;
        const Status read = ReadBellhopSceneFile(kData + c.name + ".env", {}, scene);
        ASSERT_TRUE(read.IsOk()) << read.Message();
        EXPECT_THAT(scene.Notes, IsEmpty());
        // The full set of parameters a scene gives, compared with exact equality. A parameter that
        // the reader newly sets has to be added here and in the round trip test.
        const std::map<ParamId, double> expected{{ParamId::DistanceScale, c.distanceScale}, {ParamId::DepthScale, c.depthScale}, {ParamId::SourceDepth, c.source},
            {ParamId::AngleRange, 80}, {ParamId::DeltaAngle, c.deltaAngle}, {ParamId::BottomDepth, c.floorDepth}, {ParamId::BottomSpeed, c.speed},
            {ParamId::BottomDensity, c.density}, {ParamId::BottomAttenuation, c.attenuation}, {ParamId::AbsorptionFrequency, c.absorption}, {ParamId::Frequency, 0},
            {ParamId::SmoothSSP, 0}, {ParamId::SurfaceBounce, 1}, {ParamId::PressureReleaseSurface, 1}};
        EXPECT_EQ(SettingsOf(scene), expected);
        EXPECT_EQ(scene.PictureWidth, c.width);
        EXPECT_EQ(scene.PictureHeight, c.height);
        EXPECT_TRUE(scene.ReceiversArePixels);
        EXPECT_EQ(scene.Profile.size(), c.profilePoints);
        EXPECT_EQ(PairsOf(scene.FloorPoints), c.floorPoints);

        // The loss table's cells, x / Distance scale and y / Depth scale as
        // --tl writes them, are where BELLHOP computed its loss.
        const LossTableAxes bellhop = AxesOfLossTable(ReadFile(kData + c.name + ".csv"));
        // Checked before the loops so that a table of another size fails here and is not indexed
        // wrongly. For pekeris, (1001 - 1) / 2 + 1 = 501 ranges are expected.
        ASSERT_EQ(bellhop.Ranges.size(), static_cast<std::size_t>((c.width - 1) / c.rangeStep + 1));
        ASSERT_EQ(bellhop.Depths.size(), static_cast<std::size_t>((c.height - 1) / c.depthStep + 1));
        for (std::size_t i = 0; i < bellhop.Ranges.size(); ++i) {
            // Compared exactly, so the position has to be computed by the same division that
            // writes the table; multiplying by the inverse scale could differ in the last bit. In
            // pekeris the second range is 2 / 0.1 = 20 m. The assertion stops at the first
            // mismatch, so a wrong scale does not report hundreds of cells.
            ASSERT_EQ(static_cast<double>(i * c.rangeStep) / c.distanceScale, bellhop.Ranges[i]) << i;
        }
        for (std::size_t i = 0; i < bellhop.Depths.size(); ++i) {
            ASSERT_EQ(static_cast<double>(i * c.depthStep) / c.depthScale, bellhop.Depths[i]) << i;
        }
    }
}

TEST(BellhopSceneReader, AppliesTheSceneToTheParametersTheProfileAndTheFloor)
{
    BellhopScene scene;
    ASSERT_TRUE(ReadBellhopSceneFile(kData + "downslope.env", {}, scene).IsOk());
    ParamTable table;
    table.CreateParams('.');
    SoundSpeedProfile profile;
    // The profile and the floor start with one point each, so that the checks can tell replacing
    // from appending: two profile points must remain afterwards, not three.
    static_cast<void>(profile.Append(0, 1550));
    std::vector<BathymetryPoint> floor{{0, 20}};
    ASSERT_TRUE(ApplyBellhopScene(scene, table, profile, floor).IsOk());
    EXPECT_EQ(table[ParamId::SourceDepth].Value(), 50);
    EXPECT_EQ(table[ParamId::DepthScale].Value(), 0.5);
    EXPECT_EQ(table[ParamId::BottomSpeed].Value(), 1700);
    EXPECT_EQ(profile.Count, 2);
    EXPECT_EQ(PairsOf(floor), (Pairs{{0, 100}, {10000, 400}}));

    // A flat floor leaves no points of an earlier one.
    ASSERT_TRUE(ReadBellhopSceneFile(kData + "pekeris.env", {}, scene).IsOk());
    // The table, the profile and the floor are reused on purpose, still holding the sloping scene.
    // The scene object is reused as well, so the second read must also clear the floor points left
    // by the first.
    ASSERT_TRUE(ApplyBellhopScene(scene, table, profile, floor).IsOk());
    EXPECT_THAT(floor, IsEmpty());
    EXPECT_EQ(table[ParamId::BottomDepth].Value(), 100);
}

// Every way a file can be wrong is named with its line or its setting, and
// the scene is left as it was.
TEST(BellhopSceneReader, RefusesBadInputNamingTheLine)
{
    // Builds the text of a valid scene with one change applied. It takes a plain function pointer,
    // so the lambdas in the table may not capture anything. Each call starts from fresh defaults,
    // and no case can affect the next.
    const auto with = [](void (*change)(SceneLines&)) {
        SceneLines lines;
        change(lines);
        return lines.Text();
    };
    // Serves the last case, which cuts the text just before the beam count. The search for 3201
    // works because no earlier record of the default scene contains those digits.
    const std::string whole = SceneLines{}.Text();
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "scene.env: this is not an Acoustics Toolbox environment file (it has no title); nothing was read."},
        {"no frequency", "'t'\nfifty\n", "line 2 does not hold the frequency"},
        {"frequency 0", with([](SceneLines& l) { l.Frequency = "0.0"; }), "line 2 gives the frequency 0 Hz, and BELLHOP needs one above 0"},
        {"analytic profile", with([](SceneLines& l) { l.Options = "'AVW'"; }), "analytic ('A')"},
        {"garbage in the profile", with([](SceneLines& l) { l.Profile = "0 1500 /\n50 fast /\n100 1500 /"; }), "scene.env: line 7 does not hold a profile point"},
        {"profile cut short", "'t'\n100\n1\n'CVW'\n0 0 100\n0 1500 /\n", "the file ends before the profile reaches the depth of the water (100 m)"},
        {"speed 0 in the profile", with([](SceneLines& l) { l.Profile = "0 0 /\n100 1500 /"; }), "line 6: the speed 0 m/s of the profile is not above 0"},
        {"attenuation unit", with([](SceneLines& l) { l.Options = "'CVX'"; }), "the attenuation unit 'X'"},
        {"volume attenuation", with([](SceneLines& l) { l.Options = "'CVWZ'"; }), "the volume attenuation 'Z'"},
        {"top option", with([](SceneLines& l) { l.Options = "'CQW'"; }), "the top option 'Q'"},
        {"absorption above 1 MHz", with([](SceneLines& l) { l.Options = "'CVWT'", l.Frequency = "2e6"; }),
            "the frequency 2000000 Hz of its volume absorption is above the 1000000 Hz that Absorption frequency takes"},
        {"bottom option", with([](SceneLines& l) { l.Bottom = "'Z' 0"; }), "line 8: the bottom option 'Z' is not one of A, V, R, G, F or P"},
        {"bathymetry letter", with([](SceneLines& l) { l.Bottom = "'A+' 0"; }), "the bathymetry option '+'"},
        {"bottom speed 0", with([](SceneLines& l) { l.HalfSpace = "100 0 0 1.8 0.8 /"; }), "line 9: the bottom speed 0 m/s is not above 0"},
        {"bottom density below 0", with([](SceneLines& l) { l.HalfSpace = "100 1600 0 -1 0.8 /"; }), "line 9: the bottom density -1 g/cm3 is not above 0"},
        {"bottom density left out", with([](SceneLines& l) { l.HalfSpace = "100 1600 /"; }), "line 9 does not hold the bottom half-space"},
        {"negative attenuation", with([](SceneLines& l) { l.HalfSpace = "100 1600 0 1.8 -0.8 /"; }), "line 9: the bottom attenuation -0.8 is below 0"},
        {"attenuation not a number", with([](SceneLines& l) { l.HalfSpace = "100 1600 0 1.8 nan /"; }), "as numbers, but \"nan\""},
        {"no source count", with([](SceneLines& l) { l.Sources = "none"; }), "line 10 does not hold the number of source depths (NSD) as numbers"},
        {"zero sources", with([](SceneLines& l) { l.Sources = "0\n25 /"; }), "a whole number from 1 to 1000000, but 0"},
        {"too few receivers", with([](SceneLines& l) { l.Depths = "3\n0 /"; }), "line 13 does not hold the 3 receiver depths (m), or the first and the last of them, but 1 value"},
        {"a count of receivers they do not have", with([](SceneLines& l) { l.Ranges = "5\n0 1 2 /"; }),
            "not hold the 5 receiver ranges (km), or the first and the last of them, but 3 values"},
        {"a count too large", with([](SceneLines& l) { l.Ranges = "1e9\n0 10 /"; }), "the number of receiver ranges (NR), a whole number from 1 to 1000000"},
        {"receivers all at one depth", with([](SceneLines& l) { l.Depths = "3\n50 50 50 /"; }), "its 3 receiver depths are all at 50 m"},
        {"receivers above the surface", with([](SceneLines& l) { l.Depths = "2\n-5 -1 /"; }), "all its receiver depths are below 0 m"},
        {"run type", with([](SceneLines& l) { l.RunType = "'XG'"; }), "the run type 'X' is not one of"},
        {"a fractional beam count", with([](SceneLines& l) { l.Fan = "2.5\n-80 80 /"; }), "the number of beams (NBEAMS), a whole number"},
        {"one angle for many beams", with([](SceneLines& l) { l.Fan = "3\n5 5 5 /"; }), "its 3 beams are all launched at 5 degrees"},
        {"no box", with([](SceneLines& l) { l.Box = ""; }), "the file ends before the step and the box (STEP, ZBOX, RBOX)"},
        {"a box cut short", with([](SceneLines& l) { l.Box = "0 150"; }), "the file ends within the step and the box (STEP, ZBOX, RBOX), which starts on line 19"},
        {"no .bty beside it", with([](SceneLines& l) { l.Bottom = "'A*' 0"; }), "its bottom option reads the floor from a .bty file: Could not open the bathymetry file scene.bty"},
        {"UTF-16", "\xFF\xFE'\0t\0'\0", "it is UTF-16 text"},
        {"the whole file, cut at the fan", whole.substr(0, whole.find("3201")), "the file ends before the number of beams (NBEAMS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No bathymetry is passed, which the case with the bottom option 'A*' depends on: its
        // error is the one from the opener, wrapped in the reader's own words.
        const Read read = ReadText(c.text);
        ASSERT_FALSE(read.Result.IsOk());
        EXPECT_THAT(read.Result.Message(), HasSubstr(c.message));
        EXPECT_THAT(read.Result.Message(), HasSubstr("scene.env: "));
        // Required of every refusal, along with the file name, so a new error path in the reader
        // must use the same frame to pass.
        EXPECT_THAT(read.Result.Message(), HasSubstr("; nothing was read."));
        // The marker from ReadText is still the only note, so the failed read neither cleared the
        // notes nor added to them, even when it failed late in the file.
        EXPECT_EQ(read.Scene.Notes, std::vector<std::string>{"untouched"});
    }
}

TEST(BellhopSceneReader, RefusesABathymetryFileItCannotRead)
{
    SceneLines lines;
    // The star after the bottom letter is what makes the reader call the opener.
    lines.Bottom = "'A*' 0";
    // The second point repeats the range 0, and ranges must increase. The message then names both
    // files: the scene that asked for the floor, and the line within the .bty, which is counted
    // from that file's own start.
    const Read read = ReadText(lines.Text(), "'L'\n2\n0 100\n0 400\n");
    ASSERT_FALSE(read.Result.IsOk());
    EXPECT_THAT(read.Result.Message(), HasSubstr("scene.env: its bottom option reads the floor from a .bty file: scene.bty: line 4: the range 0 km is not greater"));
}

// What the program cannot take is read as near as it can be and named in a
// note, never left out without a word.
TEST(BellhopSceneReader, NamesWhatItCannotTakeAndHowItWasRead)
{
    const struct {
        const char* name;
        // May set several records when one option needs another. The broadband case, for one, adds
        // its frequency records to the end of Ranges, because Text() writes that member just
        // before the run type, where they belong.
        void (*change)(SceneLines&);
        // Empty when the scene is taken as it stands and no note may appear, as with Thorp
        // absorption or a rigid surface.
        std::string note;
        // Only the values the case is about; others are not checked. A fan from -20 to 30 degrees
        // with 101 beams has steps of 50 / 100 = 0.5 and is widened to 30 on both sides. A single
        // beam at 5 degrees becomes a range of 5 with a step of 10, which puts one beam at each
        // end. An attenuation of 0.05 dB per metre over a wavelength of 1600 / 100 = 16 m gives
        // 0.8.
        std::map<ParamId, double> settings;
    } cases[] = {
        {"elastic bottom", [](SceneLines& l) { l.HalfSpace = "100 1600 400 1.8 0.8 /"; }, "its bottom is elastic (a shear speed of 400 m/s)", {{ParamId::BottomSpeed, 1600}}},
        {"several sources", [](SceneLines& l) { l.Sources = "3\n10 50 90 /"; },
            "it has 3 sources, from 10 to 90 m, and the program traces one: the picture is of the first, at 10 m.", {{ParamId::SourceDepth, 10}}},
        {"a source below the water", [](SceneLines& l) { l.Sources = "1\n120 /"; }, "its source at 120 m is outside the water; it is moved to 100 m",
            {{ParamId::SourceDepth, 100}}},
        {"top half-space", [](SceneLines& l) { l.Options = "'CAW'", l.Extra = "0 340 0 0.0012 0 0 /"; }, "its top half-space (340 m/s, 0.001 g/cm3) is not taken",
            {{ParamId::SurfaceBounce, 0}, {ParamId::PressureReleaseSurface, 0}}},
        {"range-dependent profile", [](SceneLines& l) { l.Options = "'QVW'"; }, "its profile is range-dependent ('Q', in a separate .ssp file)", {{ParamId::SmoothSSP, 0}}},
        {"spline profile", [](SceneLines& l) { l.Options = "'SVW'"; }, "its profile is a cubic spline ('S')", {{ParamId::SmoothSSP, 1}}},
        {"several media", [](SceneLines& l) { l.Media = "2", l.Profile = "0 1500 /\n100 1500 /\n0 0 150\n100 1650 0 1.9 0.5 /\n150 1700 /"; },
            "it has 2 media, and BELLHOP and this program take one: only the first, the water down to 100 m", {{ParamId::BottomDepth, 100}}},
        {"ray-centred beams", [](SceneLines& l) { l.RunType = "'Ig'"; }, "its beams 'g' are ray-centred", {}},
        {"Gaussian beams", [](SceneLines& l) { l.RunType = "'IB'"; }, "its beams 'B' are Gaussian", {}},
        {"Cerveny beams", [](SceneLines& l) { l.RunType = "'IR'"; }, "its beams 'R' are Gaussian", {{ParamId::Frequency, 0}}},
        {"coherent run", [](SceneLines& l) { l.RunType = "'CG'"; }, "it is a coherent ('C') run, read as the incoherent loss (Frequency 0)", {{ParamId::Frequency, 0}}},
        {"semi-coherent run", [](SceneLines& l) { l.RunType = "'SG'"; }, "it is a semi-coherent ('S') run", {{ParamId::Frequency, 0}}},
        {"ray trace", [](SceneLines& l) { l.RunType = "'R'"; }, "its run type 'R' is not a loss run", {}},
        {"line source", [](SceneLines& l) { l.RunType = "'IG X'"; }, "its source is a line source ('X')", {}},
        {"unsymmetric fan", [](SceneLines& l) { l.Fan = "101\n-20 30 /"; }, "its fan from -20 to 30 degrees is not even about the horizontal",
            {{ParamId::AngleRange, 30}, {ParamId::DeltaAngle, 0.5}}},
        {"uneven fan", [](SceneLines& l) { l.Fan = "4\n-10 -1 1 10 /"; }, "its beam angles are not evenly spaced", {{ParamId::AngleRange, 10}}},
        {"BELLHOP's own count", [](SceneLines& l) { l.Fan = "0\n-60 60 /"; }, "it leaves the number of beams to BELLHOP (0)", {{ParamId::AngleRange, 60}}},
        {"one beam", [](SceneLines& l) { l.Fan = "1\n5 /"; }, "it launches one beam, at 5 degrees", {{ParamId::AngleRange, 5}, {ParamId::DeltaAngle, 10}}},
        {"Thorp", [](SceneLines& l) { l.Options = "'CVWT'"; }, "", {{ParamId::AbsorptionFrequency, 100}}},
        {"Francois-Garrison", [](SceneLines& l) { l.Options = "'CVWF'", l.Extra = "20 35 8 0"; }, "its volume absorption by Francois and Garrison ('F') is read as Thorp's",
            {{ParamId::AbsorptionFrequency, 100}}},
        {"biological attenuation", [](SceneLines& l) { l.Options = "'CVWB'", l.Extra = "1\n10 20 500 5 0.1"; }, "its biological attenuation ('B') is left out",
            {{ParamId::AbsorptionFrequency, 0}}},
        {"altimetry", [](SceneLines& l) { l.Options = "'CVW *'"; }, "its surface's shape ('*', the altimetry of an .ati file) is left out", {}},
        {"rigid surface", [](SceneLines& l) { l.Options = "'CRW'"; }, "", {{ParamId::SurfaceBounce, 1}, {ParamId::PressureReleaseSurface, 0}}},
        {"rigid bottom", [](SceneLines& l) { l.Bottom = "'R' 0", l.HalfSpace = ""; }, "its bottom is rigid ('R'), and the program's floor is a fluid half-space",
            {{ParamId::BottomSpeed, 20000}, {ParamId::BottomDensity, 100}, {ParamId::BottomAttenuation, 0}, {ParamId::BottomDepth, 100}}},
        {"grain size", [](SceneLines& l) { l.Bottom = "'G' 0", l.HalfSpace = "100 1.5"; }, "its bottom is given by a grain size ('G')", {{ParamId::BottomDepth, 100}}},
        {"box short of the receivers", [](SceneLines& l) { l.Box = "0 50 5"; }, "its beams end at its box, 50 m deep and 5 km long, before its last receivers", {}},
        {"broadband", [](SceneLines& l) { l.Options = "'CVW  B'", l.Ranges = "1001\n0 10 /\n3\n50 100 200 /"; }, "it is a broadband run of 3 frequencies", {}},
        {"attenuation in dB per metre", [](SceneLines& l) { l.Options = "'CVM'", l.HalfSpace = "100 1600 0 1.8 0.05 /"; },
            "its bottom attenuation, 0.05 dB per metre at 100 Hz and 1600 m/s, is 0.8 dB per wavelength.", {{ParamId::BottomAttenuation, 0.8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneLines lines;
        c.change(lines);
        const Read read = ReadText(lines.Text());
        ASSERT_TRUE(read.Result.IsOk()) << read.Result.Message();
        if (c.note.empty()) {
            EXPECT_THAT(read.Scene.Notes, IsEmpty());
        } else {
            // Exactly one note is allowed, so a change that sets off a second remark fails even if
            // the expected one is there. The size is asserted before the first note is read, and
            // the failure prints all of them.
            ASSERT_EQ(read.Scene.Notes.size(), 1u) << ::testing::PrintToString(read.Scene.Notes);
            EXPECT_THAT(read.Scene.Notes[0], HasSubstr("scene.env: " + c.note));
        }
        const std::map<ParamId, double> settings = SettingsOf(read.Scene);
        for (const auto& [id, value] : c.settings) {
            // Looked up first because at() throws for a missing key, which would hide the name of
            // the parameter.
            ASSERT_EQ(settings.count(id), 1u) << DefinitionOf(id).Name;
            // A small tolerance, since values such as 0.05 * 16 come out of floating-point
            // arithmetic.
            EXPECT_NEAR(settings.at(id), value, 1e-12) << DefinitionOf(id).Name;
        }
    }
}

TEST(BellhopSceneReader, ConvertsTheBottomAttenuationToDecibelsPerWavelength)
{
    // 1600 m/s at 100 Hz: a wavelength of 16 m.
    const struct {
        char unit;
        double given;
        // Worked out from the 16 m wavelength. Nepers per metre, 'N', become decibels with the
        // factor 8.6858896: 0.05 * 8.6858896 * 16 is about 6.949. For 'F' the value is per metre
        // and kHz, so 0.5 * 0.1 * 16 = 0.8 and the frequency cancels out. For 'Q' the given value
        // is a divisor, about 27.29 / 100 = 0.273, and 0 has to mean no attenuation, not a
        // division by zero.
        double perWavelength;
    } cases[] = {
        {'W', 0.8, 0.8},
        {'M', 0.05, 0.8},
        {'N', 0.05, 0.05 * 8.6858896 * 16},
        {'F', 0.5, 0.5 * 1.6},
        {'Q', 100, 8.6858896 * 3.14159265358979 / 100},
        {'Q', 0, 0},
        {'L', 0.01, 0.01 * 2 * 3.14159265358979 * 8.6858896},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.unit));
        SceneLines lines;
        // The first part is made a std::string so that + appends the letter; added to a bare
        // literal, a char would move the pointer instead.
        lines.Options = std::string("'CV") + c.unit + "'";
        lines.HalfSpace = "100 1600 0 1.8 " + ShortestNumberText(c.given) + " /";
        const Read read = ReadText(lines.Text());
        // The notes are not checked here, because a conversion may itself be reported in one, as
        // the attenuation in dB per metre is.
        ASSERT_TRUE(read.Result.IsOk()) << read.Result.Message();
        // Tight enough to fix the constant as well: the unrounded factor, 8.685889638, would shift
        // the 'N' result by about 3e-8 and fail. The reader has to use the same rounded 8.6858896.
        EXPECT_NEAR(SettingsOf(read.Scene).at(ParamId::BottomAttenuation), c.perWavelength, 1e-9);
    }
}

TEST(BellhopSceneReader, MakesThePictureOfTheReceivers)
{
    const struct {
        const char* name;
        // The count and values of the receiver depths in metres, in the form of
        // SceneLines::Depths; the ranges below are in km.
        std::string depths;
        std::string ranges;
        // Empty braces keep the default limits. The one case that sets them allows 501 columns, so
        // 10000 m has to fit in 500 steps: 500 / 10000 = 0.05 px/m.
        PictureLimits limits;
        // Pixels per metre, one over the receivers' step: 2.5 m gives 0.4. A single depth of 50 m
        // gives 1 / 50 = 0.02, with the receiver on the second of two rows. With no value the
        // scene must not set the scale at all, as for a single receiver at 0, which gives no step
        // to derive one from.
        std::optional<double> depthScale;
        std::optional<double> distanceScale;
        // The picture starts at 0 even if the receivers do not: 100 ranges from 100 m to 10 km,
        // 100 m apart, need 101 columns. When a scale is held at its limit, the size follows the
        // limit: receivers every 0.05 m down to 10 m would need 20 px/m, get 2, and leave 10 * 2 +
        // 1 = 21 rows.
        int width;
        int height;
        // True only if every receiver falls on a pixel. It is false whenever a scale had to be
        // limited or averaged, and also when a receiver lies above the surface, even though the
        // rest still match the rows.
        bool atPixels;
        std::string note;
    } cases[] = {
        {"first and last", "101\n0 100 /", "1001\n0 10 /", {}, 1, 0.1, 1001, 101, true, ""},
        {"every receiver listed", "5\n0 2.5 5 7.5 10 /", "3\n0 0.05 0.1 /", {}, 0.4, 0.02, 3, 5, true, ""},
        {"a single receiver at 0", "1\n0 /", "1001\n0 10 /", {}, std::nullopt, 0.1, 1001, 1, true, ""},
        {"a single receiver away from 0", "1\n50 /", "1001\n0 10 /", {}, 0.02, 0.1, 1001, 2, true, ""},
        {"starting a whole number of steps from 0", "101\n0 100 /", "100\n0.1 10 /", {}, 1, 0.01, 101, 101, true, ""},
        {"a scale of many digits", "31\n0 70 /", "1001\n0 10 /", {}, 30.0 / 70, 0.1, 1001, 31, true, ""},
        {"starting between steps", "101\n0 100 /", "2\n0.015 0.025 /", {}, 1, 0.1, 3, 101, false,
            "its receiver ranges cannot be the picture's columns: the first, at 15 m, is not a whole number of their steps of 10 m from 0 m"},
        {"too far apart for the scale", "101\n0 100 /", "11\n0 10 /", {}, 1, 0.01, 101, 101, false,
            "receivers every 1000 m would need Distance scale 0.001 px/m, and it takes 0.01 to 2. The picture's columns are every 100 m, 101 of them"},
        {"too close for the scale", "201\n0 10 /", "1001\n0 10 /", {}, 2, 0.1, 1001, 21, false, "receivers every 0.05 m would need Depth scale 20 px/m"},
        {"more than the picture may have", "101\n0 100 /", "1001\n0 10 /", PictureLimits{501, 16380}, 1, 0.05, 501, 101, false,
            "receivers down to 10000 m would need more than the 501 columns a picture may have"},
        {"uneven", "3\n0 10 50 /", "1001\n0 10 /", {}, 0.04, 0.1, 1001, 3, false, "its receiver depths cannot be the picture's rows: they are not evenly spaced"},
        {"above the surface", "102\n-1 100 /", "1001\n0 10 /", {}, 1, 0.1, 1001, 101, false, "1 of its receiver depths are below 0 m, outside the picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneLines lines;
        lines.Depths = c.depths;
        lines.Ranges = c.ranges;
        // Reaches far beyond the receivers of every case, at most 100 m deep and 10 km away, so
        // that no note about a short box gets mixed in with the notes on the picture.
        lines.Box = "0 1000 100";
        // The bathymetry is given as absent only to reach the limits, which come after it.
        const Read read = ReadText(lines.Text(), std::nullopt, c.limits);
        ASSERT_TRUE(read.Result.IsOk()) << read.Result.Message();
        const std::map<ParamId, double> settings = SettingsOf(read.Scene);
        // Keeps a parameter that was not set apart from one set to some value, so that it can be
        // compared with the optional in the table.
        const auto scaleOf = [&](ParamId id) { return settings.count(id) != 0 ? std::optional<double>(settings.at(id)) : std::nullopt; };
        // The fewest digits whose pixels are within a billionth of a step of
        // the receivers.
        for (const auto& [id, expected] : {std::pair{ParamId::DepthScale, c.depthScale}, std::pair{ParamId::DistanceScale, c.distanceScale}}) {
            // Both must be present or both absent. It is asserted because the next step reads the
            // value.
            ASSERT_EQ(scaleOf(id).has_value(), expected.has_value()) << DefinitionOf(id).Name;
            if (expected) {
                // The tolerance is relative: 30 / 70 has no finite decimal form, and the reader
                // may settle for a shorter number close to it.
                EXPECT_NEAR(*scaleOf(id), *expected, 1e-9 * *expected) << DefinitionOf(id).Name;
            }
        }
        EXPECT_EQ(read.Scene.PictureWidth, c.width);
        EXPECT_EQ(read.Scene.PictureHeight, c.height);
        EXPECT_EQ(read.Scene.ReceiversArePixels, c.atPixels);
        if (c.note.empty()) {
            EXPECT_THAT(read.Scene.Notes, IsEmpty());
        } else {
            ASSERT_FALSE(read.Scene.Notes.empty());
            // Only the first note is compared, and more may follow, unlike in the test of what the
            // reader cannot take.
            EXPECT_THAT(read.Scene.Notes[0], HasSubstr(c.note));
        }
    }
}

// A scene written by --write-env reads back as the settings it was made of,
// with its floor, its absorption and its picture.
TEST(BellhopSceneReader, ReadsBackTheEnvironmentThatTheProgramWrites)
{
    ParamTable table;
    table.CreateParams('.');
    EngineSettings settings;
    // Fills every field from the table first; the assignments below then replace some. Fields not
    // assigned, such as the surface settings, keep the table's values and are expected back as
    // well.
    table.ReadParams(settings);
    // The values are compared exactly after the round trip. A scale of 0.037 px/m puts receivers
    // about 27.027 m apart, which is no short decimal, so the reader has to recover the scale from
    // rounded ranges.
    settings.DistanceScale = 0.037;
    settings.DepthScale = 0.6;
    settings.AngleRange = 60;
    settings.DeltaAngle = 0.25;
    settings.SourceDepth = 35;
    settings.SmoothSSP = 0;
    settings.BottomDepth = 300;
    settings.BottomSpeed = 1750;
    settings.BottomDensity = 1.9;
    settings.BottomAttenuation = 0.3;
    settings.AbsorptionFrequency = 2500;
    SoundSpeedProfile profile;
    static_cast<void>(profile.Append(0, 1510));
    static_cast<void>(profile.Append(150, 1495));
    // Ranges that are uneven and not whole numbers test the step to kilometres and back: 12345.678
    // m must return unchanged. The deepest point, 333.3 m, lies below the flat depth of 300 m, so
    // the two rounds expect different water depths.
    const std::vector<BathymetryPoint> points{{0, 120}, {5910, 333.3}, {12345.678, 250}};
    for (const bool withPoints : {false, true}) {
        SCOPED_TRACE(withPoints ? "bathymetry" : "flat floor");
        BellhopEnvironment environment;
        ASSERT_TRUE(MakeBellhopEnvironment(settings, profile, withPoints ? points : std::vector<BathymetryPoint>{}, 592, 557, "t", environment).IsOk());
        std::ostringstream env;
        WriteBellhopEnvironment(env, environment);
        std::ostringstream bty;
        WriteBellhopBathymetry(bty, environment);
        // The bathymetry text is passed in both rounds. In the flat one the scene must still come
        // back without floor points.
        const Read read = ReadText(env.str(), bty.str());
        ASSERT_TRUE(read.Result.IsOk()) << read.Result.Message();
        EXPECT_THAT(read.Scene.Notes, IsEmpty());
        // With bathymetry the bottom depth is that of the deepest point, not the 300 m in the
        // settings.
        const std::map<ParamId, double> expected{{ParamId::DistanceScale, 0.037}, {ParamId::DepthScale, 0.6}, {ParamId::SourceDepth, 35}, {ParamId::AngleRange, 60},
            {ParamId::DeltaAngle, 0.25}, {ParamId::BottomDepth, withPoints ? 333.3 : 300}, {ParamId::BottomSpeed, 1750}, {ParamId::BottomDensity, 1.9},
            {ParamId::BottomAttenuation, 0.3}, {ParamId::AbsorptionFrequency, 2500}, {ParamId::Frequency, 0}, {ParamId::SmoothSSP, 0}, {ParamId::SurfaceBounce, 1},
            {ParamId::PressureReleaseSurface, 1}};
        EXPECT_EQ(SettingsOf(read.Scene), expected);
        EXPECT_EQ(read.Scene.PictureWidth, 592);
        EXPECT_EQ(read.Scene.PictureHeight, 557);
        EXPECT_EQ(PairsOf(read.Scene.FloorPoints), withPoints ? PairsOf(points) : Pairs{});
        // The profile given ends at 150 m, but the file must carry it down to the depth of the
        // water. It therefore gains a last point at 300 or 333.3 m that repeats the speed above
        // it, 1495 m/s, and this point is read back too.
        EXPECT_EQ(PairsOf(read.Scene.Profile), (Pairs{{0, 1510}, {150, 1495}, {withPoints ? 333.3 : 300, 1495}}));
    }
}

// Without a floor the program's file ends the water in a half-space of the
// water itself, which reads back as no floor.
TEST(BellhopSceneReader, TheHalfSpaceOfTheWaterIsNoFloor)
{
    ParamTable table;
    table.CreateParams('.');
    EngineSettings settings;
    table.ReadParams(settings);
    // Takes away the surface as well as the floor, so the file has to describe water that is open
    // at both ends.
    settings.SurfaceBounce = 0;
    SoundSpeedProfile profile;
    static_cast<void>(profile.Append(0, 1550));
    BellhopEnvironment environment;
    ASSERT_TRUE(MakeBellhopEnvironment(settings, profile, 592, 557, "t", environment).IsOk());
    std::ostringstream env;
    WriteBellhopEnvironment(env, environment);
    // Read without a bathymetry, where the opener can only fail, so success also shows that the
    // scene does not ask for a .bty.
    const Read read = ReadText(env.str());
    ASSERT_TRUE(read.Result.IsOk()) << read.Result.Message();
    // No remark may appear here, although a top half-space of another medium does get one in the
    // test of what the reader cannot take.
    EXPECT_THAT(read.Scene.Notes, IsEmpty());
    const std::map<ParamId, double> values = SettingsOf(read.Scene);
    // A bottom depth of 0 stands for no floor. The reader has to recognise it from the half-space,
    // since the file itself still gives the water a depth.
    EXPECT_EQ(values.at(ParamId::BottomDepth), 0);
    EXPECT_EQ(values.at(ParamId::SurfaceBounce), 0);
    // Compared with the settings, not with fixed numbers, so the test holds whatever values the
    // table starts with.
    EXPECT_EQ(values.at(ParamId::DistanceScale), settings.DistanceScale);
    EXPECT_EQ(values.at(ParamId::DeltaAngle), settings.DeltaAngle);
}

} // namespace
} // namespace varnok

/*
 * Pins down the parameter table: its names, units, bounds and help texts, and how values travel
 * from the parameters into EngineSettings. A value is stored as given, ReadParams copies it,
 * TidyValues brings it within bounds, and ClampedValueWarnings tells which values a run would
 * change. CreateParams has to come before any access by id, so one fixture calls it in its
 * constructor and the other through Create, with a command line and a loader that only records
 * paths. The expected rows are written out by hand, apart from the program's own definitions, so a
 * change there must be repeated here.
 */
#include "params/clamped_values.h"
#include "params/engine_settings.h"
#include "params/param_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnok {
namespace {

// One row written independently of the program's definitions. The order of the rows matters,
// because they are compared by position.
struct ExpectedParam {
    const char* name;
    const char* unit;
    double defaultValue;
    double min;
    double max;
    bool isInteger;
    // A null pointer means that the parameter must have some help text, whatever it says; an empty
    // string means that it must have none.
    const char* hint;
};

// The parameter table as the program's files and windows show it, letter for
// letter: the names are the settings file's keys.
const ExpectedParam kExpected[] = {
    {"Distance scale", "px/m", 0.1, 0.01, 2, false, "Distance scale in pixels per metre. Smaller values means larger distance. Use this to change simulation range."},
    {"Depth scale", "px/m", 1, 0.01, 2, false, "Depth scale in pixels per metre. Use this to change simulation depth"},
    {"Display step", "px", 1, 0, 10, false,
        "Display step in pixels. Generaly you don't need to modify this, however larger values will give faster rendering. This parameter does not affect simulation quality. Note "
        "that each step is drawn with one color, so rought steps will create circular banding artifacts."},
    {"Simulation step", "m", 1, 0, 1000, true,
        "Simulation step in meters. This value controls quality if bending simulation and is independent of display scale or display step size, except when display step is "
        "smaller then simulation step. There is always at least one simulation step per display step. Smaller values gives better simulation but slower rendering times."},
    {"Delta angle", "deg", 0.1, 0, 10, false,
        "Angle step in degrees. Smaller value will give better simulation but slower rendering times. Use smaller values for removing patterns ray-like patterns."},
    {"Angle range", "deg", 80, 0, 80, false,
        "Angle range in degrees.step. Rays are generated in this range above and below horizontal direction. Usefull for long-range simulations."},
    {"Split beam treshold", "px", 5, 0.01, 10, false,
        "Split beam treshold is maximum width of beam in pixels. When beam is wider then this treshold it is split into two beams. This improves rendering of areas with dramatic "
        "beam widening, like border of sound channel. Unsolved problem of this method is that it creates ray-like patterns."},
    {"Split limit", "count", 0, 0, 20, true,
        "Split limit is maximum number of beam splits. Use this if computation takes too much time in areas where beams widen a lot, or use zero to disable beam spliting."},
    {"Surface bounce", "", 1, 0, 1, true, "Surface bounce. Must be on for interference simulation. Only perfect reflection is simulated at the moment."},
    {"Frequency", "Hz", 0, 0, 10000, false,
        "Frequency in Hz for interference simulation. 0 means no interference is simulated. Use more then 1 phase to remove cilcular pattern of individual waves."},
    {"Phase count", "count", 1, 1, 100, true,
        "Number of iterations for whole simulation. Use 1 for normal simulation, higher values for interference simulation. Individual phases in interval 0 to pi/2 and summed "
        "together."},
    {"Old method", "", 0, 0, 1, true,
        "Old method of filling. Only line between simulation steps is filled, not whole area. Gives good coverage only with small display steps but is little faster."},
    {"Scatter", "px", 0.25, 0, 10, false,
        "Scattering in pixels, only used with the old method. 0 means no scattering - this can product some pixel interference patterns. Higher values will show more noise but "
        "less interference. Higher values will also widen the sound-beams which helps to 'fill' sparse areas."},
    {"Nice pixels", "", 1, 0, 1, true, "Only used with the old method. Nice pixels is more exact but slightly slower method of pixel rendering."},
    {"Smooth SSP", "", 1, 0, 1, true,
        "Use linear SSP instead of smoothed. Linear SSPs sometimes creates sharp streaks comming from depth of abrupt speed change, but otherwise they provide more control. Also "
        "literature mostly uses linear SSPs."},
    {"Source depth", "m", 120, 0, 1000, false, ""},
    {"Brightness", "ratio", 300, 0, 1000000, false, "Controls brightness of the display."},
    {"Exponent", "ratio", 0.3, 0, 10, false, "Controls how fast brightness fall down for weaker signals. Use low values to brighten the dark areas."},
    // The sea floor and the absorption; their help texts are only checked to
    // be there.
    {"Bottom depth", "m", 0, 0, 12000, false, nullptr},
    {"Bottom speed", "m/s", 1600, 1, 20000, false, nullptr},
    {"Bottom density", "g/cm3", 1.8, 0.001, 100, false, nullptr},
    {"Bottom attenuation", "dB/wl", 0.8, 0, 100, false, nullptr},
    {"Absorption frequency", "Hz", 0, 0, 1000000, false, nullptr},
    {"Pressure-release surface", "", 0, 0, 1, true, nullptr},
};

class ParamTableTest : public testing::Test {
protected:
    // A dot as decimal separator and no command line, so nothing is loaded and the values begin at
    // their defaults.
    ParamTableTest() { table.CreateParams('.'); }

    // Compares with the program's own definitions; that these are right is checked separately
    // against kExpected.
    void ExpectAllDefaults()
    {
        for (const ParamDefinition& definition : kParamDefinitions) {
            // Exact comparison of doubles is right here, since a default is copied and not
            // computed.
            EXPECT_EQ(table[definition.Id].Value(), definition.Default) << definition.Name;
        }
    }

    ParamTable table;
};

TEST_F(ParamTableTest, CreatesTheParametersInOrder)
{
    // These two are ASSERTs because the loop below indexes both tables by the same number and
    // would run past the end of a shorter one.
    ASSERT_EQ(table.All().size(), 24u);
    ASSERT_EQ(std::size(kExpected), kParamDefinitions.size());
    for (std::size_t i = 0; i < kParamDefinitions.size(); ++i) {
        const ExpectedParam& e = kExpected[i];
        const Param& p = table.All()[i];
        SCOPED_TRACE(e.name);
        // Looking up by id relies on this: a parameter's place in the table is the index of its
        // id, so a new one has to be put at the same place in both.
        EXPECT_EQ(IndexOf(p.Id), i);
        EXPECT_EQ(p.Name, e.name);
        EXPECT_EQ(p.Unit, e.unit);
        EXPECT_EQ(p.Default, e.defaultValue);
        EXPECT_EQ(p.Min, e.min);
        EXPECT_EQ(p.Max, e.max);
        // Any kind but Number counts as whole, so the on/off switches are included with the
        // counts.
        EXPECT_EQ(p.Kind != ParamKind::Number, e.isInteger);
        if (e.hint != nullptr) {
            EXPECT_EQ(p.Hint, e.hint);
        } else {
            EXPECT_FALSE(p.Hint.empty());
        }
        // The eighteen that every settings file has always held keep a line;
        // the floor's and the absorption's have one only when set.
        EXPECT_EQ(p.Line == SettingsLine::Always, i < 18);
        // The value begins at the default, and nothing is listening until a control registers
        // itself.
        EXPECT_EQ(p.Value(), e.defaultValue);
        EXPECT_EQ(p.Observer(), nullptr);
    }
    // Rows 0 to 14 belong to the options and rows 15 to 17 to the main window. Together they are
    // the eighteen above, and the six for the floor, the absorption and the surface follow.
    EXPECT_EQ(kOptionsParamCount, 15);
    EXPECT_EQ(table.All()[kOptionsParamCount].Id, ParamId::SourceDepth) << "the options rows end before the main window's three";
    EXPECT_EQ(table.SSPFileName, "SSP.txt");
    EXPECT_EQ(table.SettingsFileName, "Settings.vnk");
    EXPECT_EQ(table.DecimalSeparator(), '.');
}

// Being whole numbers does not make Split limit, Phase count or Simulation step a switch. The
// names are gathered in table order, so the expected list depends on that order too.
TEST_F(ParamTableTest, FiveSwitchesAreOnOff)
{
    std::vector<std::string> switches;
    for (const Param& param : table.All()) {
        if (param.IsOnOff()) {
            switches.push_back(param.Name);
        }
    }
    EXPECT_EQ(switches, (std::vector<std::string>{"Surface bounce", "Old method", "Nice pixels", "Smooth SSP", "Pressure-release surface"}));
}

TEST_F(ParamTableTest, HelpTextNamesTheBounds)
{
    struct Case {
        ParamId id;
        const char* help;
    };
    // The text is the name, the hint and the three numbers, with an empty line between the parts.
    // Source depth has no hint, so its four line ends come in a row. The unit does not appear.
    const Case cases[] = {
        {ParamId::Frequency,
            "Frequency\r\n\r\nFrequency in Hz for interference simulation. 0 means no interference is simulated. Use more then 1 phase to remove cilcular pattern of "
            "individual waves.\r\n\r\nDefault value: 0\r\nMinimum value: 0\r\nMaximum value: 10000"},
        {ParamId::SourceDepth, "Source depth\r\n\r\n\r\n\r\nDefault value: 120\r\nMinimum value: 0\r\nMaximum value: 1000"},
        {ParamId::Brightness, "Brightness\r\n\r\nControls brightness of the display.\r\n\r\nDefault value: 300\r\nMinimum value: 0\r\nMaximum value: 1000000"},
    };
    for (const Case& c : cases) {
        // The numbers are written by the table's own formatter, which must give 1000000 in full
        // and not with an exponent.
        EXPECT_EQ(table[c.id].HelpText(table.Numbers()), c.help);
    }
}

TEST_F(ParamTableTest, ReadParamsCopiesTheDefaults)
{
    EngineSettings s;
    table.ReadParams(s);
    for (const ParamDefinition& definition : kParamDefinitions) {
        // SettingValue reads the field that the definition itself names, so this shows that the
        // values arrive, but not that the right field was named. The next test checks that.
        EXPECT_EQ(SettingValue(s, definition.Field), definition.Default) << definition.Name;
    }
    // No parameter of the table stands for this field, so it keeps the same value whatever the
    // others are.
    EXPECT_EQ(s.RedrawInterval, 0.2);
}

TEST_F(ParamTableTest, ReadParamsFillsEveryFieldFromItsParameter)
{
    // Pairs an id with the field it must fill, written by hand so that a wrong field in the
    // definitions cannot confirm itself.
    struct Field {
        ParamId id;
        double value;
        // A pointer to a double member, which is why SplitLimit, an int, cannot be in the list and
        // is tested by itself below.
        double EngineSettings::*field;
    };
    // Distinct values, so that a field filled from the wrong parameter shows.
    const Field fields[] = {
        {ParamId::DistanceScale, 1.25, &EngineSettings::DistanceScale},
        {ParamId::DepthScale, 1.5, &EngineSettings::DepthScale},
        {ParamId::DisplayStep, 3.5, &EngineSettings::DisplayStep},
        {ParamId::SimulationStep, 4.5, &EngineSettings::SimulationStep},
        {ParamId::DeltaAngle, 5.5, &EngineSettings::DeltaAngle},
        {ParamId::AngleRange, 66.5, &EngineSettings::AngleRange},
        {ParamId::SplitBeamThreshold, 7.5, &EngineSettings::SplitBeamThreshold},
        {ParamId::SurfaceBounce, 0.375, &EngineSettings::SurfaceBounce},
        {ParamId::Frequency, 1010.5, &EngineSettings::Frequency},
        {ParamId::PhaseCount, 11.5, &EngineSettings::PhaseCount},
        {ParamId::OldMethod, 0.625, &EngineSettings::OldMethod},
        {ParamId::Scatter, 13.5, &EngineSettings::Scatter},
        {ParamId::NicePixels, 0.875, &EngineSettings::NicePixels},
        {ParamId::SmoothSSP, 0.125, &EngineSettings::SmoothSSP},
        {ParamId::SourceDepth, 160.5, &EngineSettings::SourceDepth},
        {ParamId::Brightness, 1700.5, &EngineSettings::Brightness},
        {ParamId::Exponent, 1.75, &EngineSettings::Exponent},
    };
    // All values are set before the one read, so a field filled from a neighbour's parameter would
    // hold the neighbour's value.
    for (const Field& f : fields) {
        table[f.id].SetValue(f.value);
    }
    table[ParamId::SplitLimit].SetValue(8);
    EngineSettings s;
    table.ReadParams(s);
    for (const Field& f : fields) {
        // The fractions given to the switches, such as 0.375, must come through unchanged: reading
        // does not round them to 0 or 1.
        EXPECT_EQ(s.*f.field, f.value) << table[f.id].Name;
    }
    EXPECT_EQ(s.SplitLimit, 8);
    EXPECT_EQ(s.RedrawInterval, 0.2);
}

TEST_F(ParamTableTest, SplitLimitRoundsHalvesToEven)
{
    struct Case {
        double value;
        int splitLimit;
    };
    // A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 0.5 and -0.5 both give
    // 0. The 100.5 lies above the maximum of 20 and still gives 100, so there is rounding here but
    // no clamping.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {2.4, 2}, {2.6, 3}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {20, 20}, {100.5, 100}};
    for (const Case& c : cases) {
        table[ParamId::SplitLimit].SetValue(c.value);
        EngineSettings s;
        table.ReadParams(s);
        EXPECT_EQ(s.SplitLimit, c.splitLimit) << c.value;
    }
}

TEST_F(ParamTableTest, FindIgnoresLetterCaseOnly)
{
    for (const char* name : {"Distance scale", "distance scale", "DISTANCE SCALE", "dIsTaNcE sCaLe"}) {
        // The address is compared, so the search must return the table's own parameter and not a
        // copy that could be changed without effect.
        EXPECT_EQ(table.FindIgnoringCase(name), &table[ParamId::DistanceScale]) << name;
    }
    // Apart from letter case the whole name has to match: a space at the end, a shorter or longer
    // name and the empty name find nothing.
    for (const char* name : {"Distance scale ", "Distance", "Distance scales", "", "No Such PARAMETER"}) {
        EXPECT_EQ(table.FindIgnoringCase(name), nullptr) << '"' << name << '"';
    }
    EXPECT_EQ(table.FindIgnoringCase("split beam TRESHOLD"), &table[ParamId::SplitBeamThreshold]) << "the file key keeps its spelling";
}

TEST_F(ParamTableTest, ValuesAreStoredUnclamped)
{
    // The maximum is 1000 here, and the minimum of the source depth is 0, so both values lie
    // outside their bounds.
    table[ParamId::SimulationStep].SetValue(5000);
    table[ParamId::SourceDepth].SetValue(-40);
    EngineSettings s;
    table.ReadParams(s);
    EXPECT_EQ(s.SimulationStep, 5000);
    EXPECT_EQ(s.SourceDepth, -40);
    // Read a second time to show that the first read did not correct the stored value on its way.
    table.ReadParams(s);
    EXPECT_EQ(s.SourceDepth, -40) << "every later read too";
}

TEST_F(ParamTableTest, TidyValuesGivesEachValueAsItsControlWould)
{
    struct Case {
        ParamId id;
        double stored;
        double tidy;
    };
    // Bounds are applied, and numbers are cut to 15 significant digits: 0.1 + 0.2 is
    // 0.30000000000000004 as a double and becomes 0.3. A switch becomes 1 above one half, so 0.5
    // gives 0 and 0.51 gives 1.
    const Case cases[] = {
        {ParamId::SimulationStep, 5000, 1000},
        {ParamId::SourceDepth, -40, 0},
        {ParamId::DistanceScale, 0, 0.01},
        {ParamId::Exponent, 0.1 + 0.2, 0.3},
        {ParamId::Brightness, 1234.5678901234567, 1234.56789012346},
        {ParamId::AngleRange, 500, 80},
        {ParamId::SurfaceBounce, 0.5, 0},
        {ParamId::OldMethod, 0.51, 1},
        {ParamId::NicePixels, 7, 1},
        {ParamId::SmoothSSP, -3, 0},
        {ParamId::Frequency, std::nan(""), std::nan("")},
    };
    // The values are set together and tidied by a single call, so no parameter may depend on
    // another being tidy already.
    for (const Case& c : cases) {
        table[c.id].SetValue(c.stored);
    }
    table.TidyValues();
    for (const Case& c : cases) {
        // NaN is not equal even to itself, so it needs its own check. It has no order against the
        // bounds either and is left as it is.
        if (std::isnan(c.tidy)) {
            EXPECT_TRUE(std::isnan(table[c.id].Value())) << "a value without a number text stays: " << table[c.id].Name;
        } else {
            EXPECT_EQ(table[c.id].Value(), c.tidy) << table[c.id].Name;
        }
    }
    EXPECT_EQ(table[ParamId::Scatter].Value(), 0.25) << "a tidy value stays";
}

TEST_F(ParamTableTest, SetDefaultsResetsEveryParameter)
{
    for (Param& param : table.All()) {
        // No default has this value, so a parameter that was not reset would show.
        param.SetValue(12345.5);
    }
    table.SetDefaults();
    ExpectAllDefaults();
}

TEST_F(ParamTableTest, WrittenValuesReachTheObserver)
{
    // Counts the calls and nothing else, which is enough to tell a write that was passed on from
    // one that was not.
    struct Counter final : ParamObserver {
        void ValueWritten() override { ++Count; }
        int Count = 0;
    } counter;
    table[ParamId::Brightness].SetObserver(&counter);
    table[ParamId::Brightness].SetValue(5);
    table.SetDefaults();
    table.TidyValues();
    table[ParamId::Exponent].SetValue(1);
    // One call comes from each of SetValue, SetDefaults and TidyValues, the last even though 300
    // is tidy already. The write to Exponent must not count, because an observer belongs to a
    // single parameter.
    EXPECT_EQ(counter.Count, 3);
    // The counter ends with this function while the table lives on in the fixture, so the pointer
    // is taken back first.
    table[ParamId::Brightness].SetObserver(nullptr);
}

TEST(ParamTableSeparator, CreateParamsKeepsTheSeparator)
{
    ParamTable table;
    table.CreateParams(',');
    EXPECT_EQ(table.DecimalSeparator(), ',');
    EXPECT_EQ(table.Numbers().DecimalSeparator(), ',');
    // The separator concerns text only; the default is still the number 0.1.
    EXPECT_EQ(table[ParamId::DistanceScale].Value(), 0.1);
}

// A settings file in a folder whose name contains spaces.
class ParamTableCommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // The spaces here and in the file name are what make the quotes matter.
        folder = std::filesystem::temp_directory_path() / ("varnok params " + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "my settings.vnk";
        // It matters only that the file exists, since the loader below does not read it but sets
        // the same 500 itself.
        std::ofstream(file) << "Brightness: 500\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The loader runs inside CreateParams, when the parameters must already exist. What it sets
    // has to survive, so the defaults must not be written after it.
    void Create(const std::string& commandLine)
    {
        table.CreateParams('.', commandLine, [this](const std::string& path) {
            loaded.push_back(path);
            table[ParamId::Brightness].SetValue(500);
        });
    }

    std::filesystem::path folder;
    std::filesystem::path file;
    ParamTable table;
    // The paths handed to the loader, in order; this shows both whether it was called and how
    // often.
    std::vector<std::string> loaded;
};

TEST_F(ParamTableCommandLine, ExistingFileIsLoadedWithoutItsQuotes)
{
    const std::string path = file.string();
    // The same path quoted as a whole, bare, quoted in two parts, and with two stray quotes in
    // front. Leaving out every quote gives the same text for the four, including the space, which
    // does not end the name.
    const std::string forms[] = {
        '"' + path + '"',
        path,
        '"' + folder.string() + "\"/\"my settings.vnk\"",
        "\"\"" + path,
    };
    for (const std::string& commandLine : forms) {
        // The table and the list are used again for each form, so the list is emptied first and
        // CreateParams has to set everything anew.
        loaded.clear();
        Create(commandLine);
        EXPECT_EQ(loaded, (std::vector<std::string>{path})) << commandLine;
        EXPECT_EQ(table.SettingsFileName, path) << commandLine;
        EXPECT_EQ(table.SSPFileName, "SSP.txt");
        EXPECT_EQ(table[ParamId::Brightness].Value(), 500) << "loaded before start-up ends: " << commandLine;
    }
}

TEST_F(ParamTableCommandLine, MissingFileDoesNothing)
{
    // Besides two missing files there is a folder, which exists but is not a settings file, and
    // two texts that hold no name once quotes and spaces are disregarded.
    const std::string forms[] = {
        (folder / "missing.vnk").string(),
        '"' + (folder / "missing file.vnk").string() + '"',
        '"' + folder.string() + '"',
        "\"\"",
        " ",
    };
    for (const std::string& commandLine : forms) {
        loaded.clear();
        Create(commandLine);
        EXPECT_TRUE(loaded.empty()) << commandLine;
        // A name that leads to no file is dropped and the usual one stays, so that later saving
        // does not go to a mistyped path.
        EXPECT_EQ(table.SettingsFileName, "Settings.vnk") << commandLine;
        EXPECT_EQ(table[ParamId::Brightness].Value(), 300) << commandLine;
    }
}

TEST_F(ParamTableCommandLine, ExistingFileWithoutLoaderOnlyNamesTheFile)
{
    // Without a loader the file's name is still taken over, but the values stay at their defaults.
    table.CreateParams('.', file.string());
    EXPECT_EQ(table.SettingsFileName, file.string());
    EXPECT_EQ(table[ParamId::Brightness].Value(), 300);
}

TEST_F(ParamTableTest, ClampedValuesAreNamedWithTheValueGivenAndTheValueUsed)
{
    EXPECT_TRUE(ClampedValueWarnings(table).empty()) << "the defaults are all used as given";
    struct Case {
        ParamId id;
        double given;
        const char* warning;
    };
    // The bounds are looked at before the on/off rule: -3 is reported as below the minimum, while
    // 0.7, which lies between the bounds, is reported as a switch. Phase count has the unit
    // "count", and the text leaves it out.
    const Case cases[] = {
        {ParamId::SourceDepth, 5000, "Source depth 5000 is above its maximum, 1000 m; the run uses 1000 m"},
        {ParamId::DistanceScale, 0.001, "Distance scale 0.001 is below its minimum, 0.01 px/m; the run uses 0.01 px/m"},
        {ParamId::PhaseCount, 0, "Phase count 0 is below its minimum, 1; the run uses 1"},
        {ParamId::SurfaceBounce, 0.7, "Surface bounce 0.7 is an on/off value, 0 or 1; the run uses 1"},
        {ParamId::OldMethod, -3, "Old method -3 is below its minimum, 0; the run uses 0"},
    };
    for (const Case& c : cases) {
        // Back to the defaults first, so that the value of the previous case does not add a second
        // warning.
        table.SetDefaults();
        table[c.id].SetValue(c.given);
        EXPECT_EQ(ClampedValueWarnings(table), std::vector<std::string>{c.warning});
    }
    // Values at their bounds, or only rounded through their text, are used as given.
    table.SetDefaults();
    // The bounds themselves belong to the allowed range. The sum below differs from 0.3 only
    // beyond the 15 digits of its text, which is not worth a warning.
    table[ParamId::SourceDepth].SetValue(1000);
    table[ParamId::DistanceScale].SetValue(0.01);
    table[ParamId::Exponent].SetValue(0.1 + 0.2);
    EXPECT_TRUE(ClampedValueWarnings(table).empty());
    // Every such value has its line, in table order.
    table[ParamId::SourceDepth].SetValue(-1);
    // Set after the source depth but placed before it in the table, so the order of the warnings
    // cannot come from the order of the calls.
    table[ParamId::AngleRange].SetValue(90);
    const std::vector<std::string> both = ClampedValueWarnings(table);
    ASSERT_EQ(both.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the warning begins with this text.
    EXPECT_EQ(both[0].rfind("Angle range 90 ", 0), 0u) << both[0];
    EXPECT_EQ(both[1].rfind("Source depth -1 ", 0), 0u) << both[1];
}

TEST(ParamTableCommandLineText, JoinsTheArgumentsWithSpaces)
{
    const char* const one[] = {"varnok"};
    // The first argument is the program's name and is left out, so nothing remains.
    EXPECT_EQ(CommandLineText(1, one), "");
    // A path with a space typed without quotes arrives as two arguments. Joining them with one
    // space restores it, which is how such a file can still be found.
    const char* const split[] = {"varnok", "/tmp/a folder/my", "settings.vnk"};
    EXPECT_EQ(CommandLineText(3, split), "/tmp/a folder/my settings.vnk");
    const char* const single[] = {"varnok", "Settings.vnk"};
    EXPECT_EQ(CommandLineText(2, single), "Settings.vnk");
}

} // namespace
} // namespace varnok

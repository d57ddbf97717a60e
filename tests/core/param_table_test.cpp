#include "params/engine_settings.h"
#include "params/headless_controls.h"
#include "params/param_table.h"
#include "params/stream_message_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnok {
namespace {

struct ExpectedParam {
    const char* name;
    const char* unit;
    double defaultValue;
    double min;
    double max;
    bool isInteger;
    const char* hint;
};

// The parameter table in creation order, letter for letter.
const ExpectedParam kExpected[] = {
    {"Distance scale", "m/px", 0.1, 0.01, 2, false, "Distance scale in meters per pixel. Smaller values means larger distance. Use this to change simulation range."},
    {"Depth scale", "m/px", 1, 0.01, 2, false, "Depth scale in meters per pixel. Use this to change simulation depth"},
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
};

class ParamTableTest : public testing::Test {
protected:
    ParamTableTest() { table.CreateParams('.'); }

    void ExpectAllDefaults()
    {
        ASSERT_EQ(table.ParamCount(), 18);
        for (int i = 1; i <= table.ParamCount(); ++i) {
            EXPECT_EQ(table.Params(i).StoredValue(), kExpected[i - 1].defaultValue) << kExpected[i - 1].name;
        }
    }

    RecordingMessageSink messages;
    ParamTable table{messages};
};

TEST_F(ParamTableTest, CreatesTheEighteenParametersInOrder)
{
    ASSERT_EQ(table.ParamCount(), 18);
    EXPECT_EQ(table.OptionsParamCount(), 15);
    for (int i = 1; i <= 18; ++i) {
        const ExpectedParam& e = kExpected[i - 1];
        Param& p = table.Params(i);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.Unit, e.unit);
        EXPECT_EQ(p.Default, e.defaultValue);
        EXPECT_EQ(p.Min, e.min);
        EXPECT_EQ(p.Max, e.max);
        EXPECT_EQ(p.IsInteger, e.isInteger);
        EXPECT_EQ(p.Hint, e.hint);
        EXPECT_EQ(p.value(), e.defaultValue);
        EXPECT_FALSE(p.HasTextbox());
        EXPECT_FALSE(p.HasCheckbox());
    }
    EXPECT_EQ(table.SSPFileName, "SSP.txt");
    EXPECT_EQ(table.SettingsFileName, "Settings.vnk");
    EXPECT_EQ(table.DecimalSeparator(), '.');
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableTest, CheckBoxFormForTheFourSwitches)
{
    std::vector<std::string> switches;
    for (int i = 1; i <= table.OptionsParamCount(); ++i) {
        if (table.Params(i).IsCheckBoxForm()) {
            switches.push_back(table.Params(i).name);
        }
    }
    EXPECT_EQ(switches, (std::vector<std::string>{"Surface bounce", "Old method", "Nice pixels", "Smooth SSP"}));
}

TEST_F(ParamTableTest, HelpTextNamesTheBounds)
{
    struct Case {
        const char* name;
        const char* help;
    };
    const Case cases[] = {
        {"Frequency",
            "Frequency\r\n\r\nFrequency in Hz for interference simulation. 0 means no interference is simulated. Use more then 1 phase to remove cilcular pattern of "
            "individual waves.\r\n\r\nDefault value: 0\r\nMinimum value: 0\r\nMaximum value: 10000"},
        {"Source depth", "Source depth\r\n\r\n\r\n\r\nDefault value: 120\r\nMinimum value: 0\r\nMaximum value: 1000"},
        {"Brightness", "Brightness\r\n\r\nControls brightness of the display.\r\n\r\nDefault value: 300\r\nMinimum value: 0\r\nMaximum value: 1000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.Find(c.name)->HelpText(), c.help);
    }
}

TEST_F(ParamTableTest, ReadParamsCopiesTheDefaults)
{
    EngineSettings s;
    table.ReadParams(s);
    EXPECT_EQ(s.DistanceScale, 0.1);
    EXPECT_EQ(s.DepthScale, 1);
    EXPECT_EQ(s.SurfaceBounce, 1);
    EXPECT_EQ(s.DisplayStep, 1);
    EXPECT_EQ(s.SimulationStep, 1);
    EXPECT_EQ(s.DeltaAngle, 0.1);
    EXPECT_EQ(s.AngleRange, 80);
    EXPECT_EQ(s.Frequency, 0);
    EXPECT_EQ(s.PhaseCount, 1);
    EXPECT_EQ(s.OldMethod, 0);
    EXPECT_EQ(s.Scatter, 0.25);
    EXPECT_EQ(s.NicePixels, 1);
    EXPECT_EQ(s.SmoothSSP, 1);
    EXPECT_EQ(s.SplitBeamTreshold, 5);
    EXPECT_EQ(s.SplitLimit, 0);
    EXPECT_EQ(s.SourceDepth, 120);
    EXPECT_EQ(s.Brightness, 300);
    EXPECT_EQ(s.Exponent, 0.3);
    EXPECT_EQ(s.RedrawInterval, 0.2);
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableTest, ReadParamsFillsEveryFieldFromItsParameter)
{
    struct Field {
        const char* name;
        double value;
        double EngineSettings::*field;
    };
    // Distinct values, so that a field filled from the wrong parameter shows.
    const Field fields[] = {
        {"Distance scale", 1.25, &EngineSettings::DistanceScale},
        {"Depth scale", 1.5, &EngineSettings::DepthScale},
        {"Display step", 3.5, &EngineSettings::DisplayStep},
        {"Simulation step", 4.5, &EngineSettings::SimulationStep},
        {"Delta angle", 5.5, &EngineSettings::DeltaAngle},
        {"Angle range", 66.5, &EngineSettings::AngleRange},
        {"Split beam treshold", 7.5, &EngineSettings::SplitBeamTreshold},
        {"Surface bounce", 0.375, &EngineSettings::SurfaceBounce},
        {"Frequency", 1010.5, &EngineSettings::Frequency},
        {"Phase count", 11.5, &EngineSettings::PhaseCount},
        {"Old method", 0.625, &EngineSettings::OldMethod},
        {"Scatter", 13.5, &EngineSettings::Scatter},
        {"Nice pixels", 0.875, &EngineSettings::NicePixels},
        {"Smooth SSP", 0.125, &EngineSettings::SmoothSSP},
        {"Source depth", 160.5, &EngineSettings::SourceDepth},
        {"Brightness", 1700.5, &EngineSettings::Brightness},
        {"Exponent", 1.75, &EngineSettings::Exponent},
    };
    for (const Field& f : fields) {
        ASSERT_TRUE(table.SetParamValue(f.name, f.value)) << f.name;
    }
    ASSERT_TRUE(table.SetParamValue("Split limit", 8));
    EngineSettings s;
    table.ReadParams(s);
    for (const Field& f : fields) {
        EXPECT_EQ(s.*f.field, f.value) << f.name;
    }
    EXPECT_EQ(s.SplitLimit, 8);
    EXPECT_EQ(s.RedrawInterval, 0.2);
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableTest, SplitLimitRoundsHalvesToEven)
{
    struct Case {
        double value;
        int splitLimit;
    };
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {2.4, 2}, {2.6, 3}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {20, 20}, {100.5, 100}};
    for (const Case& c : cases) {
        table.SetParamValue("Split limit", c.value);
        EngineSettings s;
        table.ReadParams(s);
        EXPECT_EQ(s.SplitLimit, c.splitLimit) << c.value;
    }
}

TEST_F(ParamTableTest, SetParamValueIgnoresLetterCase)
{
    for (const char* name : {"Distance scale", "distance scale", "DISTANCE SCALE", "dIsTaNcE sCaLe"}) {
        EXPECT_TRUE(table.SetParamValue(name, 0.5)) << name;
        EXPECT_EQ(table.GetParamValue("Distance scale"), 0.5) << name;
        table.SetParamValue("Distance scale", 0.1);
    }
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableTest, GetParamValueNeedsTheExactName)
{
    table.SetParamValue("Distance scale", 0.5);
    for (const char* name : {"distance scale", "Distance Scale", "Distance scale ", "Distance", ""}) {
        messages.Messages.clear();
        EXPECT_EQ(table.GetParamValue(name), 0) << name;
        EXPECT_EQ(messages.Messages, (std::vector<std::string>{std::string("Parameter ") + name + " not found"}));
    }
    EXPECT_EQ(table.GetParamValue("Distance scale"), 0.5);
}

TEST_F(ParamTableTest, UnknownNameShowsTheNameAsPassed)
{
    EXPECT_FALSE(table.SetParamValue("No Such PARAMETER", 5));
    EXPECT_FALSE(table.SetParamValue("Distance scales", 5));
    EXPECT_EQ(messages.Messages, (std::vector<std::string>{"Parameter No Such PARAMETER not found", "Parameter Distance scales not found"}));
    ExpectAllDefaults();
}

TEST_F(ParamTableTest, AttachParamTextboxNeedsTheExactName)
{
    HeadlessTextBox box;
    table.AttachParamTextbox("source depth", box);
    table.AttachParamTextbox("Nothing", box);
    EXPECT_EQ(messages.Messages, (std::vector<std::string>{"Parameter source depth not found", "Parameter Nothing not found"}));
    EXPECT_EQ(box.Events(), nullptr);
    EXPECT_EQ(box.Text(), "");
    EXPECT_FALSE(table.Find("Source depth")->HasTextbox());

    table.AttachParamTextbox("Brightness", box);
    EXPECT_EQ(messages.Messages.size(), 2u);
    EXPECT_EQ(box.Text(), "300");
    EXPECT_EQ(box.ToolTip(), "Controls brightness of the display.");
    EXPECT_TRUE(table.Find("Brightness")->HasTextbox());
}

TEST_F(ParamTableTest, FindIsExactAndSilent)
{
    EXPECT_EQ(table.Find("Exponent"), &table.Params(18));
    EXPECT_EQ(table.Find("exponent"), nullptr);
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableTest, OutOfRangeValueIsClampedOnlyThroughAControl)
{
    EXPECT_TRUE(table.SetParamValue("Simulation step", 5000));
    EXPECT_TRUE(table.SetParamValue("Source depth", -40));
    EngineSettings s;
    table.ReadParams(s);
    EXPECT_EQ(s.SimulationStep, 5000);
    EXPECT_EQ(s.SourceDepth, -40);
    table.ReadParams(s);
    EXPECT_EQ(s.SourceDepth, -40) << "every later read too";

    HeadlessTextBox source;
    table.AttachParamTextbox("Source depth", source);
    EXPECT_EQ(source.Text(), "-40");
    EXPECT_EQ(source.Background(), kRed);
    table.ReadParams(s);
    EXPECT_EQ(s.SourceDepth, 0);
    EXPECT_EQ(source.Text(), "0");
    EXPECT_EQ(source.Background(), kWhite);
    EXPECT_EQ(s.SimulationStep, 5000);
}

TEST_F(ParamTableTest, ReadParamsTakesOverTypedText)
{
    HeadlessTextBox source;
    HeadlessTextBox brightness;
    table.AttachParamTextbox("Source depth", source);
    table.AttachParamTextbox("Brightness", brightness);
    source.Type("250,5");
    brightness.Type("bright");
    EngineSettings s;
    table.ReadParams(s);
    EXPECT_EQ(s.SourceDepth, 250.5);
    EXPECT_EQ(source.Text(), "250.5");
    EXPECT_EQ(s.Brightness, 300);
    EXPECT_EQ(brightness.Text(), "300");
    EXPECT_EQ(brightness.Background(), kWhite);
}

TEST_F(ParamTableTest, SetDefaultsResetsEveryParameterAndControl)
{
    HeadlessTextBox source;
    HeadlessTextBox brightness;
    HeadlessTextBox exponent;
    HeadlessTextBox distance;
    HeadlessCheckBox bounce;
    table.AttachParamTextbox("Source depth", source);
    table.AttachParamTextbox("Brightness", brightness);
    table.AttachParamTextbox("Exponent", exponent);
    table.Find("Distance scale")->AttachRowTextbox(distance);
    table.Find("Surface bounce")->AttachCheckbox(bounce);
    for (int i = 1; i <= table.ParamCount(); ++i) {
        table.SetParamValue(table.Params(i).name, 12345.5);
    }
    table.SetParamValue("Surface bounce", 0);
    EngineSettings before;
    table.ReadParams(before);
    exponent.Type("9"); // typed but not yet read
    ASSERT_EQ(bounce.State(), 0);

    table.SetDefaults();
    ExpectAllDefaults();
    EXPECT_EQ(source.Text(), "120");
    EXPECT_EQ(brightness.Text(), "300");
    EXPECT_EQ(exponent.Text(), "0.3");
    EXPECT_EQ(distance.Text(), "0.1");
    EXPECT_EQ(bounce.State(), 1);
    for (const HeadlessTextBox* box : {&source, &brightness, &exponent, &distance}) {
        EXPECT_EQ(box->Background(), kWhite);
    }
    EngineSettings after;
    table.ReadParams(after);
    EXPECT_EQ(after.SourceDepth, 120);
    EXPECT_EQ(after.Exponent, 0.3);
    EXPECT_EQ(after.Frequency, 0);
    EXPECT_TRUE(messages.Messages.empty());
}

TEST(ParamTableSeparator, CreateParamsKeepsTheSeparator)
{
    RecordingMessageSink messages;
    ParamTable table(messages);
    table.CreateParams(',');
    EXPECT_EQ(table.DecimalSeparator(), ',');
    EXPECT_EQ(table.Numbers().DecimalSeparator(), ',');
    EXPECT_EQ(table.ParamCount(), 18);
    EXPECT_EQ(table.Params(1).value(), 0.1);
}

// A settings file in a folder whose name contains spaces.
class ParamTableCommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("varnok params " + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "my settings.vnk";
        std::ofstream(file) << "Brightness: 500\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Create(const std::string& commandLine)
    {
        table.CreateParams('.', commandLine, [this](const std::string& path) {
            loaded.push_back(path);
            table.SetParamValue("brightness", 500);
        });
    }

    std::filesystem::path folder;
    std::filesystem::path file;
    RecordingMessageSink messages;
    ParamTable table{messages};
    std::vector<std::string> loaded;
};

TEST_F(ParamTableCommandLine, ExistingFileIsLoadedWithoutItsQuotes)
{
    const std::string path = file.string();
    const std::string forms[] = {
        '"' + path + '"',
        path,
        '"' + folder.string() + "\"/\"my settings.vnk\"",
        "\"\"" + path,
    };
    for (const std::string& commandLine : forms) {
        loaded.clear();
        Create(commandLine);
        EXPECT_EQ(loaded, (std::vector<std::string>{path})) << commandLine;
        EXPECT_EQ(table.SettingsFileName, path) << commandLine;
        EXPECT_EQ(table.SSPFileName, "SSP.txt");
        EXPECT_EQ(table.GetParamValue("Brightness"), 500) << "loaded before start-up ends: " << commandLine;
        EXPECT_EQ(table.ParamCount(), 18);
    }
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableCommandLine, MissingFileDoesNothing)
{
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
        EXPECT_EQ(table.SettingsFileName, "Settings.vnk") << commandLine;
        EXPECT_EQ(table.GetParamValue("Brightness"), 300) << commandLine;
    }
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ParamTableCommandLine, ExistingFileWithoutLoaderOnlyNamesTheFile)
{
    table.CreateParams('.', file.string());
    EXPECT_EQ(table.SettingsFileName, file.string());
    EXPECT_EQ(table.GetParamValue("Brightness"), 300);
}

TEST(ParamTableCommandLineText, JoinsTheArgumentsWithSpaces)
{
    const char* const one[] = {"varnok"};
    EXPECT_EQ(CommandLineText(1, one), "");
    const char* const split[] = {"varnok", "/tmp/a folder/my", "settings.vnk"};
    EXPECT_EQ(CommandLineText(3, split), "/tmp/a folder/my settings.vnk");
    const char* const single[] = {"varnok", "Settings.vnk"};
    EXPECT_EQ(CommandLineText(2, single), "Settings.vnk");
}

} // namespace
} // namespace varnok

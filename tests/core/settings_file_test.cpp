/*
 * Checks how the settings text is written and read back: parameter lines of the form name:value,
 * an optional floor section, then a marker line and the points of the sound speed profile. Most
 * tests build a Program, which bundles a parameter table, floor points, profile and message sink,
 * then pass text through its Load or Save and compare the state and the collected messages. Those
 * two work on string streams, while the tests of saving and loading files go through
 * SaveSettingsFile and LoadSettingsFile in a temporary folder. Since Load changes the Program it
 * is called on, each case starts from a new one.
 */
#include "files/settings_file.h"
#include "files/text_lines.h"

#include "core/repeating_input.h"
#include "core/temp_folder.h"
#include "platform/locale_number.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace varnok {
namespace {

namespace fs = std::filesystem;

// The first eighteen entries are parameter lines in table order, and the last two are the profile
// marker and its one point. Tests rely on that split: they insert floor lines at begin() + 18,
// which puts them between Exponent and the marker. The spelling "treshold" is part of the file
// format, so it has to match the table's name letter for letter.
const std::vector<std::string> kDefaultLines = {
    "Distance scale:0.1",
    "Depth scale:1",
    "Display step:1",
    "Simulation step:1",
    "Delta angle:0.1",
    "Angle range:80",
    "Split beam treshold:5",
    "Split limit:0",
    "Surface bounce:1",
    "Frequency:0",
    "Phase count:1",
    "Old method:0",
    "Scatter:0.25",
    "Nice pixels:1",
    "Smooth SSP:1",
    "Source depth:120",
    "Brightness:300",
    "Exponent:0.3",
    "--- SSP ---",
    "0:1550",
};

std::string Joined(const std::vector<std::string>& lines, const std::vector<std::string>& lineEnds)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i] + lineEnds[i % lineEnds.size()];
    }
    return text;
}

// Copies only the first Count entries, since Count and not the size of Points says how many are in
// use. Pairs of depth and speed can be compared and printed by the test macros directly.
std::vector<std::pair<double, double>> PointsOf(const SoundSpeedProfile& profile)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < profile.Count; ++i) {
        points.emplace_back(profile.Points[static_cast<std::size_t>(i)].Depth, profile.Points[static_cast<std::size_t>(i)].Speed);
    }
    return points;
}

// The program's start-up state: the eighteen defaults and the one-point
// profile.
struct Program {
    // The separator belongs to the table and not to the file: saved text has a point as decimal
    // separator whichever one is given here.
    explicit Program(char separator = '.')
    {
        table.CreateParams(separator);
        profile.SetSinglePoint(0, 1550);
    }
    // The name must be one the table holds, in upper or lower case, because the result of the
    // search is dereferenced without a check.
    double Value(const std::string& name) { return table.FindIgnoringCase(name)->Value(); }
    // Values come in table order, so an index here is the parameter's position: Distance scale is
    // 0 and Brightness is 16.
    std::vector<double> Values()
    {
        std::vector<double> values;
        for (const Param& param : table.All()) {
            values.push_back(param.Value());
        }
        return values;
    }
    // Loads into this object's own state, on top of what earlier calls left there. The name given
    // last is the one that messages about the whole file begin with.
    SettingsReadSummary Load(const std::string& text)
    {
        std::istringstream in(text);
        return SettingsFromText(in, table, floor, profile, messages, "test.vnk");
    }
    // The stream is created on every call, so it takes the global locale in force at that moment;
    // the locale test depends on this.
    std::string Save()
    {
        std::ostringstream out;
        SettingsToText(out, table, floor, profile);
        return out.str();
    }

    RecordingMessageSink messages;
    ParamTable table;
    std::vector<BathymetryPoint> floor;
    SoundSpeedProfile profile;
};

TEST(SettingsFile, DefaultFileIsTheTwentyLines)
{
    for (const char separator : {'.', ',', SystemDecimalSeparator()}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        Program setup(separator);
        EXPECT_EQ(setup.Save(), Joined(kDefaultLines, {"\r\n"}));
        EXPECT_TRUE(setup.messages.Messages.empty());
    }
}

// Streams made after a change of the global locale take it over; the file
// text must not notice.
TEST(SettingsFile, GlobalLocaleDoesNotChangeTheText)
{
    // Copied into a string because the pointer that setlocale returns may be overwritten by a
    // later call, and the name is needed again at the end.
    const std::string started = std::setlocale(LC_ALL, nullptr);
    std::locale german;
    try {
        // The constructor throws runtime_error when the system does not have this locale. The test
        // is then skipped before anything global has changed.
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // From here until the locale is put back, every new stream formats in the German way, both in
    // Save and in Load.
    const std::locale previous = std::locale::global(german);
    Program setup(',');
    // Large enough to show digit grouping as well as the decimal sign: German formatting would
    // give 1.234.567,5 where the file must have 1234567.5.
    setup.table[ParamId::Brightness].SetValue(1234567.5);
    const std::string text = setup.Save();
    Program reloaded(',');
    reloaded.Load(text);
    std::locale::global(previous);
    // That set the C library's locale to the C++ one's name too; the tests
    // after this one run in the locale they were started in.
    std::setlocale(LC_ALL, started.c_str());

    EXPECT_NE(text.find("Brightness:1234567.5\r\n"), std::string::npos) << text;
    EXPECT_EQ(reloaded.Value("Brightness"), 1234567.5);
}

// The floor's and the absorption's parameters have a line only when set, so
// a file of a run without them is the file that never had them; a settings
// file that leaves them out means them off, but a file with nothing usable
// changes nothing.
TEST(SettingsFile, FloorParametersHaveLinesOnlyWhenSet)
{
    Program floored;
    floored.table[ParamId::BottomDepth].SetValue(2000);
    floored.table[ParamId::PressureReleaseSurface].SetValue(1);
    std::vector<std::string> lines = kDefaultLines;
    // Position 18 is just after Exponent, the last default parameter line, and before the profile
    // marker.
    lines.insert(lines.begin() + 18, {"Bottom depth:2000", "Pressure-release surface:1"});
    const std::string flooredText = floored.Save();
    EXPECT_EQ(flooredText, Joined(lines, {"\r\n"}));

    Program reloaded;
    (void)reloaded.Load(flooredText);
    EXPECT_EQ(reloaded.Value("Bottom depth"), 2000);
    EXPECT_EQ(reloaded.Value("Pressure-release surface"), 1);

    // Every case starts with a bottom depth of 2000 and the surface switch at 1. An expected depth
    // of 2000 therefore means that the load changed nothing, while 0 means that the missing line
    // turned the floor off.
    const struct {
        const char* name;
        std::string text;
        double bottomDepthAfter;
    } cases[] = {
        {"a file without the floor", Joined(kDefaultLines, {"\r\n"}), 0},
        {"parameter lines alone", "Brightness:20\r\n", 0},
        {"a file that names the floor", "Bottom depth:30\r\n", 30},
        {"nothing usable", "no settings here\r\n", 2000},
        {"nothing at all", "", 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program setup;
        setup.table[ParamId::BottomDepth].SetValue(2000);
        setup.table[ParamId::PressureReleaseSurface].SetValue(1);
        (void)setup.Load(c.text);
        EXPECT_EQ(setup.Value("Bottom depth"), c.bottomDepthAfter);
        // The switch is named in none of the texts, so it stays 1 only where nothing was usable.
        // The file that sets the depth to 30 still turns it off.
        EXPECT_EQ(setup.Value("Pressure-release surface"), c.bottomDepthAfter == 2000 ? 1 : 0);
    }
}

// The floor's points have a section before the profile's, written exactly,
// only when there are points; a file without it leaves no points, and points
// that make no floor are refused with what was wrong, the old ones kept.
TEST(SettingsFile, FloorPointsHaveASectionBeforeTheProfile)
{
    Program floored;
    // One third has no finite decimal form. The sixteen digits expected in the text are enough to
    // read the same double back, which is why the range is compared exactly after reloading.
    floored.floor = {{0, 100}, {1.0 / 3, 100.25}, {10000, 400}};
    std::vector<std::string> lines = kDefaultLines;
    lines.insert(lines.begin() + 18, {"--- Bathymetry ---", "0:100", "0.3333333333333333:100.25", "10000:400"});
    const std::string text = floored.Save();
    EXPECT_EQ(text, Joined(lines, {"\r\n"}));

    Program reloaded;
    (void)reloaded.Load(text);
    EXPECT_TRUE(reloaded.messages.Messages.empty());
    ASSERT_EQ(reloaded.floor.size(), 3u);
    EXPECT_EQ(reloaded.floor[1].Range, 1.0 / 3);
    EXPECT_EQ(reloaded.floor[1].Depth, 100.25);
    EXPECT_EQ(reloaded.Save(), text);

    // Holds the eighteen parameter lines without the marker, so that each case can put its own
    // floor section between them and the profile.
    const std::string head = Joined(std::vector<std::string>(kDefaultLines.begin(), kDefaultLines.begin() + 18), {"\r\n"});
    const std::string profile = "--- SSP ---\r\n0:1500\r\n";
    // A null message means that none is expected. Points are counted from 1 in the messages: for
    // the ranges 0, 200, 100 the third goes back, so the text names point 3.
    const struct {
        const char* name;
        std::string text;
        std::size_t pointsAfter;
        const char* message;
    } cases[] = {
        {"no section", head + profile, 0, nullptr},
        {"an empty section", head + "--- Bathymetry ---\r\n" + profile, 0, nullptr},
        {"ranges that go back", head + "--- Bathymetry ---\r\n0:50\r\n200:60\r\n100:70\r\n" + profile, 2, "point 3"},
        {"a depth above the surface", head + "--- Bathymetry ---\r\n0:50\r\n200:-1\r\n" + profile, 2, "point 2"},
        {"a line that is no point", head + "--- Bathymetry ---\r\n0:50\r\nshallow\r\n300:60\r\n" + profile, 2, "Floor point line shallow is not"},
        {"a section at the end of the file", head + "--- Bathymetry ---\r\n0:50\r\n", 1, nullptr},
        {"nothing usable", "no settings here\r\n", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program setup;
        // Two valid points to begin with, so a refused section is expected to leave a size of 2,
        // and a file without points a size of 0.
        setup.floor = {{0, 10}, {500, 20}};
        (void)setup.Load(c.text);
        EXPECT_EQ(setup.floor.size(), c.pointsAfter);
        // The case with nothing usable is left out of the check for silence, because its text is a
        // line that cannot be used and such lines are reported.
        if (c.message != nullptr) {
            ASSERT_EQ(setup.messages.Messages.size(), 1u);
            EXPECT_NE(setup.messages.Messages[0].find(c.message), std::string::npos) << setup.messages.Messages[0];
        } else if (std::string(c.name) != "nothing usable") {
            EXPECT_TRUE(setup.messages.Messages.empty());
        }
    }
}

TEST(SettingsFile, SaveThenLoadRestoresEverythingTo15Digits)
{
    // One value for each of the table's 24 parameters, mixing repeating fractions, very large and
    // very small sizes, and negative numbers. Adding a parameter to the table requires another
    // value here, which the size check before the loop enforces.
    const std::vector<double> awkward = {1.0 / 3, 1e-7, 123456.789, -2.5e20, 0.1, 2.0 / 3, 1e-4, 999999999999999, 4.9e-5, 1e15, -1.0 / 7, 3, 0.25, 7e-300, 1e300, 5000, -0.5,
        12.345678901234567, 4321.5, 1.0 / 9, 2.25, 1e-3, 20000, 1};
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        TempFolder folder;
        const std::string path = folder.File("Settings.vnk");
        Program saved(separator);
        ASSERT_EQ(saved.table.All().size(), awkward.size());
        for (std::size_t i = 0; i < awkward.size(); ++i) {
            saved.table.All()[i].SetValue(awkward[i]);
        }
        saved.profile.SetSinglePoint(1.0 / 3, 1500.0 / 7);
        saved.profile.Append(123456.789, 1e-7);
        ASSERT_TRUE(SaveSettingsFile(path, saved.table, saved.floor, saved.profile));

        Program loaded(separator);
        ASSERT_TRUE(LoadSettingsFile(path, loaded.table, loaded.floor, loaded.profile, loaded.messages));
        EXPECT_TRUE(loaded.messages.Messages.empty());
        const std::vector<double> values = loaded.Values();
        for (std::size_t i = 0; i < awkward.size(); ++i) {
            // Rounding to 15 significant digits changes a value by at most 5e-15 of its size, so
            // 1e-14 leaves a little room. The tolerance scales with the value because one fixed
            // number could not suit both 7e-300 and 1e300.
            EXPECT_NEAR(values[i], awkward[i], std::abs(awkward[i]) * 1e-14) << loaded.table.All()[i].Name;
        }
        ASSERT_EQ(loaded.profile.Count, 2);
        EXPECT_NEAR(loaded.profile.Points[0].Depth, 1.0 / 3, 1e-15);
        EXPECT_NEAR(loaded.profile.Points[0].Speed, 1500.0 / 7, 1500.0 / 7 * 1e-14);
        EXPECT_NEAR(loaded.profile.Points[1].Depth, 123456.789, 123456.789 * 1e-14);
        EXPECT_NEAR(loaded.profile.Points[1].Speed, 1e-7, 1e-21);
    }
}

TEST(SettingsFile, ReadsEveryKindOfLineEnd)
{
    const std::vector<std::string> lines = {"Brightness:500", "Exponent:0.5", "Frequency:250", "--- SSP ---", "0:1540", "100:1490", "200:1500"};
    // The mixed case gives the seven lines the ends CR LF, LF, CR, CR LF, LF, CR, CR LF. The last
    // case needs exactly one entry per line, so that only the final line goes without an end.
    const struct {
        const char* what;
        std::vector<std::string> lineEnds;
    } cases[] = {
        {"CR LF", {"\r\n"}},
        {"LF only", {"\n"}},
        {"CR only", {"\r"}},
        {"mixed", {"\r\n", "\n", "\r"}},
        {"no last line end", {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program setup;
        setup.Load(Joined(lines, c.lineEnds));
        EXPECT_TRUE(setup.messages.Messages.empty()) << testing::PrintToString(setup.messages.Messages);
        EXPECT_EQ(setup.Value("Brightness"), 500);
        EXPECT_EQ(setup.Value("Exponent"), 0.5);
        EXPECT_EQ(setup.Value("Frequency"), 250);
        EXPECT_EQ(PointsOf(setup.profile), (std::vector<std::pair<double, double>>{{0, 1540}, {100, 1490}, {200, 1500}}));
    }
}

TEST(SettingsFile, BadLinesAreReportedInOrderAndTheRestIsLoaded)
{
    // Names match in any case but must otherwise be exact: "Split Beam Threshold" fails on its
    // spelling and "Distance scale " on the space before the colon. Numbers may have a point or a
    // comma. The line "--- SSP ---:a:b" opens the profile section, so Exponent:0.7 after it is
    // skipped without a message.
    const std::vector<std::string> lines = {
        "distance SCALE:0.2",
        "Scatter:0,5",
        "Split Beam Threshold:1",
        "Distance scale :0.3",
        "Distance scale:abc",
        "Distance scale",
        "a:b:c",
        "",
        "--- SSP ---:5",
        "--- SSP ---:x",
        "--- ssp ---",
        "Angle range:500",
        "Depth scale:0.5",
        "Depth scale:0.25",
        "--- SSP ---:a:b",
        "0:1500",
        "Exponent:0.7",
        "50:1490",
    };
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        Program setup(separator);
        setup.Load(Joined(lines, {"\r\n"}));
        // The value is parsed before the name is looked up. That is why "--- SSP ---:5" is
        // reported as an unknown parameter, but "--- SSP ---:x" as a value that could not be
        // parsed.
        EXPECT_EQ(setup.messages.Messages,
            (std::vector<std::string>{
                "Parameter Split Beam Threshold not found",
                "Parameter Distance scale  not found",
                "Could not parse value of Distance scale",
                "Unknown line Distance scale",
                "Unknown line a:b:c",
                "Unknown line ",
                "Parameter --- SSP --- not found",
                "Could not parse value of --- SSP ---",
                "Unknown line --- ssp ---",
            }));
        EXPECT_EQ(setup.Value("Distance scale"), 0.2);
        EXPECT_EQ(setup.Value("Scatter"), 0.5);
        EXPECT_EQ(setup.Value("Angle range"), 500);
        EXPECT_EQ(setup.table[ParamId::AngleRange].Value(), 500) << "stored as given, unclamped";
        // Of two lines for the same parameter the later one wins: 0.5 is set first, then 0.25.
        EXPECT_EQ(setup.Value("Depth scale"), 0.25);
        EXPECT_EQ(setup.Value("Exponent"), 0.3) << "parameter lines in the profile section are not parameters";
        EXPECT_EQ(PointsOf(setup.profile), (std::vector<std::pair<double, double>>{{0, 1500}, {50, 1490}}));
    }
}

TEST(SettingsFile, ProfileIsReplacedOnlyFromTheMarkerOn)
{
    using Points = std::vector<std::pair<double, double>>;
    // Brightness starts at 300, so 300 in a case means that no line set it. Without a marker,
    // 0:1400 is taken as a parameter line and the start-up point stays.
    const struct {
        const char* what;
        std::string text;
        Points points;
        double brightness;
    } cases[] = {
        {"no marker keeps the profile", "Brightness:10\r\n0:1400\r\n", {{0, 1550}}, 10},
        {"ending with the marker empties it", "Brightness:10\r\n--- SSP ---\r\n", {}, 10},
        {"ending with the marker without a line end", "--- SSP ---", {}, 300},
        {"only the profile leaves the parameters", "--- SSP ---\r\n10:1510\r\n5:1520\r\n", {{10, 1510}, {5, 1520}}, 300},
        {"empty file changes nothing", "", {{0, 1550}}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program setup;
        const std::vector<double> before = setup.Values();
        setup.Load(c.text);
        EXPECT_EQ(PointsOf(setup.profile), c.points);
        EXPECT_EQ(setup.Value("Brightness"), c.brightness);
        std::vector<double> after = setup.Values();
        // Index 16 is Brightness, already checked on its own. Copying the old value over it lets
        // one comparison cover all other parameters.
        after[16] = before[16];
        EXPECT_EQ(after, before) << "only Brightness may change";
    }
}

TEST(SettingsFile, TooManyPointsGiveOneMessageAndEndTheFile)
{
    std::string text = "--- SSP ---\r\n";
    // One point more than the profile holds. Each depth equals its number, so a depth of 100 at
    // index 99 shows that the first hundred were kept in order.
    for (int i = 1; i <= 101; ++i) {
        text += std::to_string(i) + ":1500\r\n";
    }
    // Neither line may have an effect once the profile is full: Brightness stays 300, and the
    // unusable line gets no message of its own.
    text += "Brightness:5\r\nnot a line\r\n";
    Program setup;
    setup.Load(text);
    EXPECT_EQ(setup.profile.Count, 100);
    EXPECT_EQ(setup.profile.Points[99].Depth, 100);
    EXPECT_EQ(setup.Value("Brightness"), 300);
    EXPECT_EQ(setup.messages.Messages, std::vector<std::string>{"test.vnk: the profile holds at most 100 points; the first 100 were loaded and the rest of the file was ignored."});
}

TEST(SettingsFile, LoadingTellsTheObserverOfEveryValueSet)
{
    struct Counter final : ParamObserver {
        void ValueWritten() override { ++Count; }
        int Count = 0;
    } counter;
    Program setup;
    setup.table[ParamId::Brightness].SetObserver(&counter);
    // The first and third lines set the value, the first with a decimal comma, and each notifies
    // the observer. The middle one cannot be parsed and must not count, which makes two.
    setup.Load("brightness:1234,5\r\nBrightness:abc\r\nBRIGHTNESS:7\r\n");
    EXPECT_EQ(counter.Count, 2);
    EXPECT_EQ(setup.Value("Brightness"), 7);
    // Detaches the local counter, so that the table no longer refers to it.
    setup.table[ParamId::Brightness].SetObserver(nullptr);
}

// The ways a save fails are the output writer's (output_file_test). A file
// without write permission is refused by the writer alone, also for root, so
// this failure shows that the save goes through it; the settings file adds
// the message that names the file and what was kept.
TEST(SettingsFile, SaveFailureOfTheOutputWriterNamesTheFileAndKeepsIt)
{
    TempFolder folder;
    const std::string path = folder.File("Settings.vnk");
    WriteBytes(path, "Brightness:1\r\n");
    fs::permissions(path, fs::perms::owner_read);
    Program setup;
    const Status saved = SaveSettingsFile(path, setup.table, setup.floor, setup.profile);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Message(), "Could not save the settings to " + path + ": the existing file is not writable. The file was not changed.");
    EXPECT_EQ(ReadBytes(path), "Brightness:1\r\n");
    EXPECT_TRUE(setup.messages.Messages.empty());
}

TEST(SettingsFile, SaveReplacesAnExistingFile)
{
    TempFolder folder;
    const std::string path = folder.File("Settings.vnk");
    // Longer than the default settings text, so any old bytes left behind the new content would
    // show up in the comparison.
    WriteBytes(path, std::string(5000, 'x'));
    Program setup;
    ASSERT_TRUE(SaveSettingsFile(path, setup.table, setup.floor, setup.profile));
    EXPECT_EQ(ReadBytes(path), Joined(kDefaultLines, {"\r\n"}));
}

TEST(SettingsFile, LoadFailureKeepsParametersAndProfile)
{
    TempFolder folder;
    const struct {
        std::string path;
        int reason;
    } cases[] = {
        {folder.File("missing.vnk"), ENOENT},
        {folder.File(""), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Program setup;
        // Brightness and the second profile point differ from the start-up state, so a load that
        // reset everything to defaults before failing would be noticed.
        setup.table[ParamId::Brightness].SetValue(42);
        setup.profile.Append(100, 1500);
        const std::vector<double> before = setup.Values();
        const Status loaded = LoadSettingsFile(c.path, setup.table, setup.floor, setup.profile, setup.messages);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(setup.Values(), before);
        EXPECT_EQ(PointsOf(setup.profile), (std::vector<std::pair<double, double>>{{0, 1550}, {100, 1500}}));
        // The reason is built from the error number, because its wording differs between systems.
        EXPECT_EQ(loaded.Message(), "Could not open the settings file " + c.path + ": " + std::generic_category().message(c.reason) + ". The settings and the profile were kept.");
        EXPECT_TRUE(setup.messages.Messages.empty());
    }
}

// Bad files: what is read, what is said, and whether anything was usable.
TEST(SettingsFile, BadFilesSayWhatWasWrongInFewMessages)
{
    std::string manyUnknown;
    // Of these 25 lines the first ten get a message each, and one closing message counts the other
    // 15.
    for (int i = 0; i < 25; ++i) {
        manyUnknown += "junk " + std::to_string(i) + "\r\n";
    }
    const std::string longest(kMaxLineLength + 1, 'x');
    // Builds little-endian UTF-16 by hand: the byte-order mark FF FE, then every ASCII character
    // followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Angle range:5\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The byte-order mark stands in a literal of its own because the A of Angle is a hex digit and
    // would be read as part of the escape before it. The text with control characters passes its
    // length of 23, as it contains a zero byte at which a plain C string would end.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> messages;
        int parametersSet;
        bool usable;
    } cases[] = {
        {"byte-order mark",
            "\xEF\xBB\xBF"
            "Angle range:5\r\n",
            {}, 1, true},
        {"byte-order mark before the marker", "\xEF\xBB\xBF--- SSP ---\r\n0:1500\r\n", {}, 0, true},
        {"control characters escaped", std::string("a\x1b[2Jb\r\nname\t:x\r\nz\0:1\r\n", 23),
            {"Unknown line a\\x1B[2Jb", "Could not parse value of name\\t", "Parameter z\\0 not found"}, 0, false},
        {"ten messages, then how many more", manyUnknown + "Angle range:5\r\n",
            {"Unknown line junk 0", "Unknown line junk 1", "Unknown line junk 2", "Unknown line junk 3", "Unknown line junk 4", "Unknown line junk 5", "Unknown line junk 6",
                "Unknown line junk 7", "Unknown line junk 8", "Unknown line junk 9", "test.vnk: 15 more lines that could not be used were skipped without a message."},
            1, true},
        {"UTF-16 text", utf16, {"test.vnk is UTF-16 text, which is no settings file of this program: save it as plain (ASCII or UTF-8) text. Nothing was read from it."}, 0, false},
        {"line without an end", "Angle range:5\r\n" + longest,
            {"test.vnk: line 2 is longer than 1 MiB, which no settings line is; reading stopped there, and the lines before it were applied."}, 1, true},
        {"empty file", "", {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program setup;
        const SettingsReadSummary read = setup.Load(c.text);
        EXPECT_EQ(setup.messages.Messages, c.messages);
        EXPECT_EQ(read.ParametersSet, c.parametersSet);
        // Usable is more than parameters set: a file with only a profile sets none and still
        // counts as usable.
        EXPECT_EQ(read.AnythingUsable(), c.usable);
        if (c.parametersSet > 0) {
            EXPECT_EQ(setup.Value("Angle range"), 5);
        }
    }
}

// A device without an end (/dev/urandom) or a file larger than any settings
// file stops the reading at kMaxInputSize, as a line too long does: the
// lines before were applied, the profile section is kept.
TEST(SettingsFile, InputWithoutAnEndStopsAtTheLimitWithTheLinesBeforeApplied)
{
    // In the parameter lines the count is made up of the single line messages up to the limit, the
    // one that sums up the rest, and the one about the size. Unusable lines in the profile section
    // are not reported one by one, so only the size message remains there.
    const struct {
        const char* what;
        std::string start;
        std::string pattern;
        std::string lastMessage;
        std::size_t messageCount;
    } cases[] = {
        {"in the parameter lines", "Angle range:5\r\n", "no setting here, over and over\r\n",
            "test.vnk is larger than 64 MiB, far more than any settings file holds; reading stopped there, and the lines before it were applied.", kMaxLineMessages + 2},
        {"in the profile section", "Angle range:5\r\n--- SSP ---\r\n0:1500\r\n", "no point here\r\n",
            "test.vnk is larger than 64 MiB, far more than any profile needs; reading stopped there and the profile was kept.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program setup;
        RepeatingInput input(c.start, c.pattern);
        std::istream in(&input);
        const SettingsReadSummary read = SettingsFromText(in, setup.table, setup.floor, setup.profile, setup.messages, "test.vnk");
        EXPECT_EQ(read.ParametersSet, 1);
        EXPECT_EQ(setup.Value("Angle range"), 5);
        // The second case had already read the point 0:1500 when it stopped. The start-up point
        // must still be there, so points read before the limit do not replace the profile.
        EXPECT_EQ(PointsOf(setup.profile), (std::vector<std::pair<double, double>>{{0, 1550}}));
        ASSERT_EQ(setup.messages.Messages.size(), c.messageCount);
        EXPECT_EQ(setup.messages.Messages.back(), c.lastMessage);
    }
}

// Names and lines from a file or --set go into a message shortened to
// kMaxShownTextLength characters, control characters escaped, and so does
// the file's name.
TEST(SettingsFile, MessagesShowNamesAndLinesShortAndEscaped)
{
    // Far longer than what a message shows, yet shorter than the 1 MiB line limit, so it is
    // handled as an ordinary line and not as one without an end.
    const std::string longName(120000, 'n');
    // The three bytes are the UTF-8 form of the ellipsis character, which marks the cut and comes
    // on top of the permitted length.
    const std::string shortened = std::string(kMaxShownTextLength, 'n') + "\xE2\x80\xA6";
    const struct {
        std::string name;
        std::string value;
        std::string message;
    } cases[] = {
        {longName, "5", "Parameter " + shortened + " not found"},
        {longName, "x", "Could not parse value of " + shortened},
        {"Angle\x1B[2J", "1", "Parameter Angle\\x1B[2J not found"},
    };
    for (const auto& c : cases) {
        Program setup;
        EXPECT_FALSE(SetParamFromText(setup.table, c.name, c.value, setup.messages));
        EXPECT_EQ(setup.messages.Messages, std::vector<std::string>{c.message});
    }

    Program setup;
    (void)setup.Load(longName + "\r\n");
    EXPECT_EQ(setup.messages.Messages, std::vector<std::string>{"Unknown line " + shortened});

    std::string utf16 = "\xFF\xFE";
    utf16 += std::string("A\0", 2);
    std::istringstream in(utf16);
    Program wide;
    (void)SettingsFromText(in, wide.table, wide.floor, wide.profile, wide.messages, "wide\x1B.vnk");
    ASSERT_EQ(wide.messages.Messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text.
    EXPECT_EQ(wide.messages.Messages[0].rfind("wide\\x1B.vnk is UTF-16 text", 0), 0u) << wide.messages.Messages[0];
}

TEST(SettingsFile, BinaryJunkNeverBreaksTheTable)
{
    // The fixed seed gives the same sequence on every platform, so a failing round can be
    // repeated.
    std::mt19937 random(54321);
    // Colons are repeated to make lines with a name and a value more frequent. The literal is
    // split before Brightness because its B would otherwise be read as part of the hex escape.
    const char alphabetChars[] = "\0\r\n::::0123456789.,eE+- \xff\x80"
                                 "Brightness--- SSP ---";
    // The length is given because the array begins with a zero byte, which belongs to the
    // alphabet. Subtracting one drops only the terminating zero.
    const std::string alphabet(alphabetChars, sizeof alphabetChars - 1);
    for (int round = 0; round < 40; ++round) {
        std::string junk(static_cast<std::size_t>(random() % 20000), '\0');
        for (char& c : junk) {
            // Even rounds use arbitrary bytes, while odd rounds draw from the alphabet, whose
            // texts look more like settings lines and so get further into the parser.
            c = round % 2 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        // Rounds 1, 5, 9 and so on, all of them from the alphabet, start with the marker so that
        // the junk is read as profile points.
        if (round % 4 == 1) {
            junk = "--- SSP ---\r\n" + junk;
        }
        Program setup;
        (void)setup.Load(junk);
        // The limit allows for the single line messages, the one that sums up the rest, and one
        // about the file as a whole.
        EXPECT_LE(setup.messages.Messages.size(), static_cast<std::size_t>(kMaxLineMessages + 2));
        EXPECT_EQ(setup.table.All().size(), static_cast<std::size_t>(kParamCount));
        EXPECT_GE(setup.profile.Count, 0);
        EXPECT_LE(setup.profile.Count, SoundSpeedProfile::kCapacity);
    }
}

} // namespace
} // namespace varnok

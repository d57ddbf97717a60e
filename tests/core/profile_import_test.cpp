/*
 * Feeds short texts to the readers of sound speed profiles and checks the points and messages that
 * come back. A column table or an Acoustics Toolbox environment file goes in as a stream and comes
 * out as an ImportedProfile; on the way pressure becomes depth, temperature and salinity become
 * speed, and a long table is thinned to at most 100 points. Input that cannot be used is
 * recognised by its message, often compared in full, so rewording a message means changing the
 * expected text here too. The tests share helpers and constants but no state. Apart from two paths
 * that are expected not to exist, the inputs are built in memory.
 */
#include "core/repeating_input.h"
#include "files/column_profile_reader.h"
#include "files/environment_profile_reader.h"
#include "files/fortran_list_input.h"
#include "files/profile_import.h"
#include "files/profile_reduction.h"
#include "files/sea_water.h"
#include "files/text_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// With no roles given, the reader has to find the columns from a header in the text. The latitude
// matters only to tables that give pressure, which is converted to depth with it. The name
// cast.csv opens the messages, and several tests compare it.
ImportedProfile Columns(const std::string& text, std::vector<ColumnRole> roles = {}, double latitude = 45)
{
    std::istringstream in(text);
    ColumnOptions options;
    options.Columns = std::move(roles);
    options.Latitude = latitude;
    return ReadProfileColumns(in, options, "cast.csv");
}

// Calls the environment reader directly, so scene.env serves only as the name in the messages
// here; choosing a reader by the file name is tested through ImportProfile.
ImportedProfile Environment(const std::string& text)
{
    std::istringstream in(text);
    return ReadEnvironmentProfile(in, "scene.env");
}

// Turns the points into pairs, which compare with == and are printed by GoogleTest when they
// differ. The comparison is exact, so the expected numbers have to be the very doubles the reader
// gives.
std::vector<std::pair<double, double>> PairsOf(const ImportedProfile& imported)
{
    std::vector<std::pair<double, double>> pairs;
    for (const ProfilePoint& point : imported.Points) {
        pairs.emplace_back(point.Depth, point.Speed);
    }
    return pairs;
}

using Pairs = std::vector<std::pair<double, double>>;

// The tolerance of 0.0005 is half a unit of the third decimal, so the result has to round to the
// printed check value. Zero pressure has to give a depth of exactly 0.
TEST(SeaWater, PublishedCheckValues)
{
    EXPECT_NEAR(MackenzieSoundSpeed(25, 35, 1000), 1550.744, 0.0005);
    EXPECT_NEAR(DepthFromPressure(10000, 30), 9712.653, 0.0005);
    EXPECT_DOUBLE_EQ(DepthFromPressure(0, 45), 0);
}

// The limits are -2 to 30 for temperature, 25 to 40 for salinity and 0 to 8000 for depth, ends
// included. Each refused case moves one argument just past one limit and keeps the others inside,
// so a failure points at a single comparison.
TEST(SeaWater, RangeOfMackenzieEquationIncludesItsEnds)
{
    EXPECT_TRUE(InMackenzieRange(-2, 25, 0));
    EXPECT_TRUE(InMackenzieRange(30, 40, 8000));
    EXPECT_FALSE(InMackenzieRange(-2.01, 35, 100));
    EXPECT_FALSE(InMackenzieRange(30.01, 35, 100));
    EXPECT_FALSE(InMackenzieRange(10, 24.9, 100));
    EXPECT_FALSE(InMackenzieRange(10, 40.1, 100));
    EXPECT_FALSE(InMackenzieRange(10, 35, -0.1));
    EXPECT_FALSE(InMackenzieRange(10, 35, 8000.1));
}

// Every separator and decimal mark a spreadsheet or a script writes.
TEST(ColumnReader, SeparatorsAndDecimalMarks)
{
    // The same comma has two meanings here: in "10.5,1490.25" it separates fields, in
    // "10,5;1490,25" it is the decimal mark because the semicolon separates. The reader has to
    // settle this from the text, since no option tells it.
    const struct {
        const char* name;
        const char* text;
        Pairs expected;
    } cases[] = {
        {"commas", "0,1500\n10.5,1490.25\n", {{0, 1500}, {10.5, 1490.25}}},
        {"commas and spaces", "0, 1500\n10.5 , 1490.25\n", {{0, 1500}, {10.5, 1490.25}}},
        {"semicolons with decimal commas", "0;1500\n10,5;1490,25\n", {{0, 1500}, {10.5, 1490.25}}},
        {"tabs with decimal commas", "0\t1500\n10,5\t1490,25\n", {{0, 1500}, {10.5, 1490.25}}},
        {"spaces", "  0   1500\n10.5 1490.25\n", {{0, 1500}, {10.5, 1490.25}}},
        {"spaces with decimal commas", "0 1500\n10,5 1490,25\n", {{0, 1500}, {10.5, 1490.25}}},
        {"quoted fields", "\"0\",\"1500\"\n\"10.5\",\"1490.25\"\n", {{0, 1500}, {10.5, 1490.25}}},
        {"CR LF and a byte order mark",
            "\xEF\xBB\xBF"
            "0,1500\r\n10.5,1490.25\r\n",
            {{0, 1500}, {10.5, 1490.25}}},
        {"exponents", "0 1.5e3\n1e1 1.49e3\n", {{0, 1500}, {10, 1490}}},
        {"tabs and spaces mixed", "0\t1500\n10 1490\n20  \t 1480\n", {{0, 1500}, {10, 1490}, {20, 1480}}},
        {"empty cells at the end of a row", "0;1500;;\n10;1490;\n", {{0, 1500}, {10, 1490}}},
    };
    // The roles are given, so a table without a header can be read from its first row. The
    // messages have to be empty as well: spare separators at the end of a row, as in "0;1500;;",
    // must not be reported as bad cells.
    for (const auto& c : cases) {
        const ImportedProfile imported = Columns(c.text, {ColumnRole::Depth, ColumnRole::Speed});
        EXPECT_EQ(PairsOf(imported), c.expected) << c.name;
        EXPECT_TRUE(imported.Messages.empty()) << c.name << ": " << imported.MessageText();
    }
}

TEST(ColumnReader, HeaderNamesTheColumnsInAnyOrderAndCommentsAreSkipped)
{
    // The names stand on the second line, after the comment, and put speed before depth; the time
    // column is ignored. The row of units below them gives no point. With semicolons between the
    // fields, "1500,5" is the number 1500.5.
    const ImportedProfile imported = Columns("# exported from the ship\nTime;Sound velocity (m/s);Depth [m]\ns;m/s;m\n0;1500,5;0\n1;1499;10\n");
    EXPECT_FALSE(imported.NeedsColumns);
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1500.5}, {10, 1499}}));
}

// Without roles or known names the reader must not guess: it sets NeedsColumns and leaves the
// points empty, and ColumnCount tells the caller how many columns to ask about. A first row such
// as "a b c" does not count as a header that names the columns.
TEST(ColumnReader, WithoutHeaderOrRolesItAsksWithTheColumnCount)
{
    const ImportedProfile two = Columns("0 1500\n10 1490\n");
    EXPECT_TRUE(two.NeedsColumns);
    EXPECT_EQ(two.ColumnCount, 2);
    EXPECT_FALSE(two.HasPoints());
    const ImportedProfile three = Columns("a b c\n0 10 35\n");
    EXPECT_TRUE(three.NeedsColumns);
    EXPECT_EQ(three.ColumnCount, 3);
}

TEST(ColumnReader, RolesGivenByTheCallerWinOverTheHeader)
{
    // The header says speed, depth and the roles say depth, speed. Following the roles, the row
    // "0,1500" is depth 0 with speed 1500; following the header would give a speed of 0 at 1500 m.
    const ImportedProfile imported = Columns("speed,depth\n0,1500\n", {ColumnRole::Depth, ColumnRole::Speed});
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1500}}));
}

TEST(ColumnReader, CastOfTemperatureAndSalinityByDepthOrPressure)
{
    // No column holds a speed, so each one is worked out from the row's temperature, salinity and
    // depth. The second row repeats the published check value of 1550.744 m/s for 25 degrees,
    // salinity 35 and 1000 m.
    const ImportedProfile byDepth = Columns("depth,temperature,salinity\n0,25,35\n1000,25,35\n");
    ASSERT_EQ(byDepth.Points.size(), 2u);
    EXPECT_NEAR(byDepth.Points[1].Speed, 1550.744, 0.0005);
    EXPECT_DOUBLE_EQ(byDepth.Points[0].Speed, MackenzieSoundSpeed(25, 35, 0));

    // Pressure has to be converted to depth first, because the speed equation takes that depth and
    // not the pressure. The latitude of 30 differs from the helper's default of 45, so a reader
    // that ignored the option would fail here.
    const ImportedProfile byPressure = Columns("0 10 35\n5000 2 35\n", {ColumnRole::Pressure, ColumnRole::Temperature, ColumnRole::Salinity}, 30);
    ASSERT_EQ(byPressure.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(byPressure.Points[1].Depth, DepthFromPressure(5000, 30));
    EXPECT_DOUBLE_EQ(byPressure.Points[1].Speed, MackenzieSoundSpeed(2, 35, DepthFromPressure(5000, 30)));
    // Seabird's column names.
    const ImportedProfile seabird = Columns("prDM t090C sal00\n0 10 35\n100 9 35\n");
    ASSERT_EQ(seabird.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(seabird.Points[1].Depth, DepthFromPressure(100, 45));
}

TEST(ColumnReader, RowsOutsideMackenziesRangeAreNamedAndSkipped)
{
    const ImportedProfile imported = Columns("depth temperature salinity\n0 31 35\n10 20 35\n20 20 20\n30 19 35\n");
    EXPECT_EQ(imported.Points.size(), 2u);
    ASSERT_EQ(imported.Messages.size(), 1u);
    EXPECT_THAT(imported.Messages[0], HasSubstr("cast.csv: lines 2, 4 lie outside the range of Mackenzie's equation"));
}

TEST(ColumnReader, BadLinesAreNamedInOneMessageAndTheRestImported)
{
    const ImportedProfile imported = Columns("depth,speed\n0,1500\nten,1490\n20\n30,1480\n40,x\n", {});
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1500}, {30, 1480}}));
    ASSERT_EQ(imported.Messages.size(), 1u);
    EXPECT_THAT(imported.Messages[0], HasSubstr("cast.csv: lines 3-4, 6 did not hold the numbers"));
}

TEST(ColumnReader, NothingReadableGivesNoPointsAndSaysSo)
{
    // The roles are given so that these texts end in the message about missing points and not in
    // the question about columns. The message is compared whole, which also shows that no second
    // message comes with it.
    for (const char* text : {"", "# only a comment\n", "depth,speed\n", "\x01\x02\xff\n"}) {
        const ImportedProfile imported = Columns(text, {ColumnRole::Depth, ColumnRole::Speed});
        EXPECT_FALSE(imported.HasPoints());
        EXPECT_EQ(imported.MessageText(), "cast.csv: no profile points could be read.") << text;
    }
}

// A line no table has (a binary file, a device without line ends): the lines
// before it would be only part of the table, so none is taken.
TEST(ColumnReader, LineLongerThanAnyTableLineImportsNothingAndSaysWhere)
{
    const std::string text = "\xEF\xBB\xBF"
                             "depth,speed\n0,1500\n100,1490\n"
        + std::string(kMaxLineLength + 1, '1') + "\n200,1480\n";
    const ImportedProfile imported = Columns(text, {});
    EXPECT_FALSE(imported.HasPoints());
    EXPECT_EQ(imported.MessageText(), "cast.csv: line 4 is longer than 1 MiB, which no line of a profile table is; nothing was imported.");
    // The same table without the long line, its byte-order mark skipped once.
    EXPECT_EQ(PairsOf(Columns("\xEF\xBB\xBF"
                              "depth,speed\n0,1500\n100,1490\n",
                  {})),
        (Pairs{{0, 1500}, {100, 1490}}));
}

// A row of numbers that a profile cannot hold (nan, inf, out of a double's
// range) is named and skipped wherever it stands: before the first row it
// is no header.
TEST(ColumnReader, RowsWithNumbersThatAreNotFiniteAreNamedAndSkipped)
{
    const std::string notFinite = " a number that is not finite (nan, inf, or beyond the range of a double) in the columns read and ";
    const struct {
        const char* what;
        const char* text;
        Pairs expected;
        std::string message;
    } cases[] = {
        {"before the first row", "depth,speed\n0,nan\n100,inf\n200,1480\n", {{200, 1480}}, "cast.csv: lines 2-3 hold" + notFinite + "were skipped."},
        {"among the rows", "depth;speed\n0;1500\n100;-Infinity\n200;1e999\n300;NAN\n400;1480\n", {{0, 1500}, {400, 1480}},
            "cast.csv: lines 3-5 hold" + notFinite + "were skipped."},
        {"a cast's temperature", "depth temperature salinity\n0 +inf 35\n10 20 35\n", {{10, MackenzieSoundSpeed(20, 35, 10)}},
            "cast.csv: line 2 holds" + notFinite + "was skipped."},
        {"in a column that is not read", "depth,speed,time\n0,1500,nan\n100,1490,1\n", {{0, 1500}, {100, 1490}}, ""},
    };
    // No roles are passed, so each table depends on its header. That makes the first case the hard
    // one: "0,nan" right below the names has to count as a bad row, not as one more line of
    // heading. In the last case the nan is in the unread time column and costs neither the row nor
    // a message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedProfile imported = Columns(c.text);
        EXPECT_EQ(PairsOf(imported), c.expected);
        EXPECT_EQ(imported.MessageText(), c.message);
    }
}

TEST(ColumnReader, ThousandsSeparatorAndDecimalMarkTogetherAreNotANumber)
{
    // The semicolon separates, so "1.490,5" is a single field with two different marks in it. It
    // is refused instead of being taken as 1490.5, and only that row is lost.
    const ImportedProfile imported = Columns("0;1500\n10;1.490,5\n", {ColumnRole::Depth, ColumnRole::Speed});
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1500}}));
    EXPECT_THAT(imported.MessageText(), HasSubstr("line 2 did not hold"));
}

// A cast goes down and comes up again; a table may be listed from the bottom.
TEST(ColumnReader, KeepsTheDownCast)
{
    const ImportedProfile cast = Columns("0 1500\n10 1499\n9 1499.5\n20 1498\n15 1498.5\n5 1499.8\n", {ColumnRole::Depth, ColumnRole::Speed});
    EXPECT_EQ(PairsOf(cast), (Pairs{{0, 1500}, {10, 1499}, {20, 1498}}));
    EXPECT_THAT(cast.MessageText(), HasSubstr("kept the down-cast to its deepest point (20 m); the up-cast after it, lines 5-6, was left out"));
    EXPECT_THAT(cast.MessageText(), HasSubstr("line 3 did not go deeper"));

    // Depths that only get smaller are a table listed from the bottom, not an up-cast. The rows
    // are turned round and all of them kept, so there is nothing to report.
    const ImportedProfile fromBottom = Columns("100 1480\n50 1490\n0 1500\n", {ColumnRole::Depth, ColumnRole::Speed});
    EXPECT_EQ(PairsOf(fromBottom), (Pairs{{0, 1500}, {50, 1490}, {100, 1480}}));
    EXPECT_TRUE(fromBottom.Messages.empty());
}

TEST(ColumnReader, ParsesTheColumnRoles)
{
    std::string error;
    EXPECT_EQ(ParseColumnRoles("depth,speed", error), (std::vector<ColumnRole>{ColumnRole::Depth, ColumnRole::Speed}));
    EXPECT_EQ(ParseColumnRoles("pressure, temperature, salinity", error), (std::vector<ColumnRole>{ColumnRole::Pressure, ColumnRole::Temperature, ColumnRole::Salinity}));
    // A valid list has one of depth or pressure, and then either speed or both temperature and
    // salinity. The bad lists break this by being empty, by a missing, repeated or surplus role,
    // or by an unknown name. The error is cleared before each call, so a text found afterwards
    // belongs to this list and not to the one before.
    for (const char* bad : {"", "depth", "depth,speed,speed", "depth,pressure,speed", "depth,temperature", "depth,speed,temperature", "height,speed"}) {
        error.clear();
        EXPECT_FALSE(ParseColumnRoles(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(ColumnRolesText({ColumnRole::Pressure, ColumnRole::Temperature, ColumnRole::Salinity}), "pressure,temperature,salinity");
}

// A cast binned every metre: 4001 points to at most 100.
TEST(ProfileReduction, KeepsTheEndsAndTheShapeAndReportsTheError)
{
    std::ostringstream text;
    text << "depth,speed\n";
    for (int z = 0; z <= 4000; ++z) {
        // This is the Munk profile with its axis at 1300 m: there eta is 0, the bracket eta - 1 +
        // exp(-eta) is 0 and the speed is 1500. At the surface eta is -2, which gives about
        // 1548.52.
        const double eta = 2 * (z - 1300) / 1300.0;
        text << z << ',' << 1500 * (1 + 0.00737 * (eta - 1 + std::exp(-eta))) << '\n';
    }
    const ImportedProfile imported = Columns(text.str());
    // Both bounds matter: 100 is the most that a profile can store, and fewer than 50 would mean
    // that far more of the shape was thrown away than the limit demands.
    ASSERT_LE(imported.Points.size(), 100u);
    EXPECT_GE(imported.Points.size(), 50u);
    EXPECT_EQ(imported.Points.front().Depth, 0);
    EXPECT_EQ(imported.Points.back().Depth, 4000);
    ASSERT_EQ(imported.Messages.size(), 1u);
    EXPECT_THAT(imported.Messages[0], HasSubstr("the 4001 points were reduced to"));
    EXPECT_THAT(imported.Messages[0], HasSubstr("m/s"));
    // The axis of the channel, its slowest point, is kept.
    const auto slowest = std::min_element(imported.Points.begin(), imported.Points.end(), [](auto& a, auto& b) { return a.Speed < b.Speed; });
    // The stream writes six significant digits, so speeds near the axis are rounded to 0.01 m/s
    // and several depths around 1300 m read exactly 1500. Any of them may be the slowest point
    // kept, which is why the depth has a tolerance of 30 m.
    EXPECT_NEAR(slowest->Depth, 1300, 30);
}

TEST(ProfileReduction, LargestSpeedErrorIsTheLargestDeparture)
{
    std::vector<ProfilePoint> points;
    for (int i = 0; i <= 200; ++i) {
        points.push_back(ProfilePoint{double(i), i == 100 ? 1510.0 : 1500.0});
    }
    // With three points the spike at 100 m is joined to the ends by straight lines. At 99 m the
    // line gives 1509.9 while the profile has 1500, so the largest error is 9.9, next to the
    // spike.
    const ReducedProfile three = ReduceProfilePoints(points, 3);
    EXPECT_EQ(three.Points.size(), 3u);
    EXPECT_EQ(three.Points[1].Depth, 100);
    EXPECT_NEAR(three.LargestSpeedError, 10.0 / 100 * 99, 1e-9);
    // Depths 0, 99, 100, 101 and 200 already reproduce the spike exactly, so five points are
    // enough. The limit of 100 is an upper bound, not a number to fill up to.
    const ReducedProfile many = ReduceProfilePoints(points, 100);
    EXPECT_EQ(many.Points.size(), 5u);
    EXPECT_EQ(many.LargestSpeedError, 0);
}

TEST(FortranListInput, NullsRepeatsSlashesQuotesAndRecordsThatGoOn)
{
    std::istringstream in("'A title' ! comment\n1, ,3\n2*7 /\n4\n5 6\n,9/\n");
    FortranListInput input(in);
    FortranListInput::Items one(1);
    ASSERT_TRUE(input.Read(one));
    EXPECT_EQ(one[0], "A title");
    FortranListInput::Items three(3);
    ASSERT_TRUE(input.Read(three));
    EXPECT_EQ(three[0], "1");
    EXPECT_FALSE(three[1]);
    EXPECT_EQ(three[2], "3");
    // The items are emptied before each further read, so a value found afterwards can only come
    // from the record just read and an empty one shows a null or an item cut off by the slash.
    three.assign(3, std::nullopt);
    ASSERT_TRUE(input.Read(three));
    EXPECT_EQ(three[0], "7");
    EXPECT_EQ(three[1], "7");
    EXPECT_FALSE(three[2]);
    three.assign(3, std::nullopt);
    ASSERT_TRUE(input.Read(three));
    EXPECT_EQ(input.FirstLine(), 4);
    EXPECT_EQ(input.LastLine(), 5);
    EXPECT_EQ(three[2], "6");
    three.assign(3, std::nullopt);
    ASSERT_TRUE(input.Read(three));
    EXPECT_FALSE(three[0]);
    EXPECT_EQ(three[1], "9");
    EXPECT_FALSE(input.Read(three));
}

TEST(FortranListInput, Numbers)
{
    double value = 0;
    for (const auto& [text, expected] : std::vector<std::pair<std::string, double>>{{"1500", 1500}, {"1500.", 1500}, {"1.5D3", 1500}, {"+.5", 0.5}, {"-2e-1", -0.2}}) {
        EXPECT_TRUE(ParseFortranNumber(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // A refused text must leave the value as it was, so 42 has to survive all the calls below.
    // That lets a caller keep an earlier number when a field is bad. Among the refused texts,
    // "1e999" has the form of a number but lies beyond the range of a double.
    value = 42;
    for (const char* text : {"", "abc", "1,5", "inf", "nan", "1e999", "++1", "1.5x"}) {
        EXPECT_FALSE(ParseFortranNumber(text, value)) << text;
    }
    EXPECT_EQ(value, 42);
}

// The profile ends with the point at the bottom depth of 5000 m, not with a mark of its own. The
// bottom's own line further down, "5000.0 1600.00", looks just like one more point and must not be
// read as one. The row at 1000 m carries further values after its speed, which are ignored.
constexpr const char* kMunkEnvironment = "'Munk profile'  ! TITLE\n"
                                         "50.0            ! FREQ (Hz)\n"
                                         "1               ! NMEDIA\n"
                                         "'CVW'           ! SSPOPT (Analytic or C-linear interpolation)\n"
                                         "51  0.0  5000.0 ! DEPTH of bottom (m)\n"
                                         "    0.0  1548.52  /\n"
                                         "  200.0  1530.29  /\n"
                                         "  250.0  1526.69  /\n"
                                         " 1000.0  1502.4, 0.0 1.0 /\n"
                                         " 1500.0  /\n"
                                         " 5000.0  1551.91  /\n"
                                         "'A' 0.0\n"
                                         " 5000.0  1600.00 0.0 1.8 0.8 /\n"
                                         "1               ! NSD\n"
                                         "1000.0 /        ! SD(1:NSD) (m)\n";

TEST(EnvironmentReader, ReadsTheProfileDownToTheBottom)
{
    const ImportedProfile imported = Environment(kMunkEnvironment);
    // The line "1500.0 /" keeps the speed of the line before.
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1548.52}, {200, 1530.29}, {250, 1526.69}, {1000, 1502.4}, {1500, 1502.4}, {5000, 1551.91}}));
    EXPECT_TRUE(imported.Messages.empty()) << imported.MessageText();
}

TEST(EnvironmentReader, TopHalfSpaceAttenuationLinesAndMoreMedia)
{
    // The fourth letter of SAWF brings the line "20 35 8 1000" and the second the half-space line
    // "0 343 ...", in this order, and both have to be passed over before the mesh line "0 0 100".
    // If either were missed, the reader would be one line off and could take 343 for a speed in
    // the water. The second medium, from 100 to 200 m, is not imported.
    const ImportedProfile imported = Environment("'t'\n100\n2\n'SAWF'\n20 35 8 1000\n0 343 0 0.001 0 0 /\n0 0 100\n0 1500 /\n"
                                                 "100 1510 /\n0 0 200\n100 1600 400 1.8 0.5 /\n");
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1500}, {100, 1510}}));
    EXPECT_THAT(imported.MessageText(), HasSubstr("only the first of its 2 media"));
}

TEST(EnvironmentReader, RefusesWhatItCannotRead)
{
    // Most cases are sound up to one line and fail there, so each message shows how far the reader
    // got. The case with Q has complete profile lines and is still refused, because the speeds
    // that count are in another file. In the last case the lines before the profile are good but
    // no point is.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "not an Acoustics Toolbox environment file (it has no title)"},
        {"'t'\nfifty\n", "line 2 does not hold the frequency"},
        {"'t'\n50\n0\n", "does not hold the number of media"},
        {"'t'\n50\n1\n'QVW'\n0 0 100\n0 1500 /\n100 1500 /\n", "range-dependent ('Q'), kept in a separate .ssp file"},
        {"'t'\n50\n1\n'AVW'\n0 0 100\n", "analytic ('A')"},
        {"'t'\n50\n1\n'HVW'\n", "hexahedral ('H')"},
        {"'t'\n50\n1\n'CVW'\n0 0 x\n", "line 5 does not hold NMESH SIGMA Z"},
        {"'t'\n50\n1\n'CAW'\n0 x /\n", "does not hold the top half-space"},
        {"'t'\n50\n1\n'CVW'\n0 0 100\nfoo bar /\n", "no profile points could be read."},
    };
    for (const auto& c : cases) {
        const ImportedProfile imported = Environment(c.text);
        EXPECT_FALSE(imported.HasPoints()) << c.text;
        EXPECT_THAT(imported.MessageText(), HasSubstr(c.message)) << c.text;
        EXPECT_THAT(imported.MessageText(), HasSubstr("scene.env: ")) << c.text;
    }
}

TEST(EnvironmentReader, BadProfileLinesAreNamedAndAShortProfileIsKept)
{
    const ImportedProfile imported = Environment("'t'\n50\n1\n'CVW'\n0 0 100\n0 1500 /\n10 abc /\n50 1490 /\n");
    EXPECT_EQ(PairsOf(imported), (Pairs{{0, 1500}, {50, 1490}}));
    EXPECT_THAT(imported.MessageText(), HasSubstr("scene.env: line 7 did not hold a profile point and was skipped"));
    EXPECT_THAT(imported.MessageText(), HasSubstr("the profile ends before the bottom depth of the water (100 m)"));
}

TEST(ProfileImport, ChoosesTheReaderByTheFileName)
{
    // The ending is compared without regard to case and needs its dot, so a file called just "env"
    // is not an environment file.
    EXPECT_TRUE(IsEnvironmentFileName("a/MUNK.ENV"));
    EXPECT_FALSE(IsEnvironmentFileName("env"));
    EXPECT_FALSE(IsEnvironmentFileName("cast.csv"));
    std::istringstream in(kMunkEnvironment);
    EXPECT_EQ(ImportProfile(in, "munk.Env", {}).Points.size(), 6u);
    // Needs a path that does not exist on the machine running the tests. The reason at the end of
    // the message is the system's own wording for a missing file.
    const ImportedProfile missing = ImportProfileFile("/nonexistent/folder/cast.csv", {});
    EXPECT_FALSE(missing.HasPoints());
    EXPECT_THAT(missing.MessageText(), HasSubstr("Could not read the profile from /nonexistent/folder/cast.csv: No such file or directory."));
    // What is done about it is the caller's to say.
    EXPECT_THAT(missing.MessageText(), Not(HasSubstr("kept")));
}

// Inputs that are no profile file of ours: a device without an end, a file
// larger than any (kMaxInputSize), a line longer than any, UTF-16 text. What
// was read before would be only part of the table, so nothing is imported.
TEST(ProfileImport, InputsThatAreNoProfileFileImportNothingAndSaySo)
{
    // A length that is never reached in practice. These cases finish only because the reader gives
    // up at its limit on size or line length, so a lost limit shows as a test that does not end.
    constexpr std::size_t kEndless = std::numeric_limits<std::size_t>::max();
    const std::string environmentStart = "'t'\n50\n1\n'CVW'\n0 0 5000\n0 1500 /\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("depth,speed\r\n0,1500\r\n")) {
        // After the mark FF FE each ASCII character is followed by a zero byte, which is how
        // little-endian UTF-16 stores it.
        utf16 += c;
        utf16 += '\0';
    }
    const std::string plain = "save it as plain (ASCII or UTF-8) text; nothing was imported.";
    const struct {
        const char* what;
        const char* fileName;
        std::string start;
        std::string pattern;
        std::size_t size;
        std::string message;
    } cases[] = {
        {"a table without an end", "cast.csv", "depth,speed\n0,1500\n100,1490\n", "# more\n", kEndless,
            "cast.csv is larger than 64 MiB, far more than any profile table holds; nothing was imported."},
        {"a table one byte too large", "cast.csv", "depth,speed\n0,1500\n", "\n", kMaxInputSize + 1,
            "cast.csv is larger than 64 MiB, far more than any profile table holds; nothing was imported."},
        {"a table of UTF-16 text", "cast.csv", utf16, "", utf16.size(), "cast.csv is UTF-16 text, which this reader does not take: " + plain},
        {"an environment without an end", "scene.env", environmentStart, "        \n", kEndless,
            "scene.env: it is larger than 64 MiB, far more than any Acoustics Toolbox environment file holds; nothing was imported."},
        {"an environment with a line too long", "scene.env", environmentStart, "7", kEndless,
            "scene.env: line 7 is longer than 1 MiB, which no line of an Acoustics Toolbox environment file is; nothing was imported."},
        {"an environment of UTF-16 text", "scene.env", utf16, "", utf16.size(), "scene.env: it is UTF-16 text, which no Acoustics Toolbox environment file is: " + plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream does not own its buffer, so the input is declared first and outlives it. The
        // filler lines are comments or blanks and short, so those cases reach the size limit; only
        // the run of digits without a line end reaches the line limit.
        RepeatingInput input(c.start, c.pattern, c.size);
        std::istream in(&input);
        const ImportedProfile imported = ImportProfile(in, c.fileName, {});
        EXPECT_FALSE(imported.HasPoints());
        EXPECT_EQ(imported.MessageText(), c.message);
    }
}

// What comes from a file (its name, a field of it) goes into a message with
// its control characters escaped, so that it cannot act on the terminal.
TEST(ProfileImport, ControlCharactersOfNamesAndFieldsAreEscapedInMessages)
{
    // The expected texts hold a written backslash, x and two digits where the input holds the
    // control character itself. Of a profile type only the first character is reported, so
    // '\x1B[2J' shows up as '\x1B'.
    const struct {
        const char* what;
        const char* fileName;
        std::string text;
        std::string message;
    } cases[] = {
        {"a table's name", "cast\x1B[2J.csv", "", "cast\\x1B[2J.csv: no profile points could be read."},
        {"a table's name in the question of the columns", "a\tb.csv", "0 1500\n", "a\\tb.csv: which column holds the depth"},
        {"an environment's name", "\x01.env", "", "\\x01.env: this is not an Acoustics Toolbox environment file (it has no title)."},
        {"an escape as the profile type", "scene.env", "'t'\n50\n1\n'\x1B[2J'\n", "scene.env: its profile type '\\x1B' is not one of C, N, S or P."},
        {"a control character as the profile type", "scene.env", "'t'\n50\n1\n'\x01'\n", "scene.env: its profile type '\\x01' is not one of C, N, S or P."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        EXPECT_THAT(ImportProfile(in, c.fileName, {}).MessageText(), ::testing::StartsWith(c.message));
    }
    EXPECT_THAT(ImportProfileFile("/nonexistent/\x1B[31m.csv", {}).MessageText(), ::testing::StartsWith("Could not read the profile from /nonexistent/\\x1B[31m.csv: "));
    std::string error;
    EXPECT_FALSE(ParseColumnRoles("depth,\x1B" + std::string(1000, 's'), error));
    // The field has 1001 characters and is cut to kMaxShownTextLength before it is escaped: the
    // escape character counts as one although it is shown as four, and the letters fill the rest.
    // The three bytes after them are an ellipsis in UTF-8.
    EXPECT_EQ(error, "\"\\x1B" + std::string(kMaxShownTextLength - 1, 's') + "\xE2\x80\xA6\" is not a column: say depth or pressure, then speed, or temperature and salinity");
}

// A number in a message is short however large it is (a bottom at 1e308 m).
TEST(ProfileImport, NumbersInMessagesAreShort)
{
    // Up to three decimals are written and trailing zeros dropped. A value that rounds to zero
    // loses its minus sign, so -0.0001 gives "0". From 1e9 on the number has an exponent, which
    // keeps 1e308 from filling the message with some 300 digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1500.1234, "1500.123"},
        {0.0001, "0"},
        {-0.0001, "0"},
        {999999999.5, "999999999.5"},
        {1e9, "1e+09"},
        {-2.5e12, "-2.5e+12"},
        {1e13, "1e+13"},
        {1e308, "1e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageNumberText(c.value, 3), c.text);
    }
    const ImportedProfile imported = Environment("'t'\n50\n1\n'CVW'\n0 0 1e308\n0 1500 /\n");
    EXPECT_EQ(imported.MessageText(), "scene.env: the profile ends before the bottom depth of the water (1e+308 m); the points read were kept.");
}

TEST(ProfileImport, AppliesAListToAProfile)
{
    SoundSpeedProfile profile;
    profile.SetSinglePoint(0, 1550);
    // An empty list and one of 101 points, one more than a profile can store, are both refused,
    // and the profile has to keep its single point. A list that fits replaces the old point
    // instead of being added to it, so the count afterwards is 2, not 3.
    EXPECT_FALSE(ApplyProfilePoints({}, profile).IsOk());
    EXPECT_FALSE(ApplyProfilePoints(std::vector<ProfilePoint>(101), profile).IsOk());
    EXPECT_EQ(profile.Count, 1);
    EXPECT_TRUE(ApplyProfilePoints({{0, 1500}, {100, 1490}}, profile).IsOk());
    ASSERT_EQ(profile.Count, 2);
    EXPECT_EQ(profile.At(1).Depth, 100);
    EXPECT_EQ(profile.At(1).Speed, 1490);
}

} // namespace
} // namespace varnok

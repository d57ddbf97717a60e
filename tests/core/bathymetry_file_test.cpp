/*
 * Checks the reading of a floor from text in two formats: BELLHOP's, with ranges in kilometres,
 * and plain tables, with ranges in metres. ReadText passes a string through ReadBathymetry and
 * gathers the status, the floor and the messages in one Read for the test to inspect. Good input
 * is judged by its points in metres, bad input by the text of its refusal and by a floor that is
 * still flat, as it was before. The last tests turn to input at or beyond the limits and to files
 * on disk.
 */
#include "files/bathymetry_file.h"

#include "core/repeating_input.h"
#include "core/temp_folder.h"
#include "support/recording_message_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace varnok {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Pairs = std::vector<std::pair<double, double>>;

// The floor of the downslope reference scene, as BELLHOP read it.
constexpr const char* kDownslope = "'L'\n2\n0.0 100.0\n10.0 400.0\n";

// Gives the stored ranges, which are in metres for either format: the 10.0 of the downslope scene
// comes out as 10000.
Pairs PairsOf(const Bathymetry& bathymetry)
{
    Pairs pairs;
    for (const BathymetryPoint& point : bathymetry.Points()) {
        pairs.emplace_back(point.Range, point.Depth);
    }
    return pairs;
}

struct Read {
    Status Result = Status::Ok();
    // Starts flat at 50 m, a depth that none of the refused BELLHOP texts contains, so finding it
    // afterwards shows that the reading changed nothing.
    Bathymetry Floor{50};
    std::vector<std::string> Messages;
};

Read ReadText(const std::string& text, BathymetryFormat format)
{
    std::istringstream in(text);
    RecordingMessageSink sink;
    Read read;
    // The format is passed explicitly. The name serves the messages, which open with it, so the
    // expected texts start with floor.bty or floor.csv.
    read.Result = ReadBathymetry(in, format, format == BathymetryFormat::Bellhop ? "floor.bty" : "floor.csv", sink, read.Floor);
    read.Messages = sink.Messages;
    return read;
}

// Only the last extension counts, in upper or lower case. "survey.bty.txt" is therefore a table,
// and so is "bty", which has no extension at all.
TEST(BathymetryFile, FormatFollowsTheName)
{
    EXPECT_EQ(BathymetryFormatOfName("downslope.bty"), BathymetryFormat::Bellhop);
    EXPECT_EQ(BathymetryFormatOfName("/data/SURVEY.BTY"), BathymetryFormat::Bellhop);
    EXPECT_EQ(BathymetryFormatOfName("survey.csv"), BathymetryFormat::Table);
    EXPECT_EQ(BathymetryFormatOfName("survey.bty.txt"), BathymetryFormat::Table);
    EXPECT_EQ(BathymetryFormatOfName("bty"), BathymetryFormat::Table);
}

TEST(BathymetryFile, GoodBellhopFiles)
{
    // The numbers follow Fortran's list-directed input: blanks or commas separate them, 1.0D2 is
    // 100, a slash ends the values of a line, and a point may run over several lines. Ranges are
    // multiplied by 1000, so 0.5 becomes 500.
    const struct {
        const char* name;
        std::string text;
        Pairs points;
        // What a successful reading still has to tell the user, because something in the file was
        // simplified or left out. In the long format a point has seven numbers, of which the first
        // two are kept and the five for the sediment are dropped. Where the list is empty the
        // reading must be silent.
        std::vector<const char*> messages;
    } cases[] = {
        {"the downslope scene", kDownslope, {{0, 100}, {10000, 400}}, {}},
        {"short format named", "'LS'\n3\n0 50\n0.5 60\n2.5 55\n", {{0, 50}, {500, 60}, {2500, 55}}, {}},
        {"unquoted, with commas and Fortran exponents", "L\n2\n0.0, 1.0D2\n1E1, 4.0e2\n", {{0, 100}, {10000, 400}}, {}},
        {"comments after the values and blank lines", "'L' ! linear\n\n2 ! NPts\n0 100 / start\n\n10 400\n\n", {{0, 100}, {10000, 400}}, {}},
        {"a point over two lines", "'L'\n2\n0\n100\n10\n400\n", {{0, 100}, {10000, 400}}, {}},
        {"one point", "'L'\n1\n3 250\n", {{3000, 250}}, {}},
        {"CR LF and a byte-order mark", "\xEF\xBB\xBF'L'\r\n2\r\n0 100\r\n10 400\r\n", {{0, 100}, {10000, 400}}, {}},
        {"curvilinear", "'C'\n2\n0 100\n10 400\n", {{0, 100}, {10000, 400}},
            {"floor.bty: the curvilinear interpolation ('C') is read as linear: the floor runs straight from point to point."}},
        {"long format", "'LL'\n2\n0 100 1600 0 1.8 0.8 0\n10 400 1700 0 1.5 0.5 0\n", {{0, 100}, {10000, 400}},
            {"floor.bty: the sediment given at each point (the long format, 'L' after the interpolation type) was left out; the floor's own half-space holds at "
             "every range."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.text, BathymetryFormat::Bellhop);
        ASSERT_TRUE(read.Result) << read.Result.Message();
        EXPECT_EQ(PairsOf(read.Floor), c.points);
        // Turned into strings first, so that the texts are compared and not the addresses of the
        // literals.
        EXPECT_EQ(read.Messages, std::vector<std::string>(c.messages.begin(), c.messages.end()));
    }
}

TEST(BathymetryFile, GoodTables)
{
    // The floor that most cases spell with different separators. It equals the downslope scene,
    // but here 10000 is already in metres and is not scaled.
    const Pairs downslope{{0, 100}, {10000, 400}};
    // One row of words may stand at the top as a header, lines starting with # are skipped, and a
    // separator at the end of a row does not count as a third column.
    const struct {
        const char* name;
        std::string text;
        Pairs points;
    } cases[] = {
        {"commas with a header", "range,depth\n0,100\n10000,400\n", downslope},
        {"commas and spaces, quoted header", "\"Range (m)\", \"Depth (m)\"\n0, 100\n10000 , 400\n", downslope},
        {"tabs", "0\t100\n10000\t400\n", downslope},
        {"spaces", "  0   100.0\n1e4 4e2  \n", downslope},
        {"semicolons", "range;depth\n0;100\n10000;400\n", downslope},
        {"comments, blank lines, CR LF", "# survey line 7\r\n\r\nrange depth\r\n# first\r\n0 100\r\n\r\n10000 400\r\n", downslope},
        {"a trailing separator", "0,100,\n10000,400,\n", downslope},
        {"one point", "250 80\n", {{250, 80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.text, BathymetryFormat::Table);
        ASSERT_TRUE(read.Result) << read.Result.Message();
        EXPECT_EQ(PairsOf(read.Floor), c.points);
        // Skipping a header, comments or blank lines loses nothing of the floor, so it is not
        // reported.
        EXPECT_TRUE(read.Messages.empty());
    }
}

TEST(BathymetryFile, BadBellhopFilesNameTheLine)
{
    const struct {
        const char* name;
        // A std::string because the UTF-16 case contains zero bytes; its explicit length of 10
        // keeps the text from ending at the first of them.
        std::string text;
        // Some cases give the whole message and others just its beginning, since it is searched
        // for as a part. The range 1e306 is a finite number as written, but in metres it would be
        // 1e309, beyond the largest double of about 1.8e308, so the check has to cover the
        // converted value. An empty place before a comma, which Fortran would take as "leave the
        // variable as it is", is refused.
        const char* message;
    } cases[] = {
        {"empty", "", "floor.bty: the file is empty, but a BELLHOP bathymetry file starts with its interpolation type, 'L' or 'C'; nothing was read."},
        {"only blank lines", "\n\n  \n", "floor.bty: the file is empty"},
        {"unknown type", "'X'\n2\n0 100\n10 400\n",
            "floor.bty: line 1 does not start with the interpolation type 'L' (linear) or 'C' (curvilinear) of a BELLHOP bathymetry file but with \"X\"; nothing was read."},
        {"a profile instead", "0.0 1500.0 /\n", "floor.bty: line 1 does not start with the interpolation type"},
        {"unknown format", "'LQ'\n2\n0 100\n10 400\n", "floor.bty: line 1: the format \"Q\" after the interpolation type is neither 'S' (short) nor 'L' (long); nothing was read."},
        {"no count", "'L'\n", "floor.bty: the file ends after the interpolation type, before the number of points; nothing was read."},
        {"count not a number", "'L'\ntwo\n0 100\n10 400\n", "floor.bty: line 2 does not hold the number of points, a whole number of 1 or more; nothing was read."},
        {"count not whole", "'L'\n2.5\n0 100\n10 400\n", "floor.bty: line 2 does not hold the number of points"},
        {"no points", "'L'\n0\n", "floor.bty: line 2 does not hold the number of points"},
        {"count below 0", "'L'\n-2\n0 100\n10 400\n", "floor.bty: line 2 does not hold the number of points"},
        {"count too large", "'L'\n100001\n0 100\n", "floor.bty: line 2 gives 100001 points, more than the 100000 a bathymetry may hold; nothing was read."},
        {"truncated", "\n'L'\n3\n0 100\n10 400\n", "floor.bty: the file ends after 2 of the 3 points that line 3 gives; nothing was read."},
        {"truncated inside a point", "'L'\n2\n0 100\n10\n", "floor.bty: the file ends after 1 of the 2 points that line 2 gives"},
        {"more points than counted", "'L'\n2\n0 100\n10 400\n20 500\n",
            "floor.bty: line 5 holds more than the 2 points that line 2 gives; is that number right?; nothing was read."},
        {"garbage for a depth", "'L'\n2\n0 100\n10 deep\n", "floor.bty: line 4 does not hold point 2, its range (km) and depth (m) as numbers; nothing was read."},
        {"a point left out", "'L'\n2\n0 100\n, 400\n", "floor.bty: line 4 does not hold point 2"},
        {"a depth not a number", "'L'\n2\n0 100\n10 NaN\n", "floor.bty: line 4 does not hold point 2"},
        {"long format short of numbers", "'LL'\n1\n0 100 1600 0 1.8 x 0\n",
            "floor.bty: line 3 does not hold point 1, its range (km) and depth (m) and the sediment there (five numbers) as numbers"},
        {"a point over lines", "'L'\n2\n0 100\n10\nx\n", "floor.bty: lines 4-5 do"},
        {"ranges not increasing", "'L'\n3\n0 100\n10 400\n10 500\n",
            "floor.bty: line 5: the range 10 km is not greater than the range 10 km of the point before; the ranges must increase; nothing was read."},
        {"range beyond a double", "'L'\n1\n1e306 100\n", "floor.bty: line 3: the range 1e+306 km is beyond any a floor can have; nothing was read."},
        {"depth above the surface", "'L'\n2\n0 100\n10 -5\n", "floor.bty: line 4: the depth -5 m is above the surface; a floor lies at 0 m or deeper; nothing was read."},
        {"UTF-16", std::string("\xFF\xFE'\0L\0'\0\n\0", 10), "floor.bty: it is UTF-16 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.text, BathymetryFormat::Bellhop);
        ASSERT_FALSE(read.Result);
        EXPECT_THAT(read.Result.Message(), HasSubstr(c.message));
        // A file that is refused says nothing else and keeps the floor.
        EXPECT_TRUE(read.Messages.empty());
        EXPECT_TRUE(read.Floor.IsFlat());
        // Being flat is not enough, since a floor reset to another depth would be flat too; the
        // depth shows that it is the one passed in.
        EXPECT_EQ(read.Floor.DepthAt(0), 50);
    }
}

TEST(BathymetryFile, BadTablesNameTheLine)
{
    const struct {
        const char* name;
        // The big-endian UTF-16 case is split into several literals because a digit right after \0
        // would be read as part of the same octal escape, and bytes would go missing from the 10.
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "floor.csv: it holds no row of two numbers, the range (m) and the depth (m); nothing was read."},
        {"only a header", "range,depth\n", "floor.csv: it holds no row of two numbers"},
        {"two header lines", "range,depth\nm,m\n0,100\n", "floor.csv: line 2 is not a row of two numbers, the range (m) and the depth (m); nothing was read."},
        {"garbage among the rows", "0 100\n10 400\nthe end\n", "floor.csv: line 3 is not a row of two numbers"},
        {"three columns", "0,100,1600\n", "floor.csv: line 1 holds 3 numbers, not a row of two numbers, the range (m) and the depth (m); nothing was read."},
        {"one column", "range\n100\n", "floor.csv: line 2 holds 1 number, not a row of two numbers"},
        {"depth not a number", "0,100\n10,nan\n", "floor.csv: line 2: the range or the depth is not a finite number; nothing was read."},
        {"range too large", "0,100\n1e999,100\n", "floor.csv: line 2: the range or the depth is not a finite number"},
        {"ranges going back", "0 100\n10 400\n5 300\n",
            "floor.csv: line 3: the range 5 m is not greater than the range 10 m of the point before; the ranges must increase; nothing was read."},
        {"depth above the surface", "range depth\n0 -1\n", "floor.csv: line 2: the depth -1 m is above the surface; a floor lies at 0 m or deeper; nothing was read."},
        {"UTF-16",
            std::string("\xFE\xFF\0"
                        "0\0 \0"
                        "1\0\n",
                10),
            "floor.csv: it is UTF-16 text, which this reader does not take: save it as plain (ASCII or UTF-8) text; nothing was read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.text, BathymetryFormat::Table);
        ASSERT_FALSE(read.Result);
        EXPECT_THAT(read.Result.Message(), HasSubstr(c.message));
        EXPECT_TRUE(read.Floor.IsFlat());
    }
}

// A survey of a floor's full capacity of points reads in both formats; one
// more is refused.
TEST(BathymetryFile, CapacityOfPoints)
{
    std::string table = "range,depth\n";
    std::string bellhop = "'L'\n" + std::to_string(kMostBathymetryPoints) + "\n";
    for (std::size_t i = 0; i < kMostBathymetryPoints; ++i) {
        // Depths cycle from 100 to 106, so points that were lost or shifted are likely to show at
        // the end: the last, 99999, has 99999 % 7 = 4 and a depth of 104.
        const std::string depth = std::to_string(100 + i % 7);
        table += std::to_string(i * 10) + "," + depth + "\n";
        // The same range as in the table, written in kilometres: the last point is 99999e-2 km,
        // which is 999.99 km or 999990 m.
        bellhop += std::to_string(i) + "e-2 " + depth + "\n";
    }
    for (const auto& [text, format] : {std::pair{table, BathymetryFormat::Table}, std::pair{bellhop, BathymetryFormat::Bellhop}}) {
        const Read read = ReadText(text, format);
        ASSERT_TRUE(read.Result) << read.Result.Message();
        ASSERT_EQ(read.Floor.Points().size(), kMostBathymetryPoints);
        // Compared within a few rounding steps, because the BELLHOP range has been converted from
        // kilometres, while the depth below is stored as read and must match exactly.
        EXPECT_DOUBLE_EQ(read.Floor.Points().back().Range, 999990);
        EXPECT_EQ(read.Floor.Points().back().Depth, static_cast<double>(100 + (kMostBathymetryPoints - 1) % 7));
    }
    const Read more = ReadText(table + "1e7,100\n", BathymetryFormat::Table);
    EXPECT_EQ(more.Result.Message(), "floor.csv: line 100002 holds one point more than the 100000 a bathymetry may hold; nothing was read.");
}

TEST(BathymetryFile, InputLimits)
{
    const struct {
        const char* name;
        BathymetryFormat format;
        std::string start;
        // "0" and "1" contain no line end, so they grow into a single line, right after the lines
        // in start. The other two are lines of about 1000 characters that a reader skips, blank or
        // comment, so neither the limit on a line nor a bad value stops the reading before the
        // limit on the whole file does.
        std::string pattern;
        // Two mebibytes are twice what a line may have. The largest size_t is as good as endless:
        // the test can finish only if the reader counts as it goes and gives up by itself, instead
        // of taking in the whole input first.
        std::size_t size;
        const char* message;
    } cases[] = {
        {"bty line too long", BathymetryFormat::Bellhop, "'L'\n2\n", "0", 2 * 1024 * 1024,
            "floor.bty: line 3 is longer than 1 MiB, which no line of a bathymetry is; nothing was read."},
        {"table line too long", BathymetryFormat::Table, "0 100\n", "1", 2 * 1024 * 1024, "floor.csv: line 2 is longer than 1 MiB"},
        {"bty without an end", BathymetryFormat::Bellhop, "'L'\n", std::string(1000, ' ') + "\n", std::numeric_limits<std::size_t>::max(),
            "floor.bty: it is larger than 64 MiB, far more than any bathymetry holds; nothing was read."},
        {"table without an end", BathymetryFormat::Table, "0 100\n", "# " + std::string(1000, '-') + "\n", std::numeric_limits<std::size_t>::max(),
            "floor.csv: it is larger than 64 MiB, far more than any bathymetry holds; nothing was read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatingInput input(c.start, c.pattern, c.size);
        std::istream in(&input);
        RecordingMessageSink sink;
        Bathymetry floor(50);
        const Status read = ReadBathymetry(in, c.format, c.format == BathymetryFormat::Bellhop ? "floor.bty" : "floor.csv", sink, floor);
        EXPECT_THAT(read.Message(), HasSubstr(c.message));
        EXPECT_TRUE(floor.IsFlat());
    }
}

TEST(BathymetryFile, ReadsAFileInTheFormatOfItsName)
{
    TempFolder folder;
    // Both files describe one floor, in kilometres here and in metres in the table. If the name
    // chose the wrong format, the points could not agree.
    WriteBytes(folder.File("downslope.bty"), kDownslope);
    WriteBytes(folder.File("downslope.csv"), "range,depth\n0,100\n10000,400\n");
    for (const char* name : {"downslope.bty", "downslope.csv"}) {
        RecordingMessageSink sink;
        Bathymetry floor;
        const Status read = ReadBathymetryFile(folder.File(name), sink, floor);
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(PairsOf(floor), (Pairs{{0, 100}, {10000, 400}})) << name;
    }
    RecordingMessageSink sink;
    Bathymetry floor(50);
    // The search ends at the colon because the reason that follows comes from outside the test and
    // is not pinned.
    EXPECT_THAT(ReadBathymetryFile(folder.File("missing.bty"), sink, floor).Message(), HasSubstr("Could not open the bathymetry file " + folder.File("missing.bty") + ": "));
    EXPECT_THAT(ReadBathymetryFile(folder.File(""), sink, floor).Message(), HasSubstr("Could not open the bathymetry file"));
    // Holds after both failed attempts above, which share this floor.
    EXPECT_TRUE(floor.IsFlat());
}

} // namespace
} // namespace varnok

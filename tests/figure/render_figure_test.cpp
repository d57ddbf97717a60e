/*
 * Renders scenes from command-line arguments and checks the loss figures, loss tables and slices
 * left as files. The fixture gives each test its own folder, a quick scene and captured output; a
 * test renders first, then reads the results back as table text, as a QImage or as the facts of a
 * PDF. Refused options are checked by exit status 2 and by the words on the error stream. The last
 * test turns written tables back into grids, so that the choice of colour range is checked apart
 * from any drawing.
 */
#include "figure/figure_file.h"
#include "figure/loss_figure.h"
#include "support/comma_cells.h"
#include "support/file_contents.h"
#include "support/pdf_facts.h"
#include "support/render_with_arguments.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The newline that ends the text adds no empty line after it, so the size is the number of rows in
// a table; an empty line in between is kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

// count metres separated by commas, as --slice-depth takes them.
std::string Lengths(int count)
{
    std::string text = "0";
    // The values cycle through 0 to 99, so Lengths(10001) holds only depths inside the quick
    // scene's 0 to 115 m: what gets refused is the number of slices, repeats included, not one of
    // the depths.
    for (int i = 1; i < count; ++i) {
        text.append(",").append(std::to_string(i % 100));
    }
    return text;
}

// GoogleTest builds a new fixture for each test, so files and captured text never pass from one
// test to another. Within a test they do stay: a second render to the same name finds the earlier
// file there.
class RenderFigureTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // Gives the exit status: 0 when the files were written, 2 when an option or an output file was
    // refused. WriteRequestedFigures is handed in as the step that writes the figures.
    int Render(const std::vector<std::string>& arguments) { return RenderWithArguments(arguments, out, err, WriteRequestedFigures); }

    // A small, quick scene: a narrow fan in a small window (picture 204 x 116).
    std::string QuickScene()
    {
        const std::string path = Path("quick.vnk");
        // The unnamed stream closes at the end of this statement, so the scene is complete on disk
        // before its path is used. The file's name matters too: the default figure title begins
        // with "quick".
        std::ofstream(path, std::ios::binary) << "Angle range:10\r\nDelta angle:0.5\r\nSource depth:20\r\n";
        return path;
    }

    QTemporaryDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RenderFigureTest, SlicesHoldTheLossTablesNumbersAtTheirDepthAndRange)
{
    // Table and slices come from one run, so their numbers can be compared as text, without a
    // tolerance.
    ASSERT_EQ(Render({QuickScene(), "--size", "300x120", "-q", "--tl", Path("tl.csv"), "--slice-depth", "20,61", "--slice-range", "1000", "--slice-csv", Path("slices.csv")}), 0)
        << err.str();
    const auto table = Lines(ReadFile(Path("tl.csv")));
    const auto slices = Lines(ReadFile(Path("slices.csv")));
    const auto ranges = SplitCells(table[0]);
    // One cell heads the depth column and 204 hold ranges; likewise the table has one heading row
    // and 116 depths. The slices take one line per point: 1 + 2 * 204 + 116 = 525.
    ASSERT_EQ(ranges.size(), 205u);
    ASSERT_EQ(table.size(), 117u);
    ASSERT_EQ(slices.size(), 1u + 2 * 204 + 116);
    EXPECT_EQ(slices[0], "Slice,Range (m),Depth (m),Loss (dB)");

    int lit = 0;
    std::size_t at = 1;
    for (const int row : {20, 61}) {
        const auto cells = SplitCells(table[static_cast<std::size_t>(row) + 1]);
        for (std::size_t x = 1; x < cells.size(); ++x, ++at) {
            EXPECT_EQ(slices[at], "Depth " + cells[0] + " m," + ranges[x] + "," + cells[0] + "," + cells[x]) << "row " << row << " column " << x - 1;
            lit += cells[x].empty() ? 0 : 1;
        }
    }
    // Range 1000 m is column 100 at the default 0.1 pixels per metre.
    for (std::size_t y = 1; y < table.size(); ++y, ++at) {
        const auto cells = SplitCells(table[y]);
        EXPECT_EQ(slices[at], "Range 1000 m,1000," + cells[0] + "," + cells[101]) << "row " << y - 1;
    }
    // Cells no ray reached are empty and would match each other even if no loss had been written;
    // this makes sure that enough of the compared cells hold numbers.
    EXPECT_GT(lit, 100);
}

// By default a PNG of 1200 x 700 pixels and a PDF page of 160 x 100 mm;
// --figure-size gives pixels for a PNG and points for a PDF.
TEST_F(RenderFigureTest, WritesTheFiguresAsPngOrPdfAtTheFigureSize)
{
    // The upper-case ending also checks that the format is chosen without regard to case.
    ASSERT_EQ(Render({QuickScene(), "--size", "300x120", "-q", "--figure", Path("tl.png"), "--slice-depth", "20", "--slice-figure", Path("slices.PDF")}), 0) << err.str();
    EXPECT_EQ(QImage(QString::fromStdString(Path("tl.png"))).size(), QSize(1200, 700));
    const std::string pdf = ReadFile(Path("slices.PDF"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NEAR(ReadPdfFacts(pdf).WidthMillimetres, 160, 0.5);
    EXPECT_NEAR(ReadPdfFacts(pdf).HeightMillimetres, 100, 0.5);

    ASSERT_EQ(Render({QuickScene(), "--size", "300x120", "-q", "--figure", Path("small.png"), "--figure-size", "640x480", "--tl-range", "40,90"}), 0) << err.str();
    EXPECT_EQ(QImage(QString::fromStdString(Path("small.png"))).size(), QSize(640, 480));
    ASSERT_EQ(Render({QuickScene(), "--size", "300x120", "-q", "--figure", Path("large.pdf"), "--figure-size", "720x360"}), 0) << err.str();
    const PdfFacts large = ReadPdfFacts(ReadFile(Path("large.pdf")));
    // At 72 points an inch, 720 x 360 points are 10 x 5 inches, which is 254 x 127 mm.
    EXPECT_NEAR(large.WidthMillimetres, 254, 0.1);
    EXPECT_NEAR(large.HeightMillimetres, 127, 0.1);
}

TEST_F(RenderFigureTest, TitlesTheFiguresByTheSceneUnlessAFigureTitleIsGiven)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* title;
    };
    const std::vector<Case> cases{
        {{}, "quick \u2014 incoherent"},
        {{"--set", "Frequency=50", "--set", "Phase count=4"}, "quick \u2014 50 Hz, interference of 4 phases"},
        {{"--figure-title", "Shallow tank, run 7"}, "Shallow tank, run 7"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{QuickScene(), "--size", "300x120", "-q", "--figure", Path("tl.pdf"), "--slice-depth", "20", "--slice-figure", Path("slices.pdf")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Each case writes over the same two files, so a failed render has to end the test here,
        // or the titles of the case before would be read.
        ASSERT_EQ(Render(arguments), 0) << err.str();
        EXPECT_EQ(ReadPdfFacts(ReadFile(Path("tl.pdf"))).Title, QString::fromUtf8(c.title));
        EXPECT_EQ(ReadPdfFacts(ReadFile(Path("slices.pdf"))).Title, QString::fromUtf8(c.title));
    }
}

TEST_F(RenderFigureTest, BadFigureAndSliceValuesExitWithTwoNamingTheOption)
{
    struct Bad {
        std::vector<std::string> arguments;
        const char* complaint;
    };
    const std::string scene = QuickScene();
    // Each complaint is a part of the message, not the whole of it. The quick scene's 204 columns
    // stand 10 m apart, so the last lies at 2030 m and 2040 is the first range outside; 10 depths
    // and 3 ranges make the 13 slices, one more than a figure shows.
    const std::vector<Bad> cases{
        {{scene, "--size", "300x120", "--slice-depth", "500", "--slice-csv", "s.csv"}, "--slice-depth 500 is outside the picture: its depths run from 0 to 115 m"},
        {{scene, "--size", "300x120", "--slice-range", "10,2040", "--slice-csv", "s.csv"}, "--slice-range 2040 is outside the picture"},
        {{scene, "--slice-depth", "-5", "--slice-csv", "s.csv"}, "--slice-depth -5"},
        {{scene, "--slice-depth", "10,x", "--slice-csv", "s.csv"}, "--slice-depth needs metres"},
        {{scene, "--figure", "f.png", "--tl-range", "90,40"}, "--tl-range 90,40: LO must be below HI"},
        {{scene, "--figure", "f.png", "--tl-range", "60,60"}, "--tl-range"},
        {{scene, "--figure", "f.png", "--tl-range", "60"}, "--tl-range needs LO,HI"},
        {{scene, "--figure", "f.bmp"}, "--figure f.bmp: the name must end in .png or .pdf"},
        {{scene, "--slice-depth", "10", "--slice-figure", "s.svg"}, "--slice-figure s.svg"},
        {{scene, "--figure", "f.png", "--figure-size", "10x10"}, "--figure-size"},
        {{scene, "--slice-csv", "s.csv"}, "--slice-csv needs --slice-depth or --slice-range"},
        {{scene, "--slice-depth", "10"}, "--slice-depth needs --slice-csv or --slice-figure"},
        {{scene, "-o", "p.bmp", "--tl-range", "40,90"}, "--tl-range needs --figure"},
        {{scene, "-o", "p.bmp", "--figure-title", "Run 7"}, "--figure-title needs --figure or --slice-figure"},
        {{scene, "--figure", "f.png", "--figure-title", ""}, "--figure-title needs a non-empty value"},
        // Ranges the colour bar cannot show: too narrow for its colours to
        // mean anything, or beyond any loss.
        {{scene, "--figure", "f.png", "--tl-range", "80,80.000001"}, "--tl-range 80,80.000001: LO and HI must be at least 0.1 dB apart"},
        {{scene, "--figure", "f.png", "--tl-range", "0,1e-300"}, "--tl-range 0,1e-300: LO and HI must be at least 0.1 dB apart"},
        {{scene, "--figure", "f.png", "--tl-range", "-1e308,1e308"}, "--tl-range -1e308,1e308: LO and HI must lie within -100 to 1000 dB"},
        {{scene, "--figure", "f.png", "--tl-range", "-100.5,50"}, "--tl-range -100.5,50: LO and HI must lie within -100 to 1000 dB"},
        {{scene, "--figure", "f.png", "--tl-range", "40,1000.5"}, "--tl-range 40,1000.5: LO and HI must lie within -100 to 1000 dB"},
        // Each figure within its format's bounds, refused before the run.
        {{scene, "--figure", "f.pdf", "--figure-size", "16384x16384"},
            "--figure-size 16384x16384 is out of range for f.pdf: the width must be 200 to 3370 and the height 150 to 3370 points for a PDF page"},
        {{scene, "--figure", "f.png", "--figure-size", "8193x700"},
            "--figure-size 8193x700 is out of range for f.png: the width must be 200 to 8192 and the height 150 to 8192 pixels for a PNG"},
        {{scene, "--figure", "f.png", "--slice-depth", "10", "--slice-figure", "s.pdf", "--figure-size", "4000x3000"}, "--figure-size 4000x3000 is out of range for s.pdf"},
        {{scene, "--figure", "f.png", "--figure-size", "0x0"}, "--figure-size 0x0 is too small"},
        // More slices than a figure can show, or a table can take in reasonable time.
        {{scene, "--slice-depth", "1,2,3,4,5,6,7,8,9,10", "--slice-range", "100,200,300", "--slice-figure", "s.png"},
            "--slice-depth and --slice-range give 13 slices, and --slice-figure shows at most 12"},
        {{scene, "--slice-depth", Lengths(10001), "--slice-csv", "s.csv"}, "--slice-depth gives 10001 slices, and --slice-csv takes at most 10000"},
    };
    for (const Bad& c : cases) {
        // Emptied so that a message left by an earlier case cannot satisfy this one.
        err.str("");
        EXPECT_EQ(Render(c.arguments), 2) << c.complaint;
        EXPECT_NE(err.str().find(c.complaint), std::string::npos) << err.str();
    }
}

TEST_F(RenderFigureTest, AnUnwritableFigureNamesTheFile)
{
    // A missing folder fails for every user, whereas a write-protected one would still let root
    // write.
    EXPECT_EQ(Render({QuickScene(), "--size", "300x120", "-q", "--figure", "/nonexistent-folder/tl.png"}), 2);
    EXPECT_NE(err.str().find("/nonexistent-folder/tl.png"), std::string::npos) << err.str();
}

// At their bounds the options are taken: a colour range 0.1 dB wide and
// one of the widest, and a slice figure of 12 slices.
TEST_F(RenderFigureTest, TakesTheFigureOptionsAtTheirBounds)
{
    // As doubles, 80.1 - 80 comes out slightly below 0.1, so the check of the width has to allow
    // for rounding to take this range.
    for (const char* range : {"80,80.1", "-100,1000"}) {
        err.str("");
        EXPECT_EQ(Render({QuickScene(), "--size", "300x120", "-q", "--figure", Path("tl.png"), "--tl-range", range}), 0) << err.str();
    }
    // Eight depths and four ranges make exactly 12 slices, all of them inside the picture.
    ASSERT_EQ(
        Render({QuickScene(), "--size", "300x120", "-q", "--slice-depth", "0,10,20,30,40,50,60,70", "--slice-range", "0,500,1000,1500", "--slice-figure", Path("slices.png")}), 0)
        << err.str();
    EXPECT_EQ(QImage(QString::fromStdString(Path("slices.png"))).size(), QSize(kPngFigureWidth, kPngFigureHeight));
}

// The loss table read back into a grid: its first row holds the ranges, each
// row after it a depth and the loss of its cells.
LossGrid GridOfTable(const std::string& text)
{
    LossGrid grid;
    const auto lines = Lines(text);
    // The heading row is not counted, so the text must have at least that row.
    grid.Rows = static_cast<int>(lines.size()) - 1;
    for (std::size_t y = 1; y < lines.size(); ++y) {
        const auto cells = SplitCells(lines[y]);
        // Set again by each row, so the rows must be equally long; the losses are stored row after
        // row, with column x of row y at y * Columns + x.
        grid.Columns = static_cast<int>(cells.size()) - 1;
        for (std::size_t x = 1; x < cells.size(); ++x) {
            // An empty cell becomes NaN and keeps its place; skipping it would shift the losses
            // after it.
            grid.Loss.push_back(cells[x].empty() ? std::numeric_limits<double>::quiet_NaN() : std::stod(cells[x]));
        }
    }
    return grid;
}

// The default colours of every example's loss figure, as they have always been.
TEST_F(RenderFigureTest, TheExamplesKeepTheirColourRanges)
{
    struct Case {
        const char* example;
        LossRange range;
    };
    for (const Case& c : {Case{"default.vnk", {45, 75}}, Case{"deep-ocean-munk.vnk", {70, 130}}, Case{"interference-lloyd-mirror.vnk", {45, 80}},
             Case{"shallow-summer-thermocline.vnk", {45, 105}}}) {
        ASSERT_EQ(Render({std::string(VARNOK_EXAMPLES_DIR) + "/" + c.example, "-q", "--tl", Path("tl.csv")}), 0) << err.str();
        // Without a range asked for, the colours are fitted to the losses themselves. The expected
        // bounds are whole numbers, which doubles hold exactly, so they are compared for equality.
        const LossRange range = FigureLossRange(GridOfTable(ReadFile(Path("tl.csv"))), std::nullopt);
        EXPECT_EQ(range.Low, c.range.Low) << c.example;
        EXPECT_EQ(range.High, c.range.High) << c.example;
    }
}

} // namespace
} // namespace varnok

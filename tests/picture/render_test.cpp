/*
 * Runs the renderer in two ways and checks its exit status, messages and output files. Most tests
 * call it inside the test process, with string streams for its two outputs; those about signals,
 * memory limits or child processes start the built program instead. Both kinds share a temporary
 * folder, a small scene written on demand and a listing of the folder that brings leftover
 * temporary files to light. The statuses expected are 0 for success, 1 for settings or runs
 * refused, 2 for bad commands, unusable files or lack of memory, and 128 plus the signal's number
 * after a signal.
 */
#include "engine/worker_pool.h"
#include "files/sea_water.h"
#include "params/number_text.h"
#include "platform/version.h"
#include "render/picture_load.h"
#include "render/render_command.h"
#include "render/render_options.h"
#include "render/signal_watch.h"
#include "render_picture/qt_picture_maker.h"
#include "support/file_contents.h"
#include "support/render_with_arguments.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnok {
namespace {

// Binary mode keeps the bytes as given, zeros included, which the random and UTF-16 cases rely on.
// The file is closed on return, before a renderer opens it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// The fixture is built anew for each test, and its folder is removed with it. Both streams collect
// text over all runs of one test, so a loop that checks messages empties err before each run.
class RenderTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    // By default there is neither a figure writer nor a signal watch; only the tests of figures
    // and of interruption in this process pass them.
    int Render(const std::vector<std::string>& arguments, const FigureWriter& figures = {}, SignalWatch* interrupts = nullptr)
    {
        return RenderWithArguments(arguments, out, err, figures, interrupts);
    }

    // The names in the test's folder, hidden ones (temporary files) too.
    QStringList Names() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name); }

    // A small, quick scene: a narrow fan in a small window.
    std::string QuickScene(const std::string& extraLines = "")
    {
        // Each call writes the same quick.vnk again, so a test has one quick scene at a time and
        // the last call decides its content. The extra lines come last: a setting given twice
        // takes the later value, and a section such as the SSP may follow the plain settings.
        const std::string path = Path("quick.vnk");
        WriteFile(path, "Angle range:10\r\nDelta angle:0.5\r\nSource depth:20\r\n" + extraLines);
        return path;
    }

    QTemporaryDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RenderTest, HelpNamesEveryOption)
{
    EXPECT_EQ(Render({"--help"}), 0);
    // The last string is no option; it checks that the help also explains the exit statuses.
    for (const char* option : {"-o", "--size", "--tl", "--probe", "--write-settings", "-q", "--help", "--version", "--set", "--profile", "--profile-columns", "--latitude",
             "--write-env", "Exit status"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

TEST_F(RenderTest, VersionNamesTheProgram)
{
    EXPECT_EQ(Render({"--version"}), 0);
    EXPECT_EQ(out.str(), std::string("varnok-render ") + VersionText() + "\n");
}

TEST_F(RenderTest, FileNamesKeepTheirBytes)
{
    // Not UTF-8: a Latin-1 e acute.
    const std::string name = Path("caf\xe9.vnk");
    ASSERT_EQ(Render({"--write-settings", name}), 0) << err.str();
    EXPECT_FALSE(ReadFile(name).empty());
}

TEST_F(RenderTest, WritesThePictureAtTheWindowsPictureSize)
{
    ASSERT_EQ(Render({QuickScene(), "-o", Path("p.bmp"), "--size", "300x200", "-q"}), 0) << err.str();
    const QImage picture(QString::fromStdString(Path("p.bmp")));
    // The window's size includes 96 pixels of width and 4 of height that are not picture, so
    // 300x200 leaves 204x196. Other tests use the same two numbers for their columns and rows.
    EXPECT_EQ(picture.width(), 300 - 96);
    EXPECT_EQ(picture.height(), 200 - 4);
    EXPECT_EQ(picture.depth(), 32) << "24-bit files load as RGB32";
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(RenderTest, ProgressGoesToStandardErrorUnlessQuiet)
{
    ASSERT_EQ(Render({QuickScene(), "-o", Path("p.bmp"), "--size", "200x100"}), 0);
    EXPECT_NE(err.str().find("Rendering phase 1 of 1 100%"), std::string::npos) << err.str();
    // The line method draws from one random sequence, so it runs on one thread whatever is asked.
    err.str("");
    ASSERT_EQ(Render({QuickScene("Old method:1\r\n"), "-o", Path("p.bmp"), "--size", "200x100", "--threads", "4"}), 0);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with the given words. The tests use this form wherever a beginning is
    // compared.
    EXPECT_EQ(err.str().rfind("varnok-render: tracing on 1 thread\n", 0), 0u) << err.str();
}

// A run too small to be worth a worker's start and end traces on one
// thread unless told otherwise, and its first line says how many it takes.
TEST_F(RenderTest, TracingLineSaysHowManyThreadsTheRunTakes)
{
    struct Case {
        std::vector<std::string> Extra;
        const char* Line;
    };
    const Case cases[] = {
        {{}, "varnok-render: tracing on 1 thread\n"},
        {{"--threads", "2"}, "varnok-render: tracing on 2 threads\n"},
    };
    for (const Case& c : cases) {
        err.str("");
        std::vector<std::string> arguments = {QuickScene(), "-o", Path("p.bmp"), "--size", "200x100"};
        // An empty Extra leaves the number of threads to the renderer, which takes one for this
        // scene; the second case shows that an explicit number is followed even for so small a
        // run.
        arguments.insert(arguments.end(), c.Extra.begin(), c.Extra.end());
        ASSERT_EQ(Render(arguments), 0) << err.str();
        EXPECT_EQ(err.str().rfind(c.Line, 0), 0u) << err.str();
    }
}

TEST_F(RenderTest, ProbesPrintTheReadoutCaption)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "300x200", "--probe", "100,120", "--probe", "0,50", "-q"}), 0) << err.str();
    std::istringstream lines(out.str());
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    // A probe is given in pixels. At the default scales of 0.1 and 1 pixel a metre, pixel 100,120
    // lies at 100 / 0.1 = 1000 m and 120 / 1 = 120 m.
    EXPECT_EQ(first.rfind("Distance: 1000m Depth: 120m TL: ", 0), 0u) << first;
    EXPECT_NE(first.find("dB ("), std::string::npos) << first;
    // At distance 0 the narrow fan has not spread from the source at 20 m, so no energy reaches 50
    // m and the caption shows question marks for the loss. The second line also shows that the
    // readouts keep the order of the options.
    EXPECT_EQ(second, "Distance: 0m Depth: 50m TL: ???");
}

TEST_F(RenderTest, LossTableHasRangesDepthsAndEmptyCellsWithoutEnergy)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "120x50", "--tl", Path("tl.csv"), "-q"}), 0) << err.str();
    std::istringstream lines(ReadFile(Path("tl.csv")));
    std::string header;
    std::getline(lines, header);
    // The header starts with an empty corner cell above the column of depths. One pixel is 10 m
    // wide at the default scale of 0.1, hence the steps of 10.
    EXPECT_EQ(header.rfind(",0,10,20,30,", 0), 0u) << header.substr(0, 40);
    int rows = 0;
    bool empty = false;
    bool number = false;
    for (std::string row; std::getline(lines, row); ++rows) {
        if (rows == 3) {
            EXPECT_EQ(row.rfind("3,", 0), 0u) << row.substr(0, 20);
        }
        empty = empty || row.find(",,") != std::string::npos;
        // The search starts at the first comma, so the digits of the row's own depth do not count
        // as a loss.
        number = number || row.find_first_of("123456789", row.find(',')) != std::string::npos;
    }
    // The header was taken off before the loop, so only the depths are counted: 50 - 4 = 46.
    EXPECT_EQ(rows, 50 - 4);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(number);
}

TEST_F(RenderTest, WriteSettingsAloneGivesTheDefaultTemplate)
{
    // With no scene and no picture asked for, the settings are written from the defaults alone; no
    // beam is traced.
    ASSERT_EQ(Render({"--write-settings", Path("template.vnk")}), 0) << err.str();
    const std::string text = ReadFile(Path("template.vnk"));
    EXPECT_EQ(text.rfind("Distance scale:0.1\r\nDepth scale:1\r\n", 0), 0u);
    EXPECT_NE(text.find("Exponent:0.3\r\n--- SSP ---\r\n0:1550\r\n"), std::string::npos);
}

TEST_F(RenderTest, WrittenSettingsAreTheClampedValuesOfTheLoadedFile)
{
    // The scene now gives the angle range twice, 10 and then 500. The later line wins and is cut
    // to the maximum of 80, and that value is written, not the 500 of the file.
    ASSERT_EQ(Render({QuickScene("Angle range:500\r\n"), "--write-settings", Path("out.vnk")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("Angle range:80\r\n"), std::string::npos);
}

TEST_F(RenderTest, RefusedSettingsExitWithOne)
{
    const std::string path = Path("refused.vnk");
    WriteFile(path, "Delta angle:0\r\n");
    EXPECT_EQ(Render({path, "-o", Path("p.bmp"), "-q"}), 1);
    EXPECT_NE(err.str().find("Delta angle"), std::string::npos) << err.str();
    // The refusal comes before the picture's file is created, not after a failed run.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("p.bmp"))));
}

TEST_F(RenderTest, BadLinesAreReportedAndTheRestIsLoaded)
{
    const std::string path = Path("bad.vnk");
    WriteFile(path, "Nonsense:1\r\nAngle range:5\r\n");
    // An unknown name in a settings file is only reported, and the status stays 0. The same name
    // given to --set is an error with status 2, as BadCommandsExitWithTwoAndSayWhy checks.
    ASSERT_EQ(Render({path, "--write-settings", Path("out.vnk")}), 0);
    EXPECT_NE(err.str().find("Parameter Nonsense not found"), std::string::npos) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("Angle range:5\r\n"), std::string::npos);
}

// The words after the program's name and a part of the message they must bring about.
struct BadCommand {
    std::vector<std::string> Arguments;
    const char* Complaint;
};

TEST_F(RenderTest, BadCommandsExitWithTwoAndSayWhy)
{
    const std::vector<BadCommand> cases = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--size", "12"}, "--size"},
        {{"--size", "50x50", "-o", "x.bmp"}, "out of range"},
        {{"--probe", "1;2", "-o", "x.bmp"}, "--probe"},
        {{"--probe", "nan,inf", "-o", "x.bmp"}, "--probe needs X,Y"},
        {{"--probe", "1,-inf", "-o", "x.bmp"}, "--probe needs X,Y"},
        {{"", "-o", "x.bmp"}, "the settings file name is empty"},
        {{"-o"}, "-o"},
        {{"-o", ""}, "needs a non-empty value"},
        {{"a.vnk", "b.vnk", "-o", "x.bmp"}, "b.vnk"},
        {{}, "nothing to do"},
        {{"/nonexistent/scene.vnk", "-o", "x.bmp"}, "/nonexistent/scene.vnk"},
        {{"--profile-columns", "depth", "-o", "x.bmp"}, "--profile-columns"},
        {{"--latitude", "north", "-o", "x.bmp"}, "--latitude"},
        {{"--latitude", "91", "-o", "x.bmp"}, "--latitude"},
        {{"--threads", "0", "-o", "x.bmp"}, "--threads needs a whole number from 1"},
        {{"--threads", "all", "-o", "x.bmp"}, "--threads needs a whole number from 1"},
        {{"--set", "Source depth", "-o", "x.bmp"}, "--set needs NAME=VALUE"},
        {{"--set", "Nonsense=1", "--write-settings", "x.vnk"}, "Parameter Nonsense not found"},
        {{"--set", "Source depth=deep", "--write-settings", "x.vnk"}, "Could not parse value of Source depth"},
        {{"--profile", "/nonexistent/cast.csv", "--write-settings", "x.vnk"}, "/nonexistent/cast.csv"},
    };
    for (const BadCommand& c : cases) {
        err.str("");
        // This test builds the argument list and calls the parser and the run itself. The pointers
        // refer to the strings of the case, which live on in the list of cases for as long as argv
        // is used.
        std::vector<const char*> argv{"varnok-render"};
        for (const std::string& word : c.Arguments) {
            argv.push_back(word.c_str());
        }
        RenderOptions options;
        // Where the parser refuses the words, this value stays and the complaint is what tells the
        // case apart. A command that parses, such as one naming a scene that does not exist, has
        // its status replaced by that of the run.
        int status = 2;
        if (const Status parsed = ParseRenderArguments(static_cast<int>(argv.size()), argv.data(), options)) {
            PictureLoad pictures(MakeQtPictureMaker);
            status = RunRender(options, out, err, false, {}, nullptr, &pictures);
        } else {
            err << parsed.Message();
        }
        EXPECT_EQ(status, 2) << c.Complaint;
        EXPECT_NE(err.str().find(c.Complaint), std::string::npos) << err.str();
    }
}

// The picture and the loss table may not depend on how many threads trace
// the beams: every example, as a whole window's run, on one, two and every
// core, at the default size and at one that is not a multiple of the bands.
TEST_F(RenderTest, EveryExampleGivesTheSameBytesOnOneTwoAndAllThreads)
{
    // On a machine of one or two cores this repeats a number already in the loop below, which
    // costs time but changes nothing in the outcome.
    const std::string all = std::to_string(WorkerPool::AvailableThreads());
    const QStringList examples = QDir(QStringLiteral(VARNOK_EXAMPLES_DIR)).entryList({QStringLiteral("*.vnk")}, QDir::Files, QDir::Name);
    // Without a lower bound, a wrong folder would give an empty list and the test would pass
    // without rendering anything.
    ASSERT_GE(examples.size(), 4);
    for (const QString& example : examples) {
        const std::string scene = std::string(VARNOK_EXAMPLES_DIR) + "/" + example.toStdString();
        for (const char* size : {"688x561", "331x203"}) {
            std::string picture;
            std::string table;
            for (const std::string& threads : {std::string("1"), std::string("2"), all}) {
                ASSERT_EQ(Render({scene, "--size", size, "--threads", threads, "-o", Path("p.bmp"), "--tl", Path("t.csv"), "-q"}), 0) << err.str();
                // The run on one thread comes first in the list and supplies the bytes that the
                // later runs are compared with, so it has to stay first.
                if (threads == "1") {
                    picture = ReadFile(Path("p.bmp"));
                    table = ReadFile(Path("t.csv"));
                    // Guards against a comparison of empty or stunted files, which would agree on
                    // any number of threads.
                    ASSERT_GT(picture.size(), 1000u);
                } else {
                    // The comparison is made inside EXPECT_TRUE, so that a difference prints the
                    // scene, size and thread count and not two whole pictures of binary data.
                    EXPECT_TRUE(ReadFile(Path("p.bmp")) == picture) << example.toStdString() << " at " << size << " on " << threads << " threads";
                    EXPECT_TRUE(ReadFile(Path("t.csv")) == table) << example.toStdString() << " at " << size << " on " << threads << " threads";
                }
            }
        }
    }
}

TEST_F(RenderTest, UnwritablePictureExitsWithTwo)
{
    EXPECT_EQ(Render({QuickScene(), "--size", "200x100", "-o", "/nonexistent-folder/p.bmp", "-q"}), 2);
    EXPECT_NE(err.str().find("/nonexistent-folder/p.bmp"), std::string::npos) << err.str();
}

// Every output of the renderer goes through the same writer: a link is
// followed, a name is kept byte for byte, a protected file is refused.
TEST_F(RenderTest, EveryOutputFollowsTheSameRules)
{
    namespace fs = std::filesystem;
    const std::string scene = QuickScene();
    for (const char* option : {"-o", "--tl", "--write-settings"}) {
        SCOPED_TRACE(option);
        // Each option starts from an empty folder, so the list of names at the end of the body
        // belongs to this option alone.
        fs::remove_all(Path("out"));
        fs::create_directories(Path("out"));
        const std::string target = Path("out/target");
        const std::string link = Path("out/link");
        WriteFile(target, "old");
        // The link holds the bare name target, which the system resolves in the link's own folder.
        fs::create_symlink("target", link);
        ASSERT_EQ(Render({scene, "--size", "200x100", "-q", option, link}), 0) << err.str();
        // The link must still be a link: a writer that renamed its finished file over the link
        // would leave a plain file here and the old text in the target.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(ReadFile(target), "old");

        // The byte is added to the string that Path returns and not passed through it, because
        // Path goes by way of a QString, which cannot carry a lone byte that is not UTF-8.
        const std::string strange = Path("out") + "/caf\xe9";
        ASSERT_EQ(Render({scene, "--size", "200x100", "-q", option, strange}), 0) << err.str();
        EXPECT_FALSE(ReadFile(strange).empty());

        const std::string locked = Path("out/locked");
        WriteFile(locked, "old");
        ::chmod(locked.c_str(), 0444);
        err.str("");
        EXPECT_EQ(Render({scene, "--size", "200x100", "-q", option, locked}), 2);
        // The message names the file once.
        EXPECT_NE(err.str().find(locked + ": the existing file is not writable"), std::string::npos) << err.str();
        // The first and the last place of the name are the same only if it occurs once.
        EXPECT_EQ(err.str().find(locked), err.str().rfind(locked)) << err.str();
        EXPECT_EQ(ReadFile(locked), "old");
        ::chmod(locked.c_str(), 0644);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path("out"))) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives its entries in no fixed order. After sorting, the exact list
        // of four also rules out a temporary file left in the folder.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"caf\xe9", "link", "locked", "target"}));
    }
}

TEST_F(RenderTest, PictureIsPngForAPngNameAndBmpOtherwise)
{
    const std::string scene = QuickScene();
    // The ending is compared without regard to case. In the second list, p.png.bmp shows that only
    // the last ending counts, and png that a name without a dot has none.
    for (const char* name : {"p.png", "p.PNG", "p.Png"}) {
        ASSERT_EQ(Render({scene, "--size", "200x100", "-q", "-o", Path(name)}), 0) << err.str();
        // A PNG file begins with the byte 0x89 and the letters PNG, a BMP file with BM, so the
        // content is checked and not the name.
        EXPECT_EQ(ReadFile(Path(name)).substr(0, 4), "\x89PNG") << name;
    }
    for (const char* name : {"p.bmp", "p.png.bmp", "p", "png"}) {
        ASSERT_EQ(Render({scene, "--size", "200x100", "-q", "-o", Path(name)}), 0) << err.str();
        EXPECT_EQ(ReadFile(Path(name)).substr(0, 2), "BM") << name;
    }
    const QImage png(QString::fromStdString(Path("p.png")));
    const QImage bmp(QString::fromStdString(Path("p.bmp")));
    ASSERT_FALSE(png.isNull());
    // The two file types may load in different pixel formats. Bringing both to RGB32 leaves only
    // the colours to compare.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), bmp.convertToFormat(QImage::Format_RGB32));
}

// Runs refused: settings and profiles that would make a run go on for ever.
TEST_F(RenderTest, RunsThatWouldNotEndExitWithOneAndSaySo)
{
    // The first two lines sit on either side of the rounding limit. Near 80 neighbouring doubles
    // are about 1.4e-14 apart, so adding 1e-15 gives 80 again and the fan would never advance.
    // Adding 1e-12 does change the angle, but a fan from -80 to 80 degrees then takes 160 / 1e-12
    // = 1.6e14 beams, which the message rounds to 2 × 10^14. The profile's points are counted from
    // 1 in the complaints.
    const struct {
        const char* lines;
        const char* complaint;
    } cases[] = {
        {"Delta angle:1e-15\r\n", "Delta angle is 1E-15, too small to change an angle of 80 degrees"},
        {"Delta angle:1e-12\r\n", "about 2 × 10^14 beams"},
        {"Display step:1e-20\r\n", "Display step is 1E-20"},
        {"Simulation step:1e-300\r\n", "Simulation step is 1E-300"},
        {"--- SSP ---\r\n0:1500\r\n200:0\r\n", "point 2 (200 m, 0 m/s)"},
        {"--- SSP ---\r\n0:1500\r\n300:-1500\r\n", "point 2 (300 m, -1500 m/s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        err.str("");
        const std::string path = Path("refused.vnk");
        WriteFile(path, c.lines);
        // The status is 1 and not 2, because the file itself could be read; it is the run that is
        // refused.
        EXPECT_EQ(Render({path, "-o", Path("never.bmp"), "-q"}), 1);
        EXPECT_NE(err.str().find(c.complaint), std::string::npos) << err.str();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("never.bmp"))));
    }
}

// Resources and bad files: what is no settings file is refused, and so is
// an empty name; a byte-order mark is no reason to refuse.
TEST_F(RenderTest, FilesWithNothingUsableExitWithTwo)
{
    std::string random(4096, '\0');
    // A fixed start gives the same bytes in every run of the test, so a failure can be repeated.
    // The arithmetic is unsigned, where overflow wraps around by definition.
    unsigned state = 12345;
    for (char& c : random) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        c = static_cast<char>(state >> 24);
    }
    // These two bytes are the byte-order mark of little-endian UTF-16. The loop below then follows
    // each ASCII character with a zero byte, which makes it a 16-bit unit.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Angle range:10\r\nDelta angle:0.5\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // Dropping the two bytes of the mark leaves the same text without the sign that names its
    // encoding, so the complaint expected is the general one.
    std::string utf16WithoutMark = utf16.substr(2);
    const struct {
        const char* what;
        std::string bytes;
        const char* complaint;
    } cases[] = {
        {"random bytes", random, "holds no settings"},
        {"UTF-16 text", utf16, "is UTF-16 text"},
        {"UTF-16 text without a mark", utf16WithoutMark, "holds no settings"},
        {"empty file", "", "holds no settings"},
        {"line without an end", std::string(3 * 1024 * 1024, 'x'), "is longer than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        err.str("");
        const std::string path = Path("bad.vnk");
        WriteFile(path, c.bytes);
        EXPECT_EQ(Render({path, "--write-settings", Path("never.vnk"), "-q"}), 2);
        EXPECT_NE(err.str().find(c.complaint), std::string::npos) << err.str().substr(0, 2000);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("never.vnk"))));
        // A file of rubbish can hold a great many unreadable lines, so the length of all messages
        // together is bounded here.
        EXPECT_LT(err.str().size(), 4000u) << "one message per bad line";
    }

    err.str("");
    // The literal is split after the mark because a hexadecimal escape takes every hex digit that
    // follows: joined up, the A of Angle would become part of the last byte.
    WriteFile(Path("bom.vnk"),
        "\xEF\xBB\xBF"
        "Angle range:5\r\n");
    ASSERT_EQ(Render({Path("bom.vnk"), "--write-settings", Path("out.vnk")}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(ReadFile(Path("out.vnk")).find("Angle range:5\r\n"), std::string::npos);
}

// Two outputs of one file would lose one of them, and an output that is an
// input would destroy it: refused before anything is read or written.
TEST_F(RenderTest, OutputsThatAreOneFileAreRefusedBeforeAnythingIsRead)
{
    namespace fs = std::filesystem;
    const std::string scene = QuickScene();
    WriteFile(Path("cast.csv"), "0,1500\n100,1490\n");
    WriteFile(Path("target.csv"), "old table");
    fs::create_symlink("target.csv", Path("link.csv"));
    // The link points to a name that does not exist yet. Writing through it would create made.csv,
    // so it clashes with an output of that name although neither file is there to compare.
    fs::create_symlink("made.csv", Path("dangling.csv"));
    // A hard link has a path of its own and nothing in it points to the scene, so comparing
    // resolved paths would not find the clash; the files themselves have to be compared.
    fs::create_hard_link(scene, Path("hard.vnk"));
    // The folder has to exist for the path sub/../new.csv to lead anywhere.
    fs::create_directories(Path("sub"));
    // The complaints come in two forms. When both options give the same text, the name stands once
    // at the end; when two spellings lead to one file, each option is followed by its own.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {"picture and figure", {scene, "-o", Path("x.png"), "--figure", Path("x.png")}, "-o and --figure name the same file " + Path("x.png")},
        {"two tables", {scene, "--tl", Path("x.csv"), "--slice-depth", "10", "--slice-csv", Path("x.csv")}, "--tl and --slice-csv name the same file " + Path("x.csv")},
        {"environment and table", {scene, "--write-env", Path("e.env"), "--tl", Path("e.env")}, "--tl and --write-env name the same file " + Path("e.env")},
        {"a link and its target", {scene, "--tl", Path("link.csv"), "--slice-depth", "10", "--slice-csv", Path("target.csv")},
            "--tl " + Path("link.csv") + " and --slice-csv " + Path("target.csv") + " name the same file"},
        {"a dangling link and the name it makes", {scene, "--tl", Path("dangling.csv"), "--slice-depth", "10", "--slice-csv", Path("made.csv")},
            "--tl " + Path("dangling.csv") + " and --slice-csv " + Path("made.csv") + " name the same file"},
        {"one new name by two paths", {scene, "--tl", Path("sub/../new.csv"), "--write-settings", Path("new.csv")},
            "--tl " + Path("sub/../new.csv") + " and --write-settings " + Path("new.csv") + " name the same file"},
        {"the settings file", {scene, "--tl", scene}, "the settings file and --tl name the same file " + scene},
        {"a hard link of the settings file", {scene, "--write-settings", Path("hard.vnk")},
            "the settings file " + scene + " and --write-settings " + Path("hard.vnk") + " name the same file"},
        {"the profile", {"--profile", Path("cast.csv"), "--write-settings", Path("cast.csv")}, "--profile and --write-settings name the same file " + Path("cast.csv")},
        {"standard output twice", {scene, "-o", "-", "--tl", "-"}, "-o and --tl both write to standard output (-), which only one output may"},
    };
    const QStringList before = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        err.str("");
        EXPECT_EQ(Render(c.arguments), 2);
        // Equality with the whole text leaves no room for a message from loading the scene or the
        // profile, so the refusal comes first and alone.
        EXPECT_EQ(err.str(), "varnok-render: " + c.complaint + "\n");
        EXPECT_EQ(Names(), before);
    }
    // The content is compared as well as the names, since an input that was overwritten would
    // still be listed in the folder.
    EXPECT_EQ(ReadFile(scene), "Angle range:10\r\nDelta angle:0.5\r\nSource depth:20\r\n");
    EXPECT_EQ(ReadFile(Path("target.csv")), "old table");
}

// Writing twice to /dev/null loses nothing that one write would keep.
TEST_F(RenderTest, DevicesMayTakeSeveralOutputs)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "200x100", "-q", "-o", "/dev/null", "--tl", "/dev/null", "--write-env", "/dev/null", "--write-settings", "/dev/null"}), 0)
        << err.str();
}

// A figure writer that stands in for the drawing: it hands bytes for the
// loss figure on as the real one does, then behaves as told.
FigureWriter FigureWriterThat(const std::function<Status()>& afterTheLossFigure)
{
    // The callback is captured by copy: the parameter is a reference and would be gone by the time
    // the renderer calls the returned writer.
    return [afterTheLossFigure](const FigureRequest& request) {
        // The loss figure is handed over before the callback runs, so a failure told to the
        // callback comes when the renderer already holds bytes for one figure and has to drop
        // them.
        if (const Status staged = request.WriteBytes(request.LossFigurePath, "\x89PNG new figure"); !staged) {
            return staged;
        }
        return afterTheLossFigure();
    };
}

// The outputs of one render appear together: one that cannot be written, or
// a lack of memory, leaves every other output as it was and no temporary
// file.
TEST_F(RenderTest, AnOutputThatFailsLeavesEveryOtherAsItWas)
{
    const std::vector<std::string> outputs = {"p.bmp", "t.csv", "s.csv", "f.png", "e.env", "o.vnk"};
    // A command that asks for all six outputs above. The slice depth is needed for the table of
    // the slice, not as an output of its own.
    const std::vector<std::string> every = {QuickScene(), "--size", "200x100", "-q", "-o", Path("p.bmp"), "--tl", Path("t.csv"), "--slice-depth", "10", "--slice-csv",
        Path("s.csv"), "--figure", Path("f.png"), "--write-env", Path("e.env"), "--write-settings", Path("o.vnk")};
    // Every output, one of them named otherwise or added.
    const auto with = [&every](const std::string& option, const std::string& value) {
        std::vector<std::string> arguments = every;
        const auto at = std::find(arguments.begin(), arguments.end(), option);
        // An option already in the list gets the new value in place of its old one; one that is
        // missing is added with its value at the end. So --write-settings is pointed to another
        // folder, while --slice-figure makes a seventh output.
        if (at == arguments.end()) {
            arguments.insert(arguments.end(), {option, value});
        } else {
            *(at + 1) = value;
        }
        return arguments;
    };
    const FigureWriter drawn = FigureWriterThat([] { return Status::Ok(); });
    // The cases fail at different points: one output cannot be created, a figure reports an error,
    // and two throw out of the drawing. A length_error is reported as lack of memory too, because
    // a container asked for more than it can ever hold throws that and not bad_alloc.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        FigureWriter figures;
        std::string complaint;
    } cases[] = {
        {"settings into a missing folder", with("--write-settings", Path("missing/o.vnk")), drawn, "Could not write the settings " + Path("missing/o.vnk") + ": "},
        {"slice figure not drawn", with("--slice-figure", Path("g.png")), FigureWriterThat([] { return Status::Error("Could not draw the figure g.png."); }),
            "Could not draw the figure g.png."},
        {"memory runs out for a figure", every, FigureWriterThat([]() -> Status { throw std::bad_alloc(); }),
            "varnok-render: not enough memory while drawing the figures; nothing was written\n"},
        {"a figure too long for a container", every, FigureWriterThat([]() -> Status { throw std::length_error("vector::reserve"); }),
            "varnok-render: not enough memory while drawing the figures; nothing was written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with old text in all six files, whatever the case before it did.
        for (const std::string& name : outputs) {
            WriteFile(Path(name.c_str()), "old");
        }
        const QStringList before = Names();
        err.str("");
        EXPECT_EQ(Render(c.arguments, c.figures), 2);
        EXPECT_NE(err.str().find(c.complaint), std::string::npos) << err.str();
        for (const std::string& name : outputs) {
            EXPECT_EQ(ReadFile(Path(name.c_str())), "old") << name;
        }
        // The listing includes hidden files, so a temporary file with a leading dot would show up
        // as well.
        EXPECT_EQ(Names(), before) << "a temporary file was left behind";
    }
    for (const std::string& name : outputs) {
        WriteFile(Path(name.c_str()), "old");
    }
    // The same command with a writer that succeeds replaces all six files. Without this
    // counterpart, the old text found above could also come from outputs that are never written at
    // all.
    ASSERT_EQ(Render(every, drawn), 0) << err.str();
    for (const std::string& name : outputs) {
        EXPECT_NE(ReadFile(Path(name.c_str())), "old") << name;
    }
}

// A signal while the outputs are being prepared (here between the two
// figures) leaves every old file and no temporary file, and says so.
TEST_F(RenderTest, SignalWhileTheOutputsArePreparedLeavesEveryOldFile)
{
    // In this style GoogleTest starts the test program again for the child and runs this test up
    // to the EXPECT_EXIT, instead of going on from a fork of a process that may have other
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::string> outputs = {"p.bmp", "t.csv", "f.png", "g.png", "o.vnk"};
    for (const std::string& name : outputs) {
        WriteFile(Path(name.c_str()), "old");
    }
    const std::vector<std::string> arguments = {QuickScene(), "--size", "200x100", "-q", "-o", Path("p.bmp"), "--tl", Path("t.csv"), "--figure", Path("f.png"), "--slice-depth",
        "10", "--slice-figure", Path("g.png"), "--write-settings", Path("o.vnk")};
    const QStringList before = Names();
    // The message is matched against what the child writes to its standard error. The renderer's
    // text goes to the string stream err, so it has to be copied to std::cerr before the child
    // ends.
    EXPECT_EXIT(
        {
            SignalWatch interrupts;
            const FigureWriter figures = FigureWriterThat([] {
                // The signal is raised after the loss figure has been handed over. The callback
                // still reports success, so the signal alone is what stops the run.
                std::raise(SIGTERM);
                return Status::Ok();
            });
            const int status = Render(arguments, figures, &interrupts);
            std::cerr << err.str();
            std::_Exit(status);
        },
        testing::ExitedWithCode(128 + SIGTERM), "varnok-render: stopped by SIGTERM; nothing was written");
    for (const std::string& name : outputs) {
        EXPECT_EQ(ReadFile(Path(name.c_str())), "old") << name;
    }
    EXPECT_EQ(Names(), before);
}

// Waits, for at most a minute, until ready says so.
bool WaitUntil(const std::function<bool()>& ready)
{
    // The limit is in milliseconds. It only bounds a failing test; a condition that holds ends the
    // wait at the next look.
    const QDeadlineTimer deadline(60000);
    // The condition is tried before the deadline is looked at, so it is asked at least once,
    // however late the thread gets to run.
    while (!ready()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(2);
    }
    return true;
}

// Whether the process has opened its standard input once more (/dev/stdin).
bool ReopenedStandardInput(qint64 pid)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    // The calls that take an error code report a failure through it instead of throwing; the
    // process may end, or close a descriptor, while its folder is being read.
    std::error_code error;
    const auto input = std::filesystem::read_symlink(folder + "/0", error);
    if (error) {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Each entry of the folder is a link that names what the descriptor is open on. If 0 leads
        // to pipe:[4711] and so does 5, the input has been opened a second time. Descriptors 1 and
        // 2 are left out, as they come with the start of the process.
        if (name != "0" && name != "1" && name != "2" && std::filesystem::read_symlink(entry.path(), error) == input) {
            return true;
        }
    }
    return false;
}

// The renderer as a program of its own, for signals and memory limits.
class RenderProgramTest : public RenderTest {
protected:
    // Starts the built renderer, or another program that in turn runs it, such as a shell or
    // taskset. A failed ASSERT in here returns from this helper only; the calling test runs on to
    // its own checks.
    void Start(QProcess& process, const QStringList& arguments, const QString& program = QStringLiteral(VARNOK_RENDER_EXE))
    {
        // The two outputs are kept apart, because tests compare standard error word for word and
        // read a picture from standard output.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // A test run in the background of a shell ignores SIGINT, and the
        // renderer keeps what it is started to ignore.
        process.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
        });
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
};

// A signal while an input waits (a FIFO, an idle pipe) ends the renderer at
// once, and nothing is written.
TEST_F(RenderProgramTest, SignalWhileAnInputWaitsEndsWithoutOutput)
{
    const std::string fifo = Path("input.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // A writer that never writes; it can open only once the renderer reads.
    int writer = -1;
    const auto fifoOpened = [&](qint64) {
        // Opened without waiting, the writing end of a FIFO gives an error as long as nobody has
        // it open for reading. Success therefore shows that the renderer has reached its input.
        // While this end stays open and silent, the renderer's read waits instead of finding the
        // end of the file.
        writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0;
    };
    // Each case carries its own way of telling that the renderer has got to its input. For
    // /dev/stdin that is a second descriptor on the pipe which QProcess sets up and which the test
    // neither fills nor closes.
    const struct {
        const char* what;
        QStringList arguments;
        std::function<bool(qint64)> waiting;
    } cases[] = {
        {"settings file", {QString::fromStdString(fifo)}, fifoOpened},
        {"profile", {QStringLiteral("--profile"), QString::fromStdString(fifo)}, fifoOpened},
        {"profile on an idle pipe", {QStringLiteral("--profile"), QStringLiteral("/dev/stdin")}, ReopenedStandardInput},
    };
    WriteFile(Path("out.vnk"), "old settings");
    const QStringList before = Names();
    for (const auto& c : cases) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(signal));
            QProcess process;
            Start(process, c.arguments + QStringList{QStringLiteral("--write-settings"), dir.filePath(QStringLiteral("out.vnk"))});
            const qint64 pid = process.processId();
            // The signal must not be sent before this point, or it could arrive while the program
            // is still starting and would test something else.
            EXPECT_TRUE(WaitUntil([&] { return c.waiting(pid); }));
            ::kill(static_cast<pid_t>(pid), signal);
            bool finished = false;
#if defined(__SANITIZE_THREAD__)
            // ThreadSanitizer runs a handler only at a point of its own: a
            // signal that comes just before the read blocks waits for the
            // read to end, which an idle input never does. Another one comes
            // while the read blocks.
            for (int second = 0; second < 60 && !(finished = process.waitForFinished(1000)); ++second) {
                ::kill(static_cast<pid_t>(pid), signal);
            }
#endif
            EXPECT_TRUE(finished || process.waitForFinished(60000));
            // The next round needs a fresh FIFO without a writer, and writer back at -1 so that a
            // descriptor already closed is not closed again. In the /dev/stdin rounds it was never
            // opened.
            if (writer >= 0) {
                ::close(writer);
                writer = -1;
            }
            // QProcess reports a program killed by a signal as a crash. A normal exit with 128
            // plus the number, 130 for SIGINT and 143 for SIGTERM, shows that the renderer caught
            // the signal and ended by itself.
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 128 + signal);
            const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
            EXPECT_EQ(process.readAllStandardError().toStdString(), "varnok-render: stopped by " + name + "; nothing was written\n");
            EXPECT_EQ(ReadFile(Path("out.vnk")), "old settings");
            EXPECT_EQ(Names(), before);
        }
    }
}

// A FIFO is written after the files are in place; a signal while its reader
// is slow ends the renderer there, saying what it leaves.
TEST_F(RenderProgramTest, SignalWhileAFifoIsWrittenLeavesTheFilesWritten)
{
    const std::string fifo = Path("picture.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const QString scene = QString::fromStdString(QuickScene());
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        WriteFile(Path("out.vnk"), "old settings");
        // The reader is opened before the renderer starts and without waiting for a writer, so
        // that neither side is held up in opening the FIFO.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        QProcess process;
        // The picture is far more than a pipe holds.
        Start(process,
            {scene, QStringLiteral("-q"), QStringLiteral("-o"), QString::fromStdString(fifo), QStringLiteral("--write-settings"), dir.filePath(QStringLiteral("out.vnk"))});
        // The first readable byte means that the renderer has begun on the FIFO, and so has
        // already put its files in place.
        pollfd ready{reader, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 60000), 1);
        char start[2] = {};
        // Only two bytes are taken. The rest fills the pipe and the renderer is held in its write,
        // which is where the signal is meant to find it.
        ASSERT_EQ(::read(reader, start, sizeof start), 2);
        EXPECT_EQ(std::string(start, 2), "BM");
        ::kill(static_cast<pid_t>(process.processId()), signal);
        EXPECT_TRUE(process.waitForFinished(60000));
        ::close(reader);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        EXPECT_EQ(process.readAllStandardError().toStdString(), "varnok-render: stopped by " + name + "; the files were written, but " + fifo + " may be cut short\n");
        // Here the settings are the new ones, unlike in the tests where a signal comes earlier: a
        // file in place is not taken back when the FIFO fails.
        EXPECT_NE(ReadFile(Path("out.vnk")).find("Angle range:10\r\n"), std::string::npos);
        EXPECT_EQ(Names(), (QStringList{QStringLiteral("out.vnk"), QStringLiteral("picture.fifo"), QStringLiteral("quick.vnk")}));
    }
}

// A signal at the end of a long render, while the figures are drawn and
// the outputs written: whatever the moment, the outputs are either all old
// or all new, never some of each.
TEST_F(RenderProgramTest, SignalAfterTheRunFindsTheOutputsAllOldOrAllNew)
{
    const std::vector<std::string> outputs = {"p.bmp", "t.csv", "s.csv", "f.pdf", "g.pdf", "e.env", "o.vnk"};
    for (const std::string& name : outputs) {
        WriteFile(Path(name.c_str()), "old");
    }
    // The large window and the large figures draw out the time between the last beam and the
    // finished files, so the signal has a chance to fall into it. There is no -q, as the progress
    // text tells when to send it.
    QStringList arguments{QStringLiteral(VARNOK_EXAMPLES_DIR "/../bench/munk-59km.vnk"), QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("--figure-size"),
        QStringLiteral("3000x2000"), QStringLiteral("--slice-depth"), QStringLiteral("100,500")};
    for (const auto& [option, name] : std::vector<std::pair<const char*, const char*>>{{"-o", "p.bmp"}, {"--tl", "t.csv"}, {"--slice-csv", "s.csv"}, {"--figure", "f.pdf"},
             {"--slice-figure", "g.pdf"}, {"--write-env", "e.env"}, {"--write-settings", "o.vnk"}}) {
        arguments << QString::fromLatin1(option) << dir.filePath(QString::fromLatin1(name));
    }
    const QStringList before = Names();
    QProcess process;
    Start(process, arguments);
    process.setReadChannel(QProcess::StandardError);
    QByteArray progress;
    // The text arrives in pieces, so it is collected until the mark appears. The loop also ends if
    // nothing comes for two minutes or the output closes, which the ASSERT after it catches.
    while (!progress.contains("100%") && process.waitForReadyRead(120000)) {
        progress += process.readAll();
    }
    ASSERT_TRUE(progress.contains("100%")) << progress.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(120000));
    // The read channel is still standard error, so this is what the renderer said after the
    // progress already read.
    const std::string complaint = process.readAll().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    int changed = 0;
    for (const std::string& name : outputs) {
        changed += ReadFile(Path(name.c_str())) != "old" ? 1 : 0;
    }
    // The test cannot know whether the signal came before or after the files were put in place, so
    // it goes by the renderer's own words. If it says that nothing was written, the count must be
    // 0; otherwise all seven outputs must be new. Any number between fails either way.
    if (process.exitCode() == 128 + SIGTERM && complaint.find("nothing was written") != std::string::npos) {
        EXPECT_EQ(changed, 0) << complaint;
    } else {
        EXPECT_EQ(changed, static_cast<int>(outputs.size())) << complaint;
    }
    EXPECT_EQ(Names(), before) << "a temporary file was left behind";
}

// With the picture on standard output, the readouts go to standard error.
TEST_F(RenderProgramTest, ProbesGoToStandardErrorWhenThePictureGoesToStandardOutput)
{
    QProcess process;
    Start(process,
        {QString::fromStdString(QuickScene()), QStringLiteral("--size"), QStringLiteral("300x200"), QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-"),
            QStringLiteral("--probe"), QStringLiteral("100,120")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray picture = process.readAllStandardOutput();
    const std::string readout = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << readout;
    // A BMP file begins with 54 bytes of headers, and the size read below lies within them.
    ASSERT_GT(picture.size(), 54);
    EXPECT_TRUE(picture.startsWith("BM"));
    // The file's size as its header gives it: nothing after the picture.
    const auto byte = [&](int at) { return static_cast<quint32>(static_cast<unsigned char>(picture[at])); };
    // Bytes 2 to 5 hold the file's size, lowest byte first. A picture of 204x196 at 3 bytes a
    // pixel takes 204 * 3 * 196 + 54 = 120006 bytes, stored as C6 D4 01 00. Readouts mixed into
    // standard output would make the data longer than that.
    EXPECT_EQ(byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24, static_cast<quint32>(picture.size()));
    EXPECT_EQ(readout.rfind("Distance: 1000m Depth: 120m TL: ", 0), 0u) << readout;
}

// The renderer ends without tearing Qt down: every output is complete
// before it goes, and a standard output that cannot take the readouts fails
// it with the system's reason.
TEST_F(RenderProgramTest, EndsWithEveryOutputCompleteOrSaysWhatFailed)
{
    const std::string scene = QuickScene();
    // One thread gives the bytes all threads give (see
    // EveryExampleGivesTheSameBytesOnOneTwoAndAllThreads).
    ASSERT_EQ(Render({scene, "--size", "300x200", "-q", "--threads", "1", "-o", Path("expected.bmp"), "--tl", Path("expected.csv"), "--probe", "100,120", "--probe", "0,50"}), 0)
        << err.str();
    // Picture and table went to files, so standard output holds the two readouts and nothing else.
    const std::string readouts = out.str();
    struct Case {
        const char* StandardOutput;
        int Status;
        const char* Complaint;
    };
    // The device /dev/full can be opened like a file, but every write to it fails for lack of
    // space. That makes the readouts fail while the picture and the table do not.
    const Case cases[] = {
        {nullptr, 0, ""},
        {"/dev/full", 2, "varnok-render: the probes' readouts could not be written: No space left on device\n"},
    };
    for (const Case& c : cases) {
        // A system without the device skips the case instead of failing it.
        if (c.StandardOutput != nullptr && !QFile::exists(QString::fromLatin1(c.StandardOutput))) {
            continue;
        }
        QProcess process;
        if (c.StandardOutput != nullptr) {
            process.setStandardOutputFile(QString::fromLatin1(c.StandardOutput));
        }
        Start(process,
            {QString::fromStdString(scene), QStringLiteral("--size"), QStringLiteral("300x200"), QStringLiteral("-q"), QStringLiteral("-o"), dir.filePath("p.bmp"),
                QStringLiteral("--tl"), dir.filePath("t.csv"), QStringLiteral("--probe"), QStringLiteral("100,120"), QStringLiteral("--probe"), QStringLiteral("0,50")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.Status) << c.Complaint;
        EXPECT_EQ(process.readAllStandardError().toStdString(), c.Complaint);
        if (c.StandardOutput == nullptr) {
            EXPECT_EQ(process.readAllStandardOutput().toStdString(), readouts);
        }
        // The files are compared in both cases: a failure of the readouts sets the status to 2 but
        // leaves the picture and the table whole.
        EXPECT_EQ(ReadFile(Path("p.bmp")), ReadFile(Path("expected.bmp")));
        EXPECT_EQ(ReadFile(Path("t.csv")), ReadFile(Path("expected.csv")));
    }
}

TEST_F(RenderProgramTest, SignalEndsTheRunWithoutOutput)
{
    const std::string scene = Path("long.vnk");
    // About a million beams: far longer than the test waits.
    WriteFile(scene, "Delta angle:0.0002\r\n");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string picture = Path("picture.bmp");
        WriteFile(picture, "old picture");
        QProcess process;
        Start(process, {QString::fromStdString(scene), QStringLiteral("-o"), QString::fromStdString(picture), QStringLiteral("--tl"), dir.filePath("table.csv")});
        // Wait for the run's first progress line, then interrupt it.
        process.setReadChannel(QProcess::StandardError);
        // The first progress line shows that the run is under way, so the signal falls into the
        // tracing and not into the start of the program.
        ASSERT_TRUE(process.waitForReadyRead(30000));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_NE(process.readAllStandardError().indexOf("nothing was written"), -1);
        EXPECT_EQ(ReadFile(picture), "old picture");
        // Hidden files are listed too. The exact list shows that table.csv was never made and that
        // no temporary file stayed behind.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(names, (QStringList{QStringLiteral("long.vnk"), QStringLiteral("picture.bmp")}));
    }
}

// Under taskset, as in a batch job of one CPU, the run takes the CPUs it is
// given, not every core of the machine.
TEST_F(RenderProgramTest, DefaultThreadsFollowTheAffinityMask)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The lowest CPU this process may use is looked up, as CPU 0 may be barred to it, for instance
    // in a container, and taskset would then fail.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) {
        ++first;
    }
    const QString scene = QString::fromStdString(QuickScene());
    struct Case {
        QStringList extra;
        const char* line;
    };
    const Case cases[] = {
        {{}, "varnok-render: tracing on 1 thread\n"},
        {{QStringLiteral("--threads"), QStringLiteral("3")}, "varnok-render: tracing on 3 threads\n"},
    };
    for (const Case& c : cases) {
        QProcess process;
        // After setting the mask, taskset becomes the program it is given, so the exit status and
        // the messages are those of the renderer. The extra words come last and belong to the
        // renderer, not to taskset.
        Start(process, QStringList{QStringLiteral("-c"), QString::number(first), QStringLiteral(VARNOK_RENDER_EXE), scene, QStringLiteral("-o"), dir.filePath("p.bmp")} + c.extra,
            QStringLiteral("taskset"));
        ASSERT_TRUE(process.waitForFinished(60000));
        const std::string complaint = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << complaint;
        EXPECT_NE(complaint.find(c.line), std::string::npos) << complaint;
    }
}

TEST_F(RenderProgramTest, HugePictureWithoutTheMemoryForItExitsWithTwo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "AddressSanitizer and ThreadSanitizer need more address space than the limit leaves";
#else
    // The shell sets the limit and then replaces itself by the renderer, which inherits it. The
    // first word after the script becomes $0, here the renderer's path, and the others become $@,
    // its arguments. With exec, the exit status seen below is the renderer's own.
    QProcess process;
    // 1.5 GiB of address space: enough to start, far from the 6 GiB needed.
    Start(process,
        {QStringLiteral("-c"), QStringLiteral("ulimit -v 1500000 && exec \"$0\" \"$@\""), QStringLiteral(VARNOK_RENDER_EXE), QStringLiteral("--size"),
            QStringLiteral("16384x16384"), QStringLiteral("-q"), QStringLiteral("-o"), dir.filePath("huge.bmp")},
        QStringLiteral("/bin/sh"));
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString complaint = QString::fromUtf8(process.readAllStandardError());
    // Running out of memory must end in an orderly exit with a message, not in a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2) << complaint.toStdString();
    // The size named is that of the picture, not of the window: 16384 - 96 = 16288 and 16384 - 4 =
    // 16380.
    EXPECT_TRUE(complaint.contains(QStringLiteral("not enough memory for a 16288 × 16380 picture (about "))) << complaint.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("huge.bmp")));
#endif
}

// Qt's part of the renderer is a module beside it, loaded only for a
// picture: a renderer without it still writes its tables, and refuses a
// picture before anything is written, saying where it looked.
TEST_F(RenderProgramTest, WithoutItsPictureModuleWritesTablesButNoPicture)
{
    const std::filesystem::path alone = Path("alone");
    std::filesystem::create_directory(alone);
    const std::filesystem::path program = alone / "varnok-render";
    // Only the program is copied, into a folder of its own, so the module that it looks for beside
    // itself is not there.
    std::filesystem::copy_file(VARNOK_RENDER_EXE, program);
    const QString scene = QString::fromStdString(QuickScene());

    QProcess tables;
    Start(tables, {scene, QStringLiteral("-q"), QStringLiteral("--tl"), dir.filePath("table.csv")}, QString::fromStdString(program.string()));
    ASSERT_TRUE(tables.waitForFinished(60000));
    EXPECT_EQ(tables.exitCode(), 0) << tables.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("table.csv")));

    // One thread loads the module beside the run, more load it before.
    for (const char* threads : {"1", "2"}) {
        QProcess picture;
        Start(picture,
            {scene, QStringLiteral("-q"), QStringLiteral("--threads"), QString::fromLatin1(threads), QStringLiteral("--tl"), dir.filePath("second.csv"), QStringLiteral("-o"),
                dir.filePath("picture.bmp")},
            QString::fromStdString(program.string()));
        ASSERT_TRUE(picture.waitForFinished(60000));
        const std::string complaint = picture.readAllStandardError().toStdString();
        EXPECT_EQ(picture.exitCode(), 2) << complaint;
        EXPECT_NE(complaint.find("what draws the picture could not be loaded"), std::string::npos) << complaint;
        EXPECT_NE(complaint.find((alone / "varnok-render-picture.so").string()), std::string::npos) << complaint;
        EXPECT_NE(complaint.find("nothing was written"), std::string::npos) << complaint;
        // The table alone could have been written, as the first run shows. Asked for together with
        // a picture that cannot be drawn, it is withheld too.
        EXPECT_FALSE(QFile::exists(dir.filePath("second.csv")));
        EXPECT_FALSE(QFile::exists(dir.filePath("picture.bmp")));
    }
}

// The process that draws the picture ends with the renderer, also when the
// renderer is killed and has no say in it.
TEST_F(RenderProgramTest, PictureProcessEndsWithTheRenderer)
{
    QProcess render;
    // A long scene on one thread keeps the renderer busy while the test looks for its child
    // process and kills it.
    Start(render,
        {QStringLiteral(VARNOK_EXAMPLES_DIR "/../bench/munk-59km.vnk"), QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("--threads"), QStringLiteral("1"),
            QStringLiteral("-q"), QStringLiteral("-o"), dir.filePath(QStringLiteral("p.bmp"))});
    const auto pid = static_cast<pid_t>(render.processId());
    // Linux lists here the children that one thread has started. The main thread's number equals
    // the process number, hence the same value twice in the path.
    const std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    pid_t picture = 0;
    // The list is opened afresh on every try. While it is empty nothing is read and picture stays
    // 0, which is no valid process number here, so the wait goes on.
    ASSERT_TRUE(WaitUntil([&] {
        std::ifstream(children) >> picture;
        return picture > 0;
    }));
    ::kill(pid, SIGKILL);
    EXPECT_TRUE(render.waitForFinished(60000));
    // Gone, or a zombie left for whoever took it over to reap.
    const std::string status = "/proc/" + std::to_string(picture) + "/stat";
    EXPECT_TRUE(WaitUntil([&] {
        // The file begins with the process number, the name in brackets and a letter for the
        // state. If it cannot be read the process is gone; Z marks one that has ended and only
        // waits to be reaped.
        std::ifstream stat(status);
        std::string pidText;
        std::string name;
        char state = 0;
        return !(stat >> pidText >> name >> state) || state == 'Z';
    })) << "the picture's process "
        << picture << " outlived its renderer";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.bmp"))));
}

// A render with a picture ends only once its picture's process has: a
// process that takes over the renderer's orphans finds none, also when the
// render fails.
TEST_F(RenderProgramTest, LeavesNoProcessBehind)
{
    // From here on, this process takes over any descendant whose parent ends, in place of init. A
    // picture's process that outlived the renderer would thus become a child of the test and be
    // found by waitpid.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string picture = dir.filePath(QStringLiteral("p.bmp")).toStdString();
    const std::string scene = QuickScene();
    const struct {
        const char* What;
        std::vector<std::string> Arguments;
        int Status;
    } cases[] = {
        {"a picture", {scene, "-q", "-o", picture}, 0},
        {"a picture and a refused table", {scene, "-q", "-o", picture, "--tl", dir.filePath(QStringLiteral("missing/t.csv")).toStdString()}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The argument list is made before the fork, because the child of a process with several
        // threads should do no more than simple system calls before it runs the new program. The
        // pointers refer to strings of the case, and execv needs a null pointer at the end.
        std::vector<char*> arguments{const_cast<char*>(VARNOK_RENDER_EXE)};
        for (const std::string& argument : c.Arguments) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        const pid_t render = ::fork();
        ASSERT_GE(render, 0);
        // The child silences its standard error, as the second case is meant to complain. Should
        // execv return, the child leaves at once with 127, which neither case expects, and does
        // not go on with the test.
        if (render == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execv(VARNOK_RENDER_EXE, arguments.data());
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(render, &status, 0), render);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.Status) << status;
        errno = 0;
        // With the renderer already reaped, there must be no child at all: the call gives -1 with
        // ECHILD. It would give 0 for a process still running and a process number for one that
        // has ended unreaped. WNOHANG keeps it from waiting for the former.
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a process was left behind";
        EXPECT_EQ(errno, ECHILD);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(RenderTest, SetAppliesAfterTheSettingsFileAsASettingsLineWould)
{
    // Three habits of a settings line are tried at once: the name is matched without regard to
    // case, 500 is cut to the maximum of 80, and a decimal comma is read as a point. The source
    // depth of 35 also replaces the 20 of the scene.
    ASSERT_EQ(Render({QuickScene(), "--set", "source DEPTH=35", "--set", "Angle range=500", "--set", "Scatter=0,5", "--write-settings", Path("out.vnk")}), 0) << err.str();
    const std::string text = ReadFile(Path("out.vnk"));
    EXPECT_NE(text.find("Source depth:35\r\n"), std::string::npos);
    EXPECT_NE(text.find("Angle range:80\r\n"), std::string::npos) << "clamped like the settings line Angle range:500";
    EXPECT_NE(text.find("Scatter:0.5\r\n"), std::string::npos);
}

TEST_F(RenderTest, ValuesOutsideTheBoundsAreNamedAndRenderedAsTheWindowWould)
{
    ASSERT_EQ(Render({QuickScene("Angle range:500\r\n"), "--set", "Source depth=1200", "-q", "-o", Path("clamped.bmp")}), 0) << err.str();
    // One value comes from the file and one from --set, and both are named in the same form. The
    // texts are remarks; the run goes on and ends with 0.
    EXPECT_EQ(err.str(),
        "varnok-render: Angle range 500 is above its maximum, 80 deg; the run uses 80 deg\n"
        "varnok-render: Source depth 1200 is above its maximum, 1000 m; the run uses 1000 m\n");
    err.str("");
    // This call writes quick.vnk anew with the values that the first run was cut to. Equal
    // pictures then show that the run really used the bounds it named.
    ASSERT_EQ(Render({QuickScene("Angle range:80\r\n"), "--set", "Source depth=1000", "-q", "-o", Path("bounds.bmp")}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(ReadFile(Path("clamped.bmp")), ReadFile(Path("bounds.bmp")));
}

TEST_F(RenderTest, ProfileReplacesTheSettingsProfile)
{
    // With semicolons between the columns, the comma in 1500,5 is a decimal comma, and the written
    // profile has 1500.5.
    WriteFile(Path("cast.csv"), "Depth (m);Sound speed (m/s)\n0;1500,5\n100;1490\n");
    ASSERT_EQ(Render({QuickScene("--- SSP ---\r\n0:1550\r\n50:1540\r\n"), "--profile", Path("cast.csv"), "--write-settings", Path("out.vnk")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("--- SSP ---\r\n0:1500.5\r\n100:1490\r\n"), std::string::npos) << ReadFile(Path("out.vnk"));
    EXPECT_TRUE(err.str().empty()) << err.str();
}

// A profile that cannot be imported stops the renderer before anything is
// written, and says so in its own terms.
// A name is quoted in messages as it is, but for control characters, which
// would move a terminal's cursor or clear its screen.
TEST_F(RenderTest, MessagesShowControlCharactersAsEscapes)
{
    // No file of this name exists, so the profile is refused and the name has to appear in a
    // message. It holds an escape sequence that clears a terminal and the bell character, which
    // must come out as \x1B and \x07.
    EXPECT_EQ(Render({QuickScene(), "--profile", Path("cast\x1b[2J\a.csv"), "-q", "-o", Path("p.bmp")}), 2);
    EXPECT_NE(err.str().find("cast\\x1B[2J\\x07.csv"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\a'), std::string::npos) << err.str();
}

TEST_F(RenderTest, ProfileThatCannotBeImportedStopsBeforeAnythingIsWritten)
{
    // The A that opens the option line marks a profile given by a formula, so the file has no
    // table of points to import.
    WriteFile(Path("analytic.env"), "'t'\n50\n1\n'AVW'\n0 0 100\n");
    WriteFile(Path("picture.bmp"), "old picture");
    EXPECT_EQ(Render({QuickScene(), "--profile", Path("analytic.env"), "-q", "-o", Path("picture.bmp")}), 2);
    EXPECT_NE(err.str().find("analytic.env: its profile is analytic ('A')"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("varnok-render: no profile could be imported from " + Path("analytic.env") + "; nothing was rendered or written\n"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("kept"), std::string::npos) << err.str();
    EXPECT_EQ(ReadFile(Path("picture.bmp")), "old picture");
}

TEST_F(RenderTest, ProfileColumnsSayWhatAHeaderDoesNot)
{
    WriteFile(Path("cast.txt"), "0 10 35\n1000 4 35\n");
    // Three columns of bare numbers could mean several things, so the file is refused and the
    // message names the option that would settle it.
    EXPECT_EQ(Render({"--profile", Path("cast.txt"), "--write-settings", Path("out.vnk")}), 2);
    EXPECT_NE(err.str().find("--profile-columns"), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.vnk"))));

    err.str("");
    ASSERT_EQ(Render({"--profile", Path("cast.txt"), "--profile-columns", "pressure,temperature,salinity", "--latitude", "30", "--write-settings", Path("out.vnk")}), 0)
        << err.str();
    const NumberText numbers('.');
    // The expected point is worked out with the program's own functions: the pressure of 1000 at
    // latitude 30 becomes a depth, and temperature 4 and salinity 35 at that depth give the speed.
    // A column taken for another would give different numbers.
    const double depth = DepthFromPressure(1000, 30);
    EXPECT_NE(ReadFile(Path("out.vnk")).find(numbers.NumberToText(depth) + ":" + numbers.NumberToText(MackenzieSoundSpeed(4, 35, depth)) + "\r\n"), std::string::npos);
}

TEST_F(RenderTest, WriteEnvWritesTheSceneAndRefusesASourceBelowThePicture)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "300x200", "--write-env", Path("scene.env")}), 0) << err.str();
    const std::string text = ReadFile(Path("scene.env"));
    EXPECT_EQ(text.rfind("'Varnok ", 0), 0u) << text;
    // The receivers are the picture's pixels: 200 - 4 = 196 depths and 300 - 96 = 204 ranges.
    EXPECT_NE(text.find("\n196 ! NRD\n"), std::string::npos);
    EXPECT_NE(text.find("\n204 ! NR\n"), std::string::npos);
    EXPECT_NE(text.find("\n20 / ! SD (m)\n"), std::string::npos);

    // At 1 m a row, the 196 rows lie at 0 to 195 m, so a source at 196 m is the first whole metre
    // below the picture. The status is 1, as for other refused settings, and no file is left.
    EXPECT_EQ(Render({QuickScene(), "--size", "300x200", "--set", "Source depth=196", "--write-env", Path("deep.env")}), 1);
    EXPECT_NE(err.str().find("The source at 196 m is not within the picture, which reaches 195 m deep."), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("deep.env"))));
}

TEST_F(RenderTest, WriteEnvSaysWhenTheProfileNeedsMorePointsThanBellhopReads)
{
    std::string profile = "--- SSP ---\r\n";
    // The speed jumps between 1500 and 1600 every 5 m, down to 495 m. So sharp a zigzag takes more
    // points to write than the limit named in the message.
    for (int i = 0; i < 100; ++i) {
        profile += std::to_string(i * 5) + ":" + (i % 2 == 0 ? "1500" : "1600") + "\r\n";
    }
    ASSERT_EQ(Render({QuickScene(profile), "--write-env", Path("wavy.env")}), 0) << err.str();
    // Too many points bring a remark and not a refusal: the status is 0 and the environment is
    // written all the same.
    EXPECT_NE(err.str().find("reads at most 2001 (MaxSSP)"), std::string::npos) << err.str();
    EXPECT_NE(ReadFile(Path("wavy.env")).find("'Varnok quick.vnk' ! TITLE"), std::string::npos);
}

// --latitude and --profile-columns say how to read the --profile table:
// without it they are refused, not ignored.
TEST_F(RenderProgramTest, ProfileReadingOptionsNeedAProfile)
{
    WriteFile(Path("cast.txt"), "0 10 35\n1000 4 35\n");
    const QString cast = QString::fromStdString(Path("cast.txt"));
    const QString settings = QString::fromStdString(Path("out.vnk"));
    const struct {
        QStringList arguments;
        int status;
        const char* complaint;
    } cases[] = {
        {{"--latitude", "30", "--write-settings", settings}, 2, "varnok-render: --latitude needs --profile\n"},
        {{"--profile-columns", "depth,speed", "--write-settings", settings}, 2, "varnok-render: --profile-columns needs --profile\n"},
        {{"--profile", cast, "--profile-columns", "pressure,temperature,salinity", "--latitude", "30", "--write-settings", settings, "-q"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        Start(process, c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QByteArray errors = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), c.status) << errors.toStdString();
        // An empty complaint matches the start of any text, so for the accepted command the status
        // and the written file decide.
        EXPECT_TRUE(errors.startsWith(c.complaint)) << errors.toStdString();
        // The settings file may exist only after the accepted command. That case has to stay last,
        // since the file it leaves would make a refused command after it look as if it had written
        // something.
        EXPECT_EQ(QFile::exists(settings), c.status == 0);
    }
}

} // namespace
} // namespace varnok

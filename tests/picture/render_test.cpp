#include "files/sea_water.h"
#include "params/number_text.h"
#include "platform/version.h"
#include "render/render_command.h"
#include "render/render_options.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

class RenderTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    int Render(std::initializer_list<std::string> arguments)
    {
        std::vector<std::string> words{"varnok-render"};
        words.insert(words.end(), arguments);
        std::vector<const char*> argv;
        for (const std::string& word : words) {
            argv.push_back(word.c_str());
        }
        RenderOptions options;
        if (const Status parsed = ParseRenderArguments(static_cast<int>(argv.size()), argv.data(), options); !parsed) {
            err << parsed.Message();
            return 2;
        }
        return RunRender(options, out, err, false);
    }

    // A small, quick scene: a narrow fan in a small window.
    std::string QuickScene(const std::string& extraLines = "")
    {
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
    EXPECT_EQ(picture.width(), 300 - 96);
    EXPECT_EQ(picture.height(), 200 - 4);
    EXPECT_EQ(picture.depth(), 32) << "24-bit files load as RGB32";
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(RenderTest, ProgressGoesToStandardErrorUnlessQuiet)
{
    ASSERT_EQ(Render({QuickScene(), "-o", Path("p.bmp"), "--size", "200x100"}), 0);
    EXPECT_NE(err.str().find("Rendering phase 1 of 1 100%"), std::string::npos) << err.str();
}

TEST_F(RenderTest, ProbesPrintTheReadoutCaption)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "300x200", "--probe", "100,120", "--probe", "0,50", "-q"}), 0) << err.str();
    std::istringstream lines(out.str());
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first.rfind("Distance: 1000m Depth: 120m TL: ", 0), 0u) << first;
    EXPECT_NE(first.find("dB ("), std::string::npos) << first;
    EXPECT_EQ(second, "Distance: 0m Depth: 50m TL: ???");
}

TEST_F(RenderTest, LossTableHasRangesDepthsAndEmptyCellsWithoutEnergy)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "120x50", "--tl", Path("tl.csv"), "-q"}), 0) << err.str();
    std::istringstream lines(ReadFile(Path("tl.csv")));
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind(",0,10,20,30,", 0), 0u) << header.substr(0, 40);
    int rows = 0;
    bool empty = false;
    bool number = false;
    for (std::string row; std::getline(lines, row); ++rows) {
        if (rows == 3) {
            EXPECT_EQ(row.rfind("3,", 0), 0u) << row.substr(0, 20);
        }
        empty = empty || row.find(",,") != std::string::npos;
        number = number || row.find_first_of("123456789", row.find(',')) != std::string::npos;
    }
    EXPECT_EQ(rows, 50 - 4);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(number);
}

TEST_F(RenderTest, WriteSettingsAloneGivesTheDefaultTemplate)
{
    ASSERT_EQ(Render({"--write-settings", Path("template.vnk")}), 0) << err.str();
    const std::string text = ReadFile(Path("template.vnk"));
    EXPECT_EQ(text.rfind("Distance scale:0.1\r\nDepth scale:1\r\n", 0), 0u);
    EXPECT_NE(text.find("Exponent:0.3\r\n--- SSP ---\r\n0:1550\r\n"), std::string::npos);
}

TEST_F(RenderTest, WrittenSettingsAreTheClampedValuesOfTheLoadedFile)
{
    ASSERT_EQ(Render({QuickScene("Angle range:500\r\n"), "--write-settings", Path("out.vnk")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("Angle range:80\r\n"), std::string::npos);
}

TEST_F(RenderTest, RefusedSettingsExitWithOne)
{
    const std::string path = Path("refused.vnk");
    WriteFile(path, "Delta angle:0\r\n");
    EXPECT_EQ(Render({path, "-o", Path("p.bmp"), "-q"}), 1);
    EXPECT_NE(err.str().find("Delta angle"), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("p.bmp"))));
}

TEST_F(RenderTest, BadLinesAreReportedAndTheRestIsLoaded)
{
    const std::string path = Path("bad.vnk");
    WriteFile(path, "Nonsense:1\r\nAngle range:5\r\n");
    ASSERT_EQ(Render({path, "--write-settings", Path("out.vnk")}), 0);
    EXPECT_NE(err.str().find("Parameter Nonsense not found"), std::string::npos) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("Angle range:5\r\n"), std::string::npos);
}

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
        {{"-o"}, "-o"},
        {{"-o", ""}, "needs a non-empty value"},
        {{"a.vnk", "b.vnk", "-o", "x.bmp"}, "b.vnk"},
        {{}, "nothing to do"},
        {{"/nonexistent/scene.vnk", "-o", "x.bmp"}, "/nonexistent/scene.vnk"},
        {{"--profile-columns", "depth", "-o", "x.bmp"}, "--profile-columns"},
        {{"--latitude", "north", "-o", "x.bmp"}, "--latitude"},
        {{"--latitude", "91", "-o", "x.bmp"}, "--latitude"},
        {{"--set", "Source depth", "-o", "x.bmp"}, "--set needs NAME=VALUE"},
        {{"--set", "Nonsense=1", "--write-settings", "x.vnk"}, "Parameter Nonsense not found"},
        {{"--set", "Source depth=deep", "--write-settings", "x.vnk"}, "Could not parse value of Source depth"},
        {{"--profile", "/nonexistent/cast.csv", "--write-settings", "x.vnk"}, "/nonexistent/cast.csv"},
    };
    for (const BadCommand& c : cases) {
        err.str("");
        std::vector<const char*> argv{"varnok-render"};
        for (const std::string& word : c.Arguments) {
            argv.push_back(word.c_str());
        }
        RenderOptions options;
        int status = 2;
        if (const Status parsed = ParseRenderArguments(static_cast<int>(argv.size()), argv.data(), options)) {
            status = RunRender(options, out, err, false);
        } else {
            err << parsed.Message();
        }
        EXPECT_EQ(status, 2) << c.Complaint;
        EXPECT_NE(err.str().find(c.Complaint), std::string::npos) << err.str();
    }
}

TEST_F(RenderTest, UnwritablePictureExitsWithTwo)
{
    EXPECT_EQ(Render({QuickScene(), "--size", "200x100", "-o", "/nonexistent-folder/p.bmp", "-q"}), 2);
    EXPECT_NE(err.str().find("/nonexistent-folder/p.bmp"), std::string::npos) << err.str();
}

TEST_F(RenderTest, SetAppliesAfterTheSettingsFileAsASettingsLineWould)
{
    ASSERT_EQ(Render({QuickScene(), "--set", "source DEPTH=35", "--set", "Angle range=500", "--set", "Scatter=0,5", "--write-settings", Path("out.vnk")}), 0) << err.str();
    const std::string text = ReadFile(Path("out.vnk"));
    EXPECT_NE(text.find("Source depth:35\r\n"), std::string::npos);
    EXPECT_NE(text.find("Angle range:80\r\n"), std::string::npos) << "clamped like the settings line Angle range:500";
    EXPECT_NE(text.find("Scatter:0.5\r\n"), std::string::npos);
}

TEST_F(RenderTest, ProfileReplacesTheSettingsProfile)
{
    WriteFile(Path("cast.csv"), "Depth (m);Sound speed (m/s)\n0;1500,5\n100;1490\n");
    ASSERT_EQ(Render({QuickScene("--- SSP ---\r\n0:1550\r\n50:1540\r\n"), "--profile", Path("cast.csv"), "--write-settings", Path("out.vnk")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("--- SSP ---\r\n0:1500.5\r\n100:1490\r\n"), std::string::npos) << ReadFile(Path("out.vnk"));
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(RenderTest, ProfileColumnsSayWhatAHeaderDoesNot)
{
    WriteFile(Path("cast.txt"), "0 10 35\n1000 4 35\n");
    EXPECT_EQ(Render({"--profile", Path("cast.txt"), "--write-settings", Path("out.vnk")}), 2);
    EXPECT_NE(err.str().find("--profile-columns"), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.vnk"))));

    err.str("");
    ASSERT_EQ(Render({"--profile", Path("cast.txt"), "--profile-columns", "pressure,temperature,salinity", "--latitude", "30", "--write-settings", Path("out.vnk")}), 0)
        << err.str();
    const NumberText numbers('.');
    const double depth = DepthFromPressure(1000, 30);
    EXPECT_NE(ReadFile(Path("out.vnk")).find(numbers.NumberToText(depth) + ":" + numbers.NumberToText(MackenzieSoundSpeed(4, 35, depth)) + "\r\n"), std::string::npos);
}

TEST_F(RenderTest, WriteEnvWritesTheSceneAndRefusesASourceBelowThePicture)
{
    ASSERT_EQ(Render({QuickScene(), "--size", "300x200", "--write-env", Path("scene.env")}), 0) << err.str();
    const std::string text = ReadFile(Path("scene.env"));
    EXPECT_EQ(text.rfind("'Varnok ", 0), 0u) << text;
    EXPECT_NE(text.find("\n196 ! NRD\n"), std::string::npos);
    EXPECT_NE(text.find("\n204 ! NR\n"), std::string::npos);
    EXPECT_NE(text.find("\n20 / ! SD (m)\n"), std::string::npos);

    EXPECT_EQ(Render({QuickScene(), "--size", "300x200", "--set", "Source depth=196", "--write-env", Path("deep.env")}), 1);
    EXPECT_NE(err.str().find("The source at 196 m is not within the picture, which reaches 195 m deep."), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("deep.env"))));
}

TEST_F(RenderTest, WriteEnvSaysWhenTheProfileNeedsMorePointsThanBellhopReads)
{
    std::string profile = "--- SSP ---\r\n";
    for (int i = 0; i < 100; ++i) {
        profile += std::to_string(i * 5) + ":" + (i % 2 == 0 ? "1500" : "1600") + "\r\n";
    }
    ASSERT_EQ(Render({QuickScene(profile), "--write-env", Path("wavy.env")}), 0) << err.str();
    EXPECT_NE(err.str().find("reads at most 2001 (MaxSSP)"), std::string::npos) << err.str();
    EXPECT_NE(ReadFile(Path("wavy.env")).find("'Varnok quick.vnk' ! TITLE"), std::string::npos);
}

} // namespace
} // namespace varnok

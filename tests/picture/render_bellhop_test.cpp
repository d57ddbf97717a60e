// The renderer's BELLHOP options: --env reads a whole scene and makes its
// receivers the picture's pixels, --bathymetry reads the floor's points,
// --write-env writes the floor beside the environment.
#include "support/file_contents.h"
#include "support/loss_table_axes.h"
#include "support/render_with_arguments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The trailing slash lets the tests append a bare name, as in kData + "pekeris.env". The macro has
// to expand to a string literal, because the compiler joins it to the literal that follows.
const std::string kData = VARNOK_TEST_DATA_DIR "/bellhop/";

// The stream is closed when the function returns, so the renderer that a test runs next finds the
// whole text. An existing file of that name is replaced.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// GoogleTest builds this fixture anew for each test, so a test starts with an empty folder and
// empty streams. Within one test the streams collect the text of every run; a test that checks one
// run's messages after others has to clear err first.
class RenderBellhopTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    bool Exists(const char* name) const { return QFile::exists(dir.filePath(name)); }

    int Render(const std::vector<std::string>& arguments) { return RenderWithArguments(arguments, out, err); }

    QTemporaryDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RenderBellhopTest, HelpNamesTheBellhopOptions)
{
    EXPECT_EQ(Render({"--help"}), 0);
    for (const char* option : {"--env", "--bathymetry", "--write-env", "NAME.bty"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

// The loss table of a scene read with --env has a cell at each of BELLHOP's
// receivers: its own loss tables, every other or every fourth receiver,
// fall on the cells.
TEST_F(RenderBellhopTest, EnvPutsACellOfTheLossTableAtEveryReceiver)
{
    const struct {
        const char* name;
        std::size_t columns;
        std::size_t rows;
    } cases[] = {
        {"pekeris", 1001, 101},
        {"downslope", 1001, 201},
        {"munk_floor", 1001, 501},
        {"munk_floor_thorp", 1001, 501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        // A narrow fan, for speed: the cells do not depend on it.
        ASSERT_EQ(Render({"--env", kData + c.name + ".env", "--set", "Angle range=2", "--set", "Delta angle=1", "-q", "--tl", Path("loss.csv")}), 0) << err.str();
        // A picture whose size missed the receivers would be named here, as
        // EnvNamesWhatItCannotTakeAndAnOtherSize shows, so silence is part of the result.
        EXPECT_EQ(err.str(), "");
        const LossTableAxes ours = AxesOfLossTable(ReadFile(Path("loss.csv")));
        ASSERT_EQ(ours.Ranges.size(), c.columns);
        ASSERT_EQ(ours.Depths.size(), c.rows);
        const LossTableAxes bellhop = AxesOfLossTable(ReadFile(kData + c.name + ".csv"));
        // The stride counts gaps, not points: 1001 columns against a table of 251 ranges would
        // give 1000 / 250 = 4, and index 250 then lands on column 1000, the last. BELLHOP's table
        // needs at least two ranges and two depths, or the divisor is 0.
        const std::size_t everyColumn = (c.columns - 1) / (bellhop.Ranges.size() - 1);
        const std::size_t everyRow = (c.rows - 1) / (bellhop.Depths.size() - 1);
        for (std::size_t i = 0; i < bellhop.Ranges.size(); ++i) {
            ASSERT_EQ(ours.Ranges[i * everyColumn], bellhop.Ranges[i]) << i;
        }
        for (std::size_t i = 0; i < bellhop.Depths.size(); ++i) {
            ASSERT_EQ(ours.Depths[i * everyRow], bellhop.Depths[i]) << i;
        }
    }
}

TEST_F(RenderBellhopTest, EnvReadsTheSceneThatSetAndProfileThenChange)
{
    // Semicolons separate the columns and the first line is a header. Its speeds are the ones
    // expected in the SSP section below.
    WriteFile(Path("cast.csv"), "Depth (m);Sound speed (m/s)\n0;1500\n400;1510\n");
    ASSERT_EQ(Render({"--env", kData + "downslope.env", "--profile", Path("cast.csv"), "--set", "Source depth=70", "--write-settings", Path("out.vnk")}), 0) << err.str();
    const std::string settings = ReadFile(Path("out.vnk"));
    // The last of these strings spans two sections: the floor is still the one that came with the
    // environment, while the points after it are the cast's. The other lines show that --set
    // changed the source depth and left the scene's scales and bottom alone.
    for (const char* line : {"Distance scale:0.1\r\n", "Depth scale:0.5\r\n", "Delta angle:0.05\r\n", "Source depth:70\r\n", "Bottom speed:1700\r\n", "Bottom density:1.5\r\n",
             "--- Bathymetry ---\r\n0:100\r\n10000:400\r\n--- SSP ---\r\n0:1500\r\n400:1510\r\n"}) {
        EXPECT_NE(settings.find(line), std::string::npos) << line << settings;
    }
}

TEST_F(RenderBellhopTest, EnvNamesWhatItCannotTakeAndAnOtherSize)
{
    std::string scene = ReadFile(kData + "pekeris.env");
    // The text replaced is 8 characters long, counting the line feed. If pekeris.env no longer
    // held it, find would give npos and replace would throw, so the test cannot go on with an
    // unchanged scene.
    scene.replace(scene.find("1\n25.0 /"), 8, "2\n25.0 50.0 /");
    WriteFile(Path("two.env"), scene);
    ASSERT_EQ(Render({"--env", Path("two.env"), "--size", "300x200", "--set", "Angle range=2", "--set", "Delta angle=1", "-q", "--tl", Path("loss.csv")}), 0) << err.str();
    EXPECT_NE(err.str().find(Path("two.env") + ": it has 2 sources, from 25 to 50 m, and the program traces one"), std::string::npos) << err.str();
    // The picture is the window less 96 pixels across and 4 down: 300 - 96 = 204 and 200 - 4 =
    // 196. Both messages are remarks only, and the run still ends with 0.
    EXPECT_NE(err.str().find("varnok-render: --size 300x200 gives a picture of 204x196 pixels, not the 1001x101 of the receivers of " + Path("two.env")
                  + ": the loss table's cells are not BELLHOP's receivers\n"),
        std::string::npos)
        << err.str();
    // The table has the columns of --size and not the scene's 1001, so an explicit size wins over
    // the receivers.
    EXPECT_EQ(AxesOfLossTable(ReadFile(Path("loss.csv"))).Ranges.size(), 204u);
}

// A file that cannot be read whole stops the renderer before anything is
// written, with status 2.
TEST_F(RenderBellhopTest, EnvAndBathymetryThatCannotBeReadExitWithTwo)
{
    std::string downslope = ReadFile(kData + "downslope.env");
    // The environment is copied under a new name without its .bty, so the floor that its bottom
    // option asks for cannot be found.
    WriteFile(Path("nofloor.env"), downslope);
    std::string negative = ReadFile(kData + "pekeris.env");
    negative.replace(negative.find("1.8 0.8"), 7, "1.8 -0.8");
    WriteFile(Path("negative.env"), negative);
    WriteFile(Path("bad.bty"), "'L'\n3\n0 100\n");
    WriteFile(Path("old.csv"), "old table");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {"no such file", {"--env", Path("none.env")}, "Could not open the BELLHOP environment " + Path("none.env")},
        {"no .bty beside it", {"--env", Path("nofloor.env")}, Path("nofloor.env") + ": its bottom option reads the floor from a .bty file: Could not open the bathymetry file "},
        {"negative attenuation", {"--env", Path("negative.env")}, Path("negative.env") + ": line 9: the bottom attenuation -0.8 is below 0; nothing was read.\n"},
        {"bathymetry cut short", {"--bathymetry", Path("bad.bty")}, Path("bad.bty") + ": the file ends after 1 of the 3 points that line 2 gives; nothing was read.\n"},
        {"no such bathymetry", {"--bathymetry", Path("none.csv")}, "Could not open the bathymetry file " + Path("none.csv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        std::vector<std::string> arguments = c.arguments;
        // Each case gets the same loss table as its output, and that file already holds text. Its
        // old content at the end of the loop body shows that the refusal came before the table was
        // touched.
        arguments.insert(arguments.end(), {"-q", "--tl", Path("old.csv")});
        EXPECT_EQ(Render(arguments), 2);
        EXPECT_NE(err.str().find(c.complaint), std::string::npos) << err.str();
        EXPECT_EQ(ReadFile(Path("old.csv")), "old table");
    }
}

TEST_F(RenderBellhopTest, BathymetryReplacesTheFloorsPoints)
{
    WriteFile(Path("shelf.csv"), "range (m),depth (m)\n0,80\n2500,140\n");
    ASSERT_EQ(Render({kData + "downslope.vnk", "--bathymetry", Path("shelf.csv"), "--write-settings", Path("out.vnk")}), 0) << err.str();
    // The SSP heading right after the second point shows that no point of the scene's own floor is
    // left over. The same check follows below for a floor laid over an environment's scene.
    EXPECT_NE(ReadFile(Path("out.vnk")).find("--- Bathymetry ---\r\n0:80\r\n2500:140\r\n--- SSP ---"), std::string::npos);
    ASSERT_EQ(Render({"--env", kData + "pekeris.env", "--bathymetry", kData + "downslope.bty", "--write-settings", Path("out.vnk")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("out.vnk")).find("--- Bathymetry ---\r\n0:100\r\n10000:400\r\n--- SSP ---"), std::string::npos);
}

TEST_F(RenderBellhopTest, WriteEnvPutsTheFloorsPointsBesideIt)
{
    ASSERT_EQ(Render({kData + "downslope.vnk", "--size", "130x30", "--write-env", Path("scene.env")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("scene.env")).find("\n'A*' 0 ! bottom: the floor's half-space"), std::string::npos);
    // A .bty gives ranges in kilometres and depths in metres, so the floor's point at 10000 m is
    // written as 10 and its depth of 400 m stays 400.
    EXPECT_EQ(ReadFile(Path("scene.bty")), "'L'\n2\n0 100\n10 400\n");
    // Read back, the scene is the one written.
    ASSERT_EQ(Render({"--env", Path("scene.env"), "--write-settings", Path("back.vnk")}), 0) << err.str();
    EXPECT_NE(ReadFile(Path("back.vnk")).find("--- Bathymetry ---\r\n0:100\r\n10000:400\r\n"), std::string::npos);

    // A flat floor has no points to write.
    ASSERT_EQ(Render({kData + "pekeris.vnk", "--size", "130x30", "--write-env", Path("flat.env")}), 0) << err.str();
    EXPECT_FALSE(Exists("flat.bty"));

    err.str("");
    // A dash stands for standard output, which has no name from which to form that of the .bty
    // file, so the command is refused.
    EXPECT_EQ(Render({kData + "downslope.vnk", "--write-env", "-"}), 2);
    EXPECT_NE(err.str().find("--write-env - names no file to put it beside"), std::string::npos) << err.str();
    // The stream has collected the output of every run in this test, so it also shows that the
    // earlier runs wrote nothing to standard output.
    EXPECT_EQ(out.str(), "");
}

TEST_F(RenderBellhopTest, InputsOfTheSceneAreNoOutputs)
{
    // The scene is copied into the test's folder, so the commands below aim at the copies. The
    // originals serve at the end to show that the copies are unchanged.
    WriteFile(Path("scene.env"), ReadFile(kData + "downslope.env"));
    WriteFile(Path("scene.bty"), ReadFile(kData + "downslope.bty"));
    // Two of the cases involve a .bty that the command line never names as such: the one read
    // beside --env and the one written beside --write-env. Both count when files are compared.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {"the environment", {"--env", Path("scene.env"), "--write-env", Path("scene.env")}, "--env and --write-env name the same file " + Path("scene.env")},
        {"the .bty beside it", {"--env", Path("scene.env"), "--tl", Path("scene.bty")}, "the .bty beside --env and --tl name the same file " + Path("scene.bty")},
        {"the bathymetry", {"--bathymetry", Path("scene.bty"), "--write-settings", Path("scene.bty")}, "--bathymetry and --write-settings name the same file " + Path("scene.bty")},
        {"the .bty of --write-env", {"--tl", Path("new.bty"), "--write-env", Path("new.env")}, "--tl and the .bty beside --write-env name the same file " + Path("new.bty")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        EXPECT_EQ(Render(c.arguments), 2);
        // The whole text is compared, so a second message, for instance from reading the scene,
        // would fail the case.
        EXPECT_EQ(err.str(), "varnok-render: " + c.complaint + "\n");
    }
    EXPECT_EQ(ReadFile(Path("scene.env")), ReadFile(kData + "downslope.env"));
    EXPECT_EQ(ReadFile(Path("scene.bty")), ReadFile(kData + "downslope.bty"));
}

} // namespace
} // namespace varnok

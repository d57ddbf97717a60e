// A program without Qt that runs a scene through RunScene, as a program of
// its own would, and gets the renderer's loss table byte for byte.
#include "engine/headless_run_host.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/scene.h"
#include "engine/scene_run.h"
#include "field/field.h"
#include "field/loss_table.h"
#include "field/readout.h"
#include "files/settings_file.h"
#include "platform/stream_message_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace varnok {
namespace {

// The field of the renderer's default --size, 688 x 561: grids to column 688
// and row 561, a picture of 592 x 557.
constexpr FieldSize kRendererFieldSize{688, 561, 592, 557};

// The whole file is read as bytes. A file that cannot be opened gives an empty string, so a caller
// has to check for emptiness before it trusts a comparison.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scene of a settings file, as the renderer prepares its run.
Scene SceneOfSettingsFile(const std::string& path)
{
    StreamMessageSink messages(std::cerr);
    Model model(messages);
    model.StartUp('.');
    // EXPECT rather than ASSERT here, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed load or preparation the function still goes on and returns a
    // scene, with the test marked as failed.
    EXPECT_TRUE(LoadSettingsFile(path, model.Params, model.BathymetryPoints, model.Profile, messages).IsOk());
    EXPECT_TRUE(PrepareRun(model, kRendererFieldSize).IsOk());
    // The size must be the one given to PrepareRun above, so that the scene describes the field
    // the run was prepared for.
    return SceneOfRun(model.Settings, model.Profile, kRendererFieldSize);
}

// Every number the run reads comes back from the scene as it went in, and
// the display settings stay as they were.
TEST(SceneRun, SettingsComeBackFromTheScene)
{
    EngineSettings s;
    s.DistanceScale = 0.0123;
    s.DepthScale = 0.7;
    s.SurfaceBounce = -1;
    s.DisplayStep = 1.5;
    s.SimulationStep = 0.3;
    s.DeltaAngle = 0.01;
    s.AngleRange = 12.5;
    s.Frequency = 250;
    s.PhaseCount = 3;
    s.OldMethod = 1;
    s.Scatter = 0.25;
    s.NicePixels = 1;
    s.SmoothSSP = 1;
    s.SplitBeamThreshold = 2.5;
    s.SplitLimit = 7;
    s.SourceDepth = 87.5;
    s.Brightness = 4;
    s.Exponent = 0.3;
    s.RedrawInterval = 0.5;
    s.BottomDepth = 3000;
    s.BottomSpeed = 1650;
    s.BottomDensity = 1.5;
    s.BottomAttenuation = 0.25;
    s.AbsorptionFrequency = 1000;
    s.PressureReleaseSurface = 1;
    SoundSpeedProfile profile;
    profile.Append(0, 1500);
    profile.Append(100, 1490);
    const Scene scene = SceneOfRun(s, profile, FieldSize{300, 200, 204, 196});
    // These comparisons are exact, without a tolerance: 300 / 0.0123 is about 24390 m, and the
    // scene must arrive at the very same double.
    EXPECT_EQ(scene.MaxRange(), 300 / 0.0123);
    EXPECT_EQ(scene.Receivers.RangeOfColumn(10), 10 / 0.0123);
    EXPECT_EQ(scene.Receivers.DepthOfRow(10), 10 / 0.7);
    EXPECT_EQ(scene.Environment.Profile.Count, 2);
    // The scene must give back both sizes, the grid of 300 x 200 and the smaller picture of 204 x
    // 196, since the loop below builds its scenes from this size.
    const FieldSize size = scene.Size();
    EXPECT_EQ(size.GridMaxX, 300);
    EXPECT_EQ(size.GridMaxY, 200);
    EXPECT_EQ(size.PictureWidth, 204);
    EXPECT_EQ(size.PictureHeight, 196);
    // The first pass has OldMethod and SmoothSSP at 1 and NicePixels at 0, the second has all
    // three turned round, so a flag stuck at one value fails in one of the passes.
    for (const bool lineFill : {true, false}) {
        EngineSettings original = s;
        original.OldMethod = lineFill ? 1 : 0;
        original.NicePixels = lineFill ? 0 : 1;
        original.SmoothSSP = lineFill ? 1 : 0;
        // Just the three display values are set here, equal to those in s. The other numbers stay
        // at their defaults, so where s differs from a default the value has to come from the
        // scene.
        EngineSettings display;
        display.Brightness = 4;
        display.Exponent = 0.3;
        display.RedrawInterval = 0.5;
        const Scene there = SceneOfRun(original, profile, size);
        // BottomDepth is set but no floor points were given, so the scene has a floor while its
        // list of points is empty.
        EXPECT_TRUE(there.Environment.Floor.Exists());
        EXPECT_TRUE(FloorPointsOfScene(there).empty());
        const EngineSettings back = SettingsOfScene(there, display);
        // The settings are flattened into a list so that one comparison covers them all. A new
        // setting is not checked until it is added here.
        const auto numbers = [](const EngineSettings& e) {
            return std::vector<double>{e.DistanceScale, e.DepthScale, e.SurfaceBounce, e.DisplayStep, e.SimulationStep, e.DeltaAngle, e.AngleRange, e.Frequency, e.PhaseCount,
                e.OldMethod, e.Scatter, e.NicePixels, e.SmoothSSP, e.SplitBeamThreshold, static_cast<double>(e.SplitLimit), e.SourceDepth, e.Brightness, e.Exponent,
                e.RedrawInterval, e.BottomDepth, e.BottomSpeed, e.BottomDensity, e.BottomAttenuation, e.AbsorptionFrequency, e.PressureReleaseSurface};
        };
        EXPECT_EQ(numbers(back), numbers(original)) << "line fill " << lineFill;
    }
}

// A scene the run cannot take is refused as the window refuses its
// settings, and the field is kept.
TEST(SceneRun, RefusesAStepOfNothingAndKeepsTheField)
{
    Scene scene = SceneOfSettingsFile(std::string(VARNOK_EXAMPLES_DIR) + "/deep-ocean-munk.vnk");
    // The scene is otherwise the one prepared from the example, so the refusal comes from this
    // step alone.
    scene.Numerics.DisplayStep = 0;
    std::atomic<bool> cancel = false;
    HeadlessRunHost control(cancel);
    Field field;
    // The field's size differs from the scene's, and one cell is marked with 42, so a run that
    // resized or cleared the field before refusing would show.
    field.ResetField(FieldSize{20, 10, 16, 6});
    field.Phase(3, 4) = 42;
    const Status run = RunScene(scene, 1, control, field);
    EXPECT_FALSE(run);
    // rfind with position 0 can match at the start alone, which makes this a prefix test; the rest
    // of the message is free to vary.
    EXPECT_EQ(run.Message().rfind("Cannot compute: Display step is 0", 0), 0u) << run.Message();
    EXPECT_EQ(field.Phase(3, 4), 42);
    EXPECT_EQ(field.GridMaxX, 20);
}

TEST(SceneRun, GivesTheRenderersLossTableOnOneAndManyThreads)
{
    const std::string example = std::string(VARNOK_EXAMPLES_DIR) + "/deep-ocean-munk.vnk";
    // The process id keeps test processes running at the same time out of one another's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("varnok-scene-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path rendered = folder / "renderer.csv";
    const std::string command = std::string("'") + VARNOK_RENDERER + "' '" + example + "' -q --threads 1 --tl '" + rendered.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The table is read into memory before its folder is removed.
    const std::string expected = FileText(rendered);
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(expected.empty());

    const Scene scene = SceneOfSettingsFile(example);
    // Columns follow the picture's width, 592, while the range reaches to the grid's last column,
    // 688.
    EXPECT_EQ(scene.Receivers.Columns, 592);
    EXPECT_EQ(scene.MaxRange(), 688 / scene.Receivers.ColumnsPerMetre);
    for (const int threads : {1, 15}) {
        std::atomic<bool> cancel = false;
        HeadlessRunHost control(cancel);
        Field field;
        ASSERT_TRUE(RunScene(scene, threads, control, field).IsOk());
        std::ostringstream table;
        // The display settings are left at their defaults, so the table must not depend on them to
        // match.
        WriteLossTable(table, field, SettingsOfScene(scene, EngineSettings{}), kTLReference);
        // A plain comparison in EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both
        // tables.
        EXPECT_TRUE(table.str() == expected) << threads << " threads";
    }
}

} // namespace
} // namespace varnok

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
#include "params/stream_message_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace varnok {
namespace {

// The field of the renderer's default --size, 688 x 561: grids to column 688
// and row 561, a picture of 592 x 557.
constexpr FieldSize kRendererFieldSize{688, 561, 592, 557};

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
    EXPECT_TRUE(LoadSettingsFile(path, model.Params, model.Profile, messages).IsOk());
    EXPECT_TRUE(PrepareRun(model, kRendererFieldSize).IsOk());
    return SceneOfRun(model.Settings, model.Profile, kRendererFieldSize);
}

TEST(SceneRun, GivesTheRenderersLossTableOnOneAndManyThreads)
{
    const std::string example = std::string(VARNOK_EXAMPLES_DIR) + "/deep-ocean-munk.vnk";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("varnok-scene-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path rendered = folder / "renderer.csv";
    const std::string command = std::string("'") + VARNOK_RENDERER + "' '" + example + "' -q --threads 1 --tl '" + rendered.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string expected = FileText(rendered);
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(expected.empty());

    const Scene scene = SceneOfSettingsFile(example);
    EXPECT_EQ(scene.Receivers.Columns, 592);
    EXPECT_EQ(scene.MaxRange(), 688 / scene.Receivers.ColumnsPerMetre);
    for (const int threads : {1, 15}) {
        std::atomic<bool> cancel = false;
        HeadlessRunHost control(cancel);
        Field field;
        RunScene(scene, threads, control, field);
        std::ostringstream table;
        WriteLossTable(table, field, SettingsOfScene(scene, EngineSettings{}), kTLReference);
        EXPECT_TRUE(table.str() == expected) << threads << " threads";
    }
}

} // namespace
} // namespace varnok

/*
 * Times repeated simulations of one scene. Start-up, the settings file and the preparation come
 * first, in that order, since each works on the model the one before has filled; the loop then
 * runs Simulate again and again on that same model. A scene that cannot be loaded or prepared is
 * reported as an error and never timed.
 */
#include "scene_run.h"

#include "engine/headless_run_host.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "files/settings_file.h"
#include "picture/main_window_layout.h"
#include "platform/stream_message_sink.h"

#include <iostream>

#include <sys/resource.h>

namespace varnok {

namespace {

double PeakResidentMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the highest value since the process began, so cases run
    // earlier in it count too.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

void RunScene(benchmark::State& state, const SceneRun& scene)
{
    StreamMessageSink messages(std::cerr);
    Model model(messages);
    model.StartUp('.');
    if (!scene.SettingsFile.empty()
        && !LoadSettingsFile(std::string(VARNOK_SOURCE_DIR) + "/" + scene.SettingsFile, model.Params, model.BathymetryPoints, model.Profile, messages)) {
        state.SkipWithError("settings file not found");
        return;
    }
    if (!PrepareRun(model)) {
        state.SkipWithError("the settings were refused");
        return;
    }
    const FieldSize size = FieldSizeForClient(scene.ClientWidth, scene.ClientHeight);
    HeadlessRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    simulation.SetThreads(scene.Threads);
    for (auto _ : state) {
        simulation.Simulate(size);
    }
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}

} // namespace varnok

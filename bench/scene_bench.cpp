// Whole runs of four scenes at a chosen number of threads, without start-up
// and without writing anything: the default scene, the deep-ocean example,
// the default scene in a 1920 x 1080 window and "Munk 59 km" (the Munk
// profile, 1601 beams to 59 km). Run one case per process (see
// scripts/bench-scenes) for its peak memory.
#include "engine/headless_run_host.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "field/main_window_layout.h"
#include "files/settings_file.h"
#include "params/stream_message_sink.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include <sys/resource.h>

namespace varnok {
namespace {

double PeakResidentMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Scene {
    const char* SettingsFile;
    int ClientWidth;
    int ClientHeight;
};

void RunScene(benchmark::State& state, const Scene& scene)
{
    StreamMessageSink messages(std::cerr);
    Model model(messages);
    model.StartUp('.');
    if (scene.SettingsFile[0] != '\0' && !LoadSettingsFile(std::string(VARNOK_SOURCE_DIR) + "/" + scene.SettingsFile, model.Params, model.Profile, messages)) {
        state.SkipWithError("settings file not found");
        return;
    }
    if (!PrepareRun(model)) {
        state.SkipWithError("the settings were refused");
        return;
    }
    HeadlessRunHost host(FieldSizeForClient(scene.ClientWidth, scene.ClientHeight));
    Simulation simulation(model, host);
    const int threads = static_cast<int>(state.range(0));
    simulation.SetThreads(threads);
    for (auto _ : state) {
        simulation.Simulate();
    }
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}

void ThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    for (const int threads : {1, 2, 4, 8, 15}) {
        benchmark->Arg(threads);
    }
    benchmark->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_SceneDefault(benchmark::State& state)
{
    RunScene(state, {"", 688, 561});
}
BENCHMARK(BM_SceneDefault)->Apply(ThreadCounts);

void BM_SceneDeepOcean(benchmark::State& state)
{
    RunScene(state, {"examples/deep-ocean-munk.vnk", 688, 561});
}
BENCHMARK(BM_SceneDeepOcean)->Apply(ThreadCounts);

void BM_SceneDefault1920x1080(benchmark::State& state)
{
    RunScene(state, {"", 1920, 1080});
}
BENCHMARK(BM_SceneDefault1920x1080)->Apply(ThreadCounts);

void BM_SceneMunk59km(benchmark::State& state)
{
    RunScene(state, {"bench/munk-59km.vnk", 688, 561});
}
BENCHMARK(BM_SceneMunk59km)->Apply(ThreadCounts);

} // namespace
} // namespace varnok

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

// A whole run as the window's Compute does it at 688 x 561.
void RunScene(benchmark::State& state, const std::string& settingsFile)
{
    StreamMessageSink messages(std::cerr);
    Model model(messages);
    model.StartUp('.');
    if (!settingsFile.empty() && !LoadSettingsFile(std::string(VARNOK_EXAMPLES_DIR) + "/" + settingsFile, model.Params, model.Profile, messages)) {
        state.SkipWithError("example settings file not found");
        return;
    }
    if (!PrepareRun(model)) {
        state.SkipWithError("the example's settings were refused");
        return;
    }
    HeadlessRunHost host(FieldSizeForClient(688, 561));
    Simulation simulation(model, host);
    for (auto _ : state) {
        simulation.Simulate();
    }
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}

void BM_RunDefaultScene(benchmark::State& state)
{
    RunScene(state, "");
}
BENCHMARK(BM_RunDefaultScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunDeepOceanMunk(benchmark::State& state)
{
    RunScene(state, "deep-ocean-munk.vnk");
}
BENCHMARK(BM_RunDeepOceanMunk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunShallowSummerThermocline(benchmark::State& state)
{
    RunScene(state, "shallow-summer-thermocline.vnk");
}
BENCHMARK(BM_RunShallowSummerThermocline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace varnok

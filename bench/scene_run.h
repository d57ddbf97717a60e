#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace varnok {

struct SceneRun {
    // Below the source folder; empty: the default scene.
    std::string SettingsFile;
    int ClientWidth = 688;
    int ClientHeight = 561;
    int Threads = 1;
};

// A whole run as the window's Compute does it, timed without the start-up:
// the settings file read and the run prepared once, then a run an iteration;
// the peak resident memory as a counter.
void RunScene(benchmark::State& state, const SceneRun& scene);

} // namespace varnok

// Whole runs of four scenes at a chosen number of threads, without start-up
// and without writing anything: the default scene, the deep-ocean example,
// the default scene in a 1920 x 1080 window and "Munk 59 km" (the Munk
// profile, 1601 beams to 59 km). Run one case per process (see
// scripts/bench-scenes) for its peak memory.
#include "scene_run.h"

namespace varnok {
namespace {

void ThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    for (const int threads : {1, 2, 4, 8, 15}) {
        benchmark->Arg(threads);
    }
    benchmark->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_SceneDefault(benchmark::State& state)
{
    RunScene(state, {"", 688, 561, static_cast<int>(state.range(0))});
}
BENCHMARK(BM_SceneDefault)->Apply(ThreadCounts);

void BM_SceneDeepOcean(benchmark::State& state)
{
    RunScene(state, {"examples/deep-ocean-munk.vnk", 688, 561, static_cast<int>(state.range(0))});
}
BENCHMARK(BM_SceneDeepOcean)->Apply(ThreadCounts);

void BM_SceneDefault1920x1080(benchmark::State& state)
{
    RunScene(state, {"", 1920, 1080, static_cast<int>(state.range(0))});
}
BENCHMARK(BM_SceneDefault1920x1080)->Apply(ThreadCounts);

void BM_SceneMunk59km(benchmark::State& state)
{
    RunScene(state, {"bench/munk-59km.vnk", 688, 561, static_cast<int>(state.range(0))});
}
BENCHMARK(BM_SceneMunk59km)->Apply(ThreadCounts);

} // namespace
} // namespace varnok

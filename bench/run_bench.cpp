// Whole runs of the default scene and two examples at 688 x 561 on one
// thread, as the window's Compute does them.
#include "scene_run.h"

namespace varnok {
namespace {

void BM_RunDefaultScene(benchmark::State& state)
{
    RunScene(state, {"", 688, 561, 1});
}
BENCHMARK(BM_RunDefaultScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunDeepOceanMunk(benchmark::State& state)
{
    RunScene(state, {"examples/deep-ocean-munk.vnk", 688, 561, 1});
}
BENCHMARK(BM_RunDeepOceanMunk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunShallowSummerThermocline(benchmark::State& state)
{
    RunScene(state, {"examples/shallow-summer-thermocline.vnk", 688, 561, 1});
}
BENCHMARK(BM_RunShallowSummerThermocline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace varnok

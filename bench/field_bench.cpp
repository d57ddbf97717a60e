/*
 * Times the innermost drawing work of a field at one picture size: filling a beam step's polygon,
 * filling the line between two rays, writing single pixels and reshading the whole picture.
 * Settings, field and input are built before each timing loop, so that they stay out of the
 * measured time. The two fill benchmarks go round a ring of prepared steps and keep filling the
 * same field, which is not reset between iterations.
 */
#include "engine/ray.h"
#include "field/field.h"
#include "field/line_fill.h"
#include "field/polygon.h"
#include "field/shading.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace varnok {
namespace {

// The default window: a 592 x 557 picture beside the button column.
constexpr int kPictureWidth = 592;
constexpr int kPictureHeight = 557;
const FieldSize kWindow{688, 561, kPictureWidth, kPictureHeight};

EngineSettings DisplaySettings()
{
    EngineSettings settings;
    settings.DistanceScale = 1;
    settings.DepthScale = 1;
    settings.SurfaceBounce = 1;
    settings.Scatter = 0.25;
    settings.NicePixels = 1;
    settings.Brightness = 300;
    settings.Exponent = 0.3;
    return settings;
}

// One beam step: ray 1 and ray 2 before and after, in pixels.
struct Step {
    RayState ray1, ray2;
};

RayState Ray(double prevRange, double prevDepth, double range, double depth)
{
    RayState ray;
    ray.PrevRange = prevRange;
    ray.PrevDepth = prevDepth;
    ray.Range = range;
    ray.Depth = depth;
    return ray;
}

// Beam steps of one shape, spread over the picture so that the fill meets
// fresh cells, slanted as the rays of a fan are.
std::vector<Step> BeamSteps(double length, double width)
{
    std::vector<Step> steps;
    for (int i = 0; i < 256; ++i) {
        // 37 shares no factor with 520, nor 53 with 500, so the 256 starts all differ in x and in
        // y. They stay below 540 and 515, which leaves room inside the picture for the longest and
        // widest steps used here.
        const double x = 20 + (i * 37) % 520 + 0.31;
        const double y = 15 + (i * 53) % 500 + 0.47;
        // For i = 0 the slope is -0.08 and the spread -0.1: at length 10.2 and width 1.1, ray 2
        // comes 1.02 nearer and ends 0.08 from ray 1, so the rays do not cross.
        const double slope = 0.02 * ((i % 9) - 4);
        const double spread = 0.05 * ((i % 5) - 2);
        steps.push_back({Ray(x, y, x + length, y + slope * length), Ray(x, y + width, x + length, y + width + (slope + spread) * length)});
    }
    return steps;
}

void BM_FillPolygonBeamStep(benchmark::State& state)
{
    // 0: about 1 x 1 pixel, 1: 10 long and 1 wide, 2: 1 long and 10 wide.
    const double sizes[3][2] = {{1.1, 0.9}, {10.2, 1.1}, {1.2, 10.3}};
    const std::vector<Step> steps = BeamSteps(sizes[state.range(0)][0], sizes[state.range(0)][1]);
    const EngineSettings settings = DisplaySettings();
    Field field;
    field.ResetField(kWindow);
    std::size_t i = 0;
    for (auto _ : state) {
        const Step& step = steps[i++ % steps.size()];
        FillBeamStep(field, settings, StepOf(step.ray1, step.ray2), 1e-3);
    }
    // Makes the grid count as used, so that the compiler cannot drop the fills.
    benchmark::DoNotOptimize(field.PhaseGrid.data());
    state.SetItemsProcessed(state.iterations());
}
// Each argument picks a row of sizes, so a further one needs a further row there.
BENCHMARK(BM_FillPolygonBeamStep)->Arg(0)->Arg(1)->Arg(2);

void BM_PutPixel(benchmark::State& state)
{
    const EngineSettings settings = DisplaySettings();
    Field field;
    field.ResetField(kWindow);
    std::vector<double> intensities(kPictureWidth);
    for (int x = 0; x < kPictureWidth; ++x) {
        // Evenly spaced in the exponent, from 1e-7 at the left to just under 1 at the right:
        // column 296 gets 10 to the power -3.5.
        intensities[static_cast<std::size_t>(x)] = std::pow(10.0, -7.0 + 7.0 * x / kPictureWidth);
    }
    int y = 0;
    for (auto _ : state) {
        for (int x = 0; x < kPictureWidth; ++x) {
            PutPixel(field.ScreenBitmap, x, y, intensities[static_cast<std::size_t>(x)], settings);
        }
        y = (y + 1) % kPictureHeight;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPictureWidth);
}
BENCHMARK(BM_PutPixel);

void BM_ReshadeField(benchmark::State& state)
{
    const EngineSettings settings = DisplaySettings();
    Field field;
    field.ResetField(kWindow);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            field.Phase(x, y) = -1e-3 * std::sin(0.1 * x + 0.07 * y);
            field.Sum(x, y) = 1e-4 * (x % 7);
        }
    }
    for (auto _ : state) {
        ReshadeField(field, settings);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPictureWidth * kPictureHeight);
}
BENCHMARK(BM_ReshadeField);

void BM_FillBeamStepLines(benchmark::State& state)
{
    // The line between the rays' current positions, about range(0) pixels long.
    const std::vector<Step> steps = BeamSteps(1.0, static_cast<double>(state.range(0)));
    const EngineSettings settings = DisplaySettings();
    RandomGenerator random;
    Field field;
    field.ResetField(kWindow);
    std::size_t i = 0;
    for (auto _ : state) {
        const Step& step = steps[i++ % steps.size()];
        // Both current positions have the same range, so the line is vertical; the spread makes it
        // 0.9 to 1.1 pixels long for argument 1 and 9.9 to 10.1 for 10.
        FillBeamStepLines(field, settings, random, PositionOf(step.ray1), PositionOf(step.ray2), 1e-3);
    }
    benchmark::DoNotOptimize(field.PhaseGrid.data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillBeamStepLines)->Arg(1)->Arg(10);

} // namespace
} // namespace varnok

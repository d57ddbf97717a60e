#include "engine/simulation.h"

#include "engine/model.h"
#include "engine/run_host.h"
#include "engine/run_settings_check.h"
#include "field/line_fill.h"
#include "field/polygon.h"
#include "field/shading.h"
#include "platform/rounding.h"

#include <cassert>
#include <charconv>

namespace varnok {

Simulation::Simulation(Model& model, RunHost& host)
    : model_(model)
    , host_(host)
    , rays_{model.settings, model.profile, 1.0}
{
    caption_.reserve(64);
}

int Simulation::Percentage(double angleRange, double angle)
{
    // A fan of a single beam at 0 degrees is done at once.
    if (angleRange == 0) {
        return 100;
    }
    return RoundToInt32((angleRange + angle) * 50 / angleRange);
}

void Simulation::ShowProgress(const std::string& prefix, int percentage)
{
    caption_.assign(prefix);
    caption_ += ' ';
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, percentage);
    caption_.append(digits, result.ptr);
    caption_ += '%';
    host_.SetCaption(caption_);
}

void Simulation::Simulate()
{
    EngineSettings& s = model_.settings;
    RunState& run = model_.run;
    assert(CheckRunSettings(s, model_.params, model_.profile).IsOk());
    run.Running = true;
    run.BreakRequested = false;
    model_.field.ResetField(host_.CurrentFieldSize());
    run.NextRedrawTime = static_cast<float>(host_.ClockSeconds());
    run.MaxRange = model_.field.GridMaxX / s.DistanceScale;

    RayState first;
    RayState second;
    const int phaseCount = RoundToInt32(s.PhaseCount);
    const NumberText& numbers = model_.params.Numbers();
    for (int i = 0; i <= phaseCount - 1; ++i) {
        const std::string prefix = "Rendering phase " + std::to_string(i + 1) + " of " + numbers.LocaleText(s.PhaseCount);
        const double phaseOffset = i / s.PhaseCount / 2;
        const double angleRange = s.AngleRange;
        const double deltaAngle = s.DeltaAngle;
        double a = -angleRange;
        while (a <= angleRange) {
            InitRay(rays_, first, (a - deltaAngle / 2) * kPi / 180);
            InitRay(rays_, second, (a + deltaAngle / 2) * kPi / 180);
            TraceBeam(first, second, phaseOffset, 1);
            ShowProgress(prefix, Percentage(angleRange, a));
            if (run.BreakRequested) {
                host_.Redraw();
                run.BreakRequested = false;
                run.Running = false;
                return;
            }
            a = a + deltaAngle;
        }
        if (s.PhaseCount > 1) {
            AccumulatePhase(model_.field, s);
        }
    }
    host_.Redraw();
    run.BreakRequested = false;
    run.Running = false;
}

void Simulation::TraceBeam(RayState& first, RayState& second, double phaseOffset, int level)
{
    const EngineSettings& s = model_.settings;
    RunState& run = model_.run;
    Field& field = model_.field;
    for (;;) {
        // Written as "not below" so that a ray whose state has become NaN
        // (an infinite speed in a hand-edited profile) ends its beam too.
        if (!(first.PathLength < run.MaxRange) || run.BreakRequested) {
            return;
        }
        if (static_cast<float>(host_.ClockSeconds()) > run.NextRedrawTime) {
            host_.Redraw();
            run.NextRedrawTime = static_cast<float>(host_.ClockSeconds() + s.RedrawInterval);
        }
        double value = (second.Energy + first.Energy) / (second.PathLength + first.PathLength);
        if (s.Frequency > 0) {
            value = std::sin((s.Frequency * first.TravelTime + phaseOffset) * 2 * kPi) * value;
        }
        StepRay(rays_, first);
        StepRay(rays_, second);
        if (s.OldMethod > 0) {
            FillBeamStepLines(field, s, model_.random, PositionOf(first), PositionOf(second), value);
        } else {
            FillBeamStep(field, s, StepOf(first, second), value);
        }
        if (level <= s.SplitLimit) {
            const double dx = (first.Range - second.Range) * s.DistanceScale;
            const double dy = (first.Depth - second.Depth) * s.DepthScale;
            if (dx * dx + dy * dy > s.SplitBeamThreshold * s.SplitBeamThreshold) {
                const double e = (second.Energy + first.Energy) / 4;
                RayState middle;
                middle.Energy = e;
                middle.PathLength = (second.PathLength + first.PathLength) / 2;
                middle.Range = (first.Range + second.Range) / 2;
                middle.Depth = (first.Depth + second.Depth) / 2;
                middle.PrevRange = (first.PrevRange + second.PrevRange) / 2;
                middle.PrevDepth = (first.PrevDepth + second.PrevDepth) / 2;
                middle.VelRange = (first.VelRange + second.VelRange) / 2;
                middle.VelDepth = (first.VelDepth + second.VelDepth) / 2;
                middle.TravelTime = (first.TravelTime + second.TravelTime) / 2;
                // The second half starts from the state at the split, while
                // the first half steps its middle ray in place.
                RayState middleCopy = middle;
                first.Energy = e;
                second.Energy = e;
                TraceBeam(first, middle, phaseOffset, level + 1);
                TraceBeam(middleCopy, second, phaseOffset, level + 1);
                return;
            }
        }
        if (first.Depth * s.DepthScale > field.PictureMaxY && second.Depth * s.DepthScale > field.PictureMaxY) {
            return;
        }
        if (first.Range * s.DistanceScale > field.PictureMaxX && second.Range * s.DistanceScale > field.PictureMaxX) {
            return;
        }
        if (first.Depth < 0 && second.Depth < 0) {
            if (!ReflectAtSurface(s, first)) {
                return;
            }
            if (!ReflectAtSurface(s, second)) {
                return;
            }
        }
    }
}

} // namespace varnok

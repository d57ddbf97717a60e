#include "engine/simulation.h"

#include "engine/model.h"
#include "engine/run_host.h"
#include "engine/run_settings_check.h"
#include "field/shading.h"
#include "params/message_sink.h"
#include "platform/rounding.h"

#include <charconv>

namespace varnok {

Simulation::Simulation(Model& model, RunHost& host)
    : model_(model)
    , host_(host)
    , rays_{model.settings, model.profile, 1.0}
    , tracer_(model, &host)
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

bool Simulation::Simulate()
{
    if (!BeginRun()) {
        return false;
    }
    const int phaseCount = RoundToInt32(model_.settings.PhaseCount);
    for (int i = 0; i <= phaseCount - 1; ++i) {
        if (!TracePhase(i)) {
            return true;
        }
        if (model_.settings.PhaseCount > 1) {
            model_.field.ShadeChanged(model_.settings);
            AccumulatePhase(model_.field, model_.settings);
        }
    }
    EndRun();
    return true;
}

bool Simulation::BeginRun()
{
    EngineSettings& s = model_.settings;
    RunState& run = model_.run;
    model_.params.ReadParams(s);
    if (const auto refusal = CheckRunSettings(s, model_.params, model_.profile)) {
        model_.params.Messages().Show("Cannot compute: " + *refusal + ". The picture and the settings are kept.");
        return false;
    }
    if (const Status made = model_.field.ResetField(host_.CurrentFieldSize()); !made) {
        model_.params.Messages().Show("Cannot compute: " + made.Message() + ". The settings are kept.");
        return false;
    }
    run.Running = true;
    run.BreakRequested = false;
    run.NextRedrawTime = static_cast<float>(host_.ClockSeconds());
    run.MaxRange = model_.field.GridMaxX / s.DistanceScale;
    tracer_.NoteProfile();
    return true;
}

bool Simulation::TracePhase(int phase)
{
    const EngineSettings& s = model_.settings;
    const std::string prefix = "Rendering phase " + std::to_string(phase + 1) + " of " + model_.params.Numbers().LocaleText(s.PhaseCount);
    const double phaseOffset = phase / s.PhaseCount / 2;
    const double angleRange = s.AngleRange;
    const double deltaAngle = s.DeltaAngle;
    RayState first;
    RayState second;
    double a = -angleRange;
    while (a <= angleRange) {
        InitRay(rays_, first, (a - deltaAngle / 2) * kPi / 180);
        InitRay(rays_, second, (a + deltaAngle / 2) * kPi / 180);
        tracer_.TraceBeam(first, second, phaseOffset, 1);
        ShowProgress(prefix, Percentage(angleRange, a));
        if (model_.run.BreakRequested) {
            EndRun();
            return false;
        }
        a = a + deltaAngle;
    }
    return true;
}

void Simulation::EndRun()
{
    model_.field.ShadeChanged(model_.settings);
    host_.Redraw();
    model_.run.BreakRequested = false;
    model_.run.Running = false;
}

void Simulation::TraceBeam(RayState& first, RayState& second, double PhaseOffset, int Level)
{
    tracer_.TraceBeam(first, second, PhaseOffset, Level);
}

} // namespace varnok

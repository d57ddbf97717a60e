#include "engine/beam_tracer.h"

#include "engine/model.h"
#include "engine/run_control.h"
#include "engine/step_record.h"
#include "field/line_fill.h"
#include "field/polygon.h"

namespace varnok {

BeamTracer::BeamTracer(Model& model, RunControl& control, bool pauses)
    : model_(model)
    , control_(control)
    , pauses_(pauses)
    , rays_{model.Settings, model.Profile, 1.0}
{
}

void BeamTracer::TraceBeam(RayState& first, RayState& second, double PhaseOffset, int Level)
{
    for (;;) {
        if (Stopped(first)) {
            return;
        }
        PauseWhenDue();
        const double value = StepValue(first, second, PhaseOffset);
        const double pathBefore = first.PathLength;
        StepRayPair(rays_, first, second);
        // No progress: the first ray's path, whose length ends the beam at
        // the range limit, grew by less than a millionth of a display step (a
        // ray held where the speed is next to nothing).
        if (!(first.PathLength - pathBefore >= model_.Settings.DisplayStep / model_.Settings.DistanceScale * 1e-6)) {
            return;
        }
        FillStep(first, second, value);
        if (Level <= model_.Settings.SplitLimit && Widened(first, second)) {
            Split(first, second, PhaseOffset, Level);
            return;
        }
        if (LeftThePicture(first, second) || EndsAtSurface(first, second)) {
            return;
        }
    }
}

void BeamTracer::TraceLaunchedBeam(double angle, double deltaAngle, double phaseOffset)
{
    RayState first;
    RayState second;
    InitRay(rays_, first, (angle - deltaAngle / 2) * kPi / 180);
    InitRay(rays_, second, (angle + deltaAngle / 2) * kPi / 180);
    TraceBeam(first, second, phaseOffset, 1);
}

bool BeamTracer::Stopped(const RayState& first) const
{
    // Written as "not below" so that a ray whose state has become NaN (an
    // infinite speed in a hand-edited profile) ends its beam too.
    return !(first.PathLength < model_.Run.MaxRange) || control_.CancelRequested();
}

void BeamTracer::PauseWhenDue()
{
    if (!pauses_) {
        return;
    }
    // A clock reading costs about as much as a sub-step; steps are far
    // shorter than the redraw interval.
    if (++stepsSinceClockReading_ < kStepsPerClockReading) {
        return;
    }
    stepsSinceClockReading_ = 0;
    RunState& run = model_.Run;
    if (static_cast<float>(control_.ClockSeconds()) > run.NextRedrawTime) {
        model_.Field.ShadeChanged(model_.Settings);
        control_.Pause();
        // A settings file loaded at the pause brings a new profile.
        rays_.NoteProfile();
        run.NextRedrawTime = static_cast<float>(control_.ClockSeconds() + model_.Settings.RedrawInterval);
    }
}

// The intensity of the coming step, from the state before it; with a
// frequency set, signed by the phase of the first ray's travel time.
double BeamTracer::StepValue(const RayState& first, const RayState& second, double phaseOffset) const
{
    const EngineSettings& s = model_.Settings;
    double value = (second.Energy + first.Energy) / (second.PathLength + first.PathLength);
    if (s.Frequency > 0) {
        value = std::sin((s.Frequency * first.TravelTime + phaseOffset) * 2 * kPi) * value;
    }
    return value;
}

void BeamTracer::FillStep(const RayState& first, const RayState& second, double value)
{
    const EngineSettings& s = model_.Settings;
    if (s.UsesLineFill()) {
        FillBeamStepLines(model_.Field, s, model_.Random, PositionOf(first), PositionOf(second), value);
    } else if (recorder_ != nullptr) {
        recorder_->Record(PolygonOfStep(s, StepOf(first, second), value));
    } else {
        FillBeamStep(model_.Field, s, StepOf(first, second), value, Shading::WhenShown);
    }
}

// Strictly more than the threshold apart, in pixels.
bool BeamTracer::Widened(const RayState& first, const RayState& second) const
{
    const EngineSettings& s = model_.Settings;
    const double dx = (first.Range - second.Range) * s.DistanceScale;
    const double dy = (first.Depth - second.Depth) * s.DepthScale;
    return dx * dx + dy * dy > s.SplitBeamThreshold * s.SplitBeamThreshold;
}

// Two half-beams on a middle ray, each with half the energy, the half next
// to the first ray traced to its end first.
void BeamTracer::Split(RayState& first, RayState& second, double phaseOffset, int level)
{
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
    // The second half starts from the state at the split, while the first
    // half steps its middle ray in place.
    RayState middleCopy = middle;
    first.Energy = e;
    second.Energy = e;
    TraceBeam(first, middle, phaseOffset, level + 1);
    TraceBeam(middleCopy, second, phaseOffset, level + 1);
}

// Both rays below the last row, or both right of the last column.
bool BeamTracer::LeftThePicture(const RayState& first, const RayState& second) const
{
    const EngineSettings& s = model_.Settings;
    const Field& field = model_.Field;
    if (first.Depth * s.DepthScale > field.PictureMaxY && second.Depth * s.DepthScale > field.PictureMaxY) {
        return true;
    }
    return first.Range * s.DistanceScale > field.PictureMaxX && second.Range * s.DistanceScale > field.PictureMaxX;
}

// Once both rays are above the surface they are mirrored back into the
// water, or the beam ends there when surface bounce is off.
bool BeamTracer::EndsAtSurface(RayState& first, RayState& second) const
{
    if (!(first.Depth < 0 && second.Depth < 0)) {
        return false;
    }
    const EngineSettings& s = model_.Settings;
    return !ReflectAtSurface(s, first) || !ReflectAtSurface(s, second);
}

} // namespace varnok

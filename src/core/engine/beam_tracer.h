#pragma once

#include "engine/constants.h"
#include "engine/profile.h"
#include "engine/ray.h"
#include "engine/run_control.h"
#include "engine/run_state.h"
#include "params/engine_settings.h"

#include <cmath>

namespace varnok {

// Where a beam's steps go. The tracer calls, on a type known when it is
// compiled (never through a virtual call, as every step comes here):
//   void Deposit(const RayState& first, const RayState& second, double value)
//     once for every step, with the two rays after it (their PrevRange and
//     PrevDepth hold where they were before it) and value, the step's
//     intensity from the state before it, signed by the phase of the first
//     ray's travel time when a frequency is set;
//   int LastColumn() const, int LastRow() const
//     the receiver grid's last column and row in pixels: a beam whose two
//     rays are both past either has left it;
//   void BeforePause()
//     what was deposited is to be shown, at the run control's pause.
// The tracer itself decides the steps, the splits and where a beam ends.

// Traces beams of a run: the two rays stepped together, every step handed
// to the sink, a beam split in two where it widens past the threshold,
// every beam ended once the run's control asks to cancel. A tracer that
// pauses also comes to the control's pause when the redraw time has come.
template <class Sink> class BeamTracer {
public:
    BeamTracer(const EngineSettings& settings, const SoundSpeedProfile& profile, RunState& run, RunControl& control, bool pauses, Sink& sink)
        : settings_(settings)
        , run_(run)
        , control_(control)
        , pauses_(pauses)
        , sink_(sink)
        , rays_{settings, profile, 1.0}
    {
    }

    // Traces the beam between two rays until it ends.
    void TraceBeam(RayState& first, RayState& second, double phaseOffset, int level)
    {
        for (;;) {
            if (Stopped(first)) {
                return;
            }
            PauseWhenDue();
            const double value = StepValue(first, second, phaseOffset);
            const double pathBefore = first.PathLength;
            StepRayPair(rays_, first, second);
            // No progress: the first ray's path, whose length ends the beam at
            // the range limit, grew by less than a millionth of a display step
            // (a ray held where the speed is next to nothing).
            if (!(first.PathLength - pathBefore >= settings_.DisplayStep / settings_.DistanceScale * 1e-6)) {
                return;
            }
            sink_.Deposit(first, second, value);
            if (level <= settings_.SplitLimit && Widened(first, second)) {
                Split(first, second, phaseOffset, level);
                return;
            }
            if (LeftTheGrid(first, second) || EndsAtSurface(first, second)) {
                return;
            }
        }
    }

    // Launches the beam centred on angle (degrees), deltaAngle wide, from
    // the source and traces it.
    void TraceLaunchedBeam(double angle, double deltaAngle, double phaseOffset)
    {
        RayState first;
        RayState second;
        InitRay(rays_, first, (angle - deltaAngle / 2) * kPi / 180);
        InitRay(rays_, second, (angle + deltaAngle / 2) * kPi / 180);
        TraceBeam(first, second, phaseOffset, 1);
    }

    // To be called when the profile may have changed since the last beam.
    void NoteProfile() { rays_.NoteProfile(); }

private:
    bool Stopped(const RayState& first) const
    {
        // Written as "not below" so that a ray whose state has become NaN (an
        // infinite speed in a hand-edited profile) ends its beam too.
        return !(first.PathLength < run_.MaxRange) || control_.CancelRequested();
    }

    void PauseWhenDue()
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
        if (static_cast<float>(control_.ClockSeconds()) > run_.NextRedrawTime) {
            sink_.BeforePause();
            control_.Pause();
            // A settings file loaded at the pause brings a new profile.
            rays_.NoteProfile();
            run_.NextRedrawTime = static_cast<float>(control_.ClockSeconds() + settings_.RedrawInterval);
        }
    }

    // The intensity of the coming step, from the state before it; with a
    // frequency set, signed by the phase of the first ray's travel time.
    double StepValue(const RayState& first, const RayState& second, double phaseOffset) const
    {
        double value = (second.Energy + first.Energy) / (second.PathLength + first.PathLength);
        if (settings_.Frequency > 0) {
            value = std::sin((settings_.Frequency * first.TravelTime + phaseOffset) * 2 * kPi) * value;
        }
        return value;
    }

    // Strictly more than the threshold apart, in pixels.
    bool Widened(const RayState& first, const RayState& second) const
    {
        const EngineSettings& s = settings_;
        const double dx = (first.Range - second.Range) * s.DistanceScale;
        const double dy = (first.Depth - second.Depth) * s.DepthScale;
        return dx * dx + dy * dy > s.SplitBeamThreshold * s.SplitBeamThreshold;
    }

    // Two half-beams on a middle ray, each with half the energy, the half
    // next to the first ray traced to its end first.
    void Split(RayState& first, RayState& second, double phaseOffset, int level)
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
        // The second half starts from the state at the split, while the
        // first half steps its middle ray in place.
        RayState middleCopy = middle;
        first.Energy = e;
        second.Energy = e;
        TraceBeam(first, middle, phaseOffset, level + 1);
        TraceBeam(middleCopy, second, phaseOffset, level + 1);
    }

    // Both rays below the last row, or both right of the last column.
    bool LeftTheGrid(const RayState& first, const RayState& second) const
    {
        const EngineSettings& s = settings_;
        const int lastRow = sink_.LastRow();
        if (first.Depth * s.DepthScale > lastRow && second.Depth * s.DepthScale > lastRow) {
            return true;
        }
        const int lastColumn = sink_.LastColumn();
        return first.Range * s.DistanceScale > lastColumn && second.Range * s.DistanceScale > lastColumn;
    }

    // Once both rays are above the surface they are mirrored back into the
    // water, or the beam ends there when surface bounce is off.
    bool EndsAtSurface(RayState& first, RayState& second) const
    {
        if (!(first.Depth < 0 && second.Depth < 0)) {
            return false;
        }
        return !ReflectAtSurface(settings_, first) || !ReflectAtSurface(settings_, second);
    }

    static constexpr int kStepsPerClockReading = 8;

    const EngineSettings& settings_;
    RunState& run_;
    RunControl& control_;
    bool pauses_;
    Sink& sink_;
    RayContext rays_;
    int stepsSinceClockReading_ = kStepsPerClockReading - 1;
};

} // namespace varnok

#pragma once

#include "engine/constants.h"
#include "engine/profile.h"
#include "engine/ray.h"
#include "engine/run_control.h"
#include "engine/run_state.h"
#include "engine/sea_floor.h"
#include "engine/volume_absorption.h"
#include "params/engine_settings.h"

#include <cmath>
#include <complex>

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
//     rays are both past either has left it (past the last row only in a
//     sea without a floor, as a floor below the grid sends sound back);
//   void BeforePause()
//     what was deposited is to be shown, at the pause of a run control that
//     looks at its pauses.
// The tracer itself decides the steps, the splits and where a beam ends.

// Traces beams of a run: the two rays stepped together, every step handed
// to the sink, a beam split in two where it widens past the threshold,
// every beam ended once the run's control asks to cancel. A tracer that
// pauses also comes to the control's pause when the redraw time has come.
//
// At the surface and at a floor a ray that has crossed goes on through the
// water mirrored about it until the other ray has crossed too; then both
// reflect. A floor reflection keeps |R|² of each ray's energy and adds the
// phase of R (engine/bottom_reflection.h). With a floor a beam ends at the
// grid's right or left edge, at a shore (a floor at the surface), once its
// rays keep less than kFloorEnergyFraction of their launch energy, or after
// kFloorPathFactor times the maximum range of path.
template <class Sink> class BeamTracer {
public:
    BeamTracer(const EngineSettings& settings, const SoundSpeedProfile& profile, const SeaFloor& floor, RunState& run, RunControl& control, bool pauses, Sink& sink)
        : settings_(settings)
        , floor_(floor)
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
            const double secondPathBefore = second.PathLength;
            Step(first, second);
            // No progress: the first ray's path, whose length ends the beam at
            // the range limit, grew by less than a millionth of a display step
            // (a ray held where the speed is next to nothing).
            if (!(first.PathLength - pathBefore >= settings_.DisplayStep / settings_.DistanceScale * 1e-6)) {
                return;
            }
            if (absorbs_) {
                Absorb(first, pathBefore);
                Absorb(second, secondPathBefore);
            }
            sink_.Deposit(first, second, value);
            if (level <= settings_.SplitLimit && Widened(first, second)) {
                Split(first, second, phaseOffset, level);
                return;
            }
            if (LeftTheGrid(first, second) || EndsAtSurface(first, second)) {
                return;
            }
            if (hasFloor_ && EndsAtFloor(first, second)) {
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

    // To be called when the profile, the floor or the settings may have
    // changed since the last beam.
    void NoteEnvironment()
    {
        rays_.NoteProfile();
        hasFloor_ = floor_.Exists();
        pathFactor_ = hasFloor_ ? kFloorPathFactor : 1.0;
        launchEnergy_ = (settings_.DeltaAngle * 100) / settings_.PhaseCount;
        // The path of a step at the fastest speed of the profile (no speed
        // between or beyond its points is faster), with room for rounding.
        double fastest = SpeedOutsideIntervals(rays_.Profile, 0);
        for (const SSPPoint& point : rays_.Profile) {
            fastest = std::fmax(fastest, point.Speed);
        }
        stepReach_ = settings_.DisplayStep / settings_.DistanceScale * (fastest / kNominalSoundSpeed) * 1.01 + 1;
        absorption_ = ThorpAbsorption(settings_.AbsorptionFrequency);
        absorbs_ = absorption_ > 0;
    }

    // A beam on a floor that reflects it keeps going until it leaves the
    // grid at a side; this many times the maximum range of path is more
    // than any beam of the fan needs for that (one at 80 degrees between a
    // flat surface and floor travels 5.8 metres of path a metre of range),
    // so only a beam that bounces in place meets it.
    static constexpr double kFloorPathFactor = 20;
    // A beam whose rays keep less than this part of their launch energy
    // ends: 30 dB below its start, what it adds to a cell is a thousandth of
    // what it added there before the floor took the rest. On the Munk scene
    // over sediment, a Pekeris waveguide and a downslope floor, ending beams
    // at 1e-6 instead changes no loss by more than 0.012 dB (bar a few
    // cells at 240 dB and more that the floor's line grazes), and a tenth of
    // a percent of the picture's bytes by one gray level; the beams it ends
    // are a third of a floor run's steps.
    static constexpr double kFloorEnergyFraction = 1e-3;

private:
    bool Stopped(const RayState& first) const
    {
        // Written as "not below" so that a ray whose state has become NaN (an
        // infinite speed in a hand-edited profile) ends its beam too.
        return !(first.PathLength < run_.MaxRange * pathFactor_) || control_.CancelRequested();
    }

    [[gnu::always_inline]] void Step(RayState& first, RayState& second)
    {
        if (!hasFloor_) {
            StepRayPair(rays_, first, second);
            return;
        }
        // A step takes a ray at most stepReach_ metres: one that stays
        // clear of the floor by that much finds its speed at its own depth
        // all through the step, as in a sea without a floor.
        const double firstShallowest = floor_.Shape.ShallowestNear(first.Range, stepReach_, floorInterval_);
        const double secondShallowest = floor_.Shape.ShallowestNear(second.Range, stepReach_, floorInterval_);
        if (first.Depth + stepReach_ < firstShallowest && second.Depth + stepReach_ < secondShallowest) {
            StepRayPair(rays_, first, second);
            return;
        }
        // Nearer the floor, most steps still never look up a speed below
        // it, and for those the mirror changes nothing: take the step as
        // without a floor, noting the deepest lookup of each ray, and take
        // it again with the mirror only when a lookup may have been below.
        const RayState firstBefore = first;
        const RayState secondBefore = second;
        if (first.Depth < firstShallowest && second.Depth < secondShallowest) {
            double firstDeepest = first.Depth;
            double secondDeepest = second.Depth;
            StepRayPairWith(rays_, first, second, DeepestLookup{firstDeepest}, DeepestLookup{secondDeepest});
            // No lookup deeper than the floor's shallowest within reach: the
            // mirror would have given every depth back unchanged.
            if (firstDeepest < firstShallowest && secondDeepest < secondShallowest) {
                return;
            }
            first = firstBefore;
            second = secondBefore;
        }
        StepRayPairWith(rays_, first, second, MirrorLookup{floor_}, MirrorLookup{floor_});
    }

    // The depth of each lookup itself, noting the deepest.
    struct DeepestLookup {
        double& Deepest;
        double operator()(double, double depth)
        {
            Deepest = std::fmax(Deepest, depth);
            return depth;
        }
    };

    // The depth of each lookup, or below the floor its mirror image.
    struct MirrorLookup {
        const SeaFloor& Floor;
        int Interval = 0;
        double operator()(double range, double depth) { return Floor.MirroredDepth(range, depth, Interval); }
    };

    void Absorb(RayState& ray, double pathBefore) const { ray.Energy *= AbsorptionFactor(absorption_, ray.PathLength - pathBefore); }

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
            // Shading is for the eye: a caller that does not look gets every
            // changed cell shaded once, as the run ends.
            if (control_.LooksAtPauses()) {
                sink_.BeforePause();
            }
            control_.Pause();
            // A settings file loaded at the pause brings a new profile and
            // floor.
            NoteEnvironment();
            run_.NextRedrawTime = static_cast<float>(control_.ClockSeconds() + settings_.RedrawInterval);
        }
    }

    // The intensity of the coming step, from the state before it; with a
    // frequency set, signed by the phase of the first ray's travel time.
    double StepValue(const RayState& first, const RayState& second, double phaseOffset) const
    {
        double value = (second.Energy + first.Energy) / (second.PathLength + first.PathLength);
        if (settings_.Frequency > 0) {
            value = std::sin((settings_.Frequency * first.TravelTime + phaseOffset + first.Phase) * 2 * kPi) * value;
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
        middle.Phase = (first.Phase + second.Phase) / 2;
        // The second half starts from the state at the split, while the
        // first half steps its middle ray in place.
        RayState middleCopy = middle;
        first.Energy = e;
        second.Energy = e;
        TraceBeam(first, middle, phaseOffset, level + 1);
        TraceBeam(middleCopy, second, phaseOffset, level + 1);
    }

    // Both rays below the last row (without a floor), left of the source
    // (with one, after a steep slope sent them back), or both right of the
    // last column.
    bool LeftTheGrid(const RayState& first, const RayState& second) const
    {
        const EngineSettings& s = settings_;
        if (!hasFloor_) {
            const int lastRow = sink_.LastRow();
            if (first.Depth * s.DepthScale > lastRow && second.Depth * s.DepthScale > lastRow) {
                return true;
            }
        } else if (first.Range < 0 && second.Range < 0) {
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
        if (!ReflectAtSurface(settings_, first) || !ReflectAtSurface(settings_, second)) {
            return true;
        }
        if (settings_.ReleasesPressureAtSurface()) {
            first.Phase += 0.5;
            second.Phase += 0.5;
        }
        return false;
    }

    // Once both rays are below the floor they reflect about it; the beam
    // ends at a shore, or when the floor has taken nearly all its energy.
    bool EndsAtFloor(RayState& first, RayState& second)
    {
        const double firstFloor = floor_.Shape.DepthAt(first.Range, floorInterval_);
        const double secondFloor = floor_.Shape.DepthAt(second.Range, floorInterval_);
        if (!(firstFloor > 0) || !(secondFloor > 0)) {
            return true;
        }
        if (!(first.Depth > firstFloor && second.Depth > secondFloor)) {
            return false;
        }
        ReflectAtFloor(first, firstFloor);
        ReflectAtFloor(second, secondFloor);
        const double least = launchEnergy_ * kFloorEnergyFraction;
        return !(first.Energy >= least) && !(second.Energy >= least);
    }

    // Mirrors the ray about the floor's line at its range and keeps |R|² of
    // its energy, at the angle it met the floor with.
    void ReflectAtFloor(RayState& ray, double floorDepth)
    {
        const FloorNormal n = floor_.Shape.NormalAt(ray.Range, floorInterval_);
        const double speed = std::hypot(ray.VelRange, ray.VelDepth);
        const double along = ray.VelRange * n.Range + ray.VelDepth * n.Depth;
        const double grazing = std::asin(std::fmin(1.0, std::fabs(along) / speed));
        const double waterSpeed = rays_.SpeedAt(floorDepth);
        const std::complex<double> r = ReflectionCoefficient(waterSpeed, 1.0, floor_.Bottom, grazing);
        ray.Energy *= std::norm(r);
        ray.Phase -= std::arg(r) / (2 * kPi);
        ray.VelRange -= 2 * along * n.Range;
        ray.VelDepth -= 2 * along * n.Depth;
        const double below = (ray.Depth - floorDepth) * n.Depth;
        ray.Range -= 2 * below * n.Range;
        ray.Depth -= 2 * below * n.Depth;
    }

    static constexpr int kStepsPerClockReading = 8;

    const EngineSettings& settings_;
    const SeaFloor& floor_;
    RunState& run_;
    RunControl& control_;
    bool pauses_;
    Sink& sink_;
    RayContext rays_;
    int stepsSinceClockReading_ = kStepsPerClockReading - 1;
    bool hasFloor_ = false;
    bool absorbs_ = false;
    double pathFactor_ = 1.0;
    double launchEnergy_ = 0;
    // dB per km.
    double absorption_ = 0;
    double stepReach_ = 0;
    int floorInterval_ = 0;
};

} // namespace varnok

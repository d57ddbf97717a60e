#pragma once

#include "engine/beam_lane.h"
#include "engine/constants.h"
#include "engine/profile.h"
#include "engine/ray.h"
#include "engine/ray_step_memo.h"
#include "engine/run_control.h"
#include "engine/run_state.h"
#include "engine/sea_floor.h"
#include "engine/volume_absorption.h"
#include "params/engine_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

namespace varnok {

// Where a beam's steps go. The tracer calls, on a type known when it is
// compiled (never through a virtual call, as every step comes here):
//   void Deposit(const RayState& first, const RayState& second, double value)
//     once for every step, with the two rays after it (their PrevRange and
//     PrevDepth hold where they were before it) and value, the step's
//     intensity from the state before it, signed by the phase of the first
//     ray's travel time when a frequency is set; of the rays it reads only
//     where they were before and after the step, as the steps of a beam
//     traced beside an earlier one are kept as that (engine/beam_lane.h);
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
            const StepStart start = StartOfStep(first, second, phaseOffset);
            Step(first, second);
            const StepEnd end = EndOfStep(first, second, start, level, [this](const RayState& f, const RayState& s, double value) { sink_.Deposit(f, s, value); });
            if (end == StepEnd::Splits) {
                Split(first, second, phaseOffset, level);
                return;
            }
            if (end == StepEnd::Ends) {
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

    // Traces the beams that beams gives, deltaAngle wide, kLanes of them
    // side by side, so that the chains of square roots and divisions of
    // their steps overlap. The sink gets the beams' steps one beam after
    // another, in the order given, as when each beam is traced to its end
    // before the next is launched; meanwhile the later beams' steps are
    // kept, up to kMostRecordedSteps each, and at a pause traced anew (the
    // pause may bring a new profile). beams is asked and told:
    //   bool NextBeam(double& angle)  the centre of the next beam, false
    //                     when there is none (for now);
    //   bool Done(double angle)  the beam whose steps reach the sink is
    //                     done; false leaves the rest out (a cancelled run);
    //   void Begins()     the steps of the next beam in the order given are
    //                     about to reach the sink.
    template <class Beams> void TraceBeams(double deltaAngle, double phaseOffset, Beams& beams)
    {
        deltaAngle_ = deltaAngle;
        lanesInUse_ = 0;
        // Every lane keeps steps at one time or another, as the lanes move
        // up when the first one's beam is done; room made once, not in the
        // loop.
        for (BeamLane& lane : lanes_) {
            lane.Steps.reserve(kMostRecordedSteps);
        }
        for (;;) {
            double angle = 0;
            while (lanesInUse_ < kLanes && beams.NextBeam(angle)) {
                const bool first = lanesInUse_ == 0;
                if (first) {
                    beams.Begins();
                }
                Launch(lanes_[lanesInUse_], angle, deltaAngle, !first);
                ++lanesInUse_;
            }
            if (lanesInUse_ == 0) {
                return;
            }
            if (!lanes_[0].HasHalf()) {
                if (!beams.Done(lanes_[0].Angle)) {
                    lanesInUse_ = 0;
                    return;
                }
                HandOverFirstLane(beams);
                continue;
            }
            std::array<BeamLane*, kLanes> going{};
            const std::size_t count = GoingLanes(going);
            StepLanes<true, kLanes>(going, count, phaseOffset, [this](BeamLane& lane, const RayState& f, const RayState& s, double value) {
                if (lane.Records) {
                    lane.Steps.push_back(RecordedStep::Of(f, s, value));
                } else {
                    sink_.Deposit(f, s, value);
                }
            });
        }
    }

    // Traces beams side by side in up to Lanes lanes (at most kLanes), each
    // beam's steps to a sink of its own as they are taken: no beam waits for
    // another to end, and none keeps its steps. The rays of a step that start
    // alike (neighbouring beams' edge ray) are stepped as one; no step is
    // replayed from the memo, which would take more memory than the work
    // it saves on each of many threads. Only for a tracer that does not
    // pause. beams is asked and told, a lane being where a beam is traced
    // from its launch to its end:
    //   bool NextBeam(std::size_t lane, double& angle)  the centre of a beam
    //                     for the free lane, false when there is none (for now);
    //   bool MayStep(std::size_t lane, const Clear& clear)  whether the lane's
    //                     beam may take its next step now, clear() saying
    //                     whether the step stays clear of the floor; true for
    //                     at least one lane in use at every ask;
    //   void Deposit(std::size_t lane, const RayState& first, const RayState& second, double value)
    //                     the lane's step, as the sink takes one;
    //   void Done(std::size_t lane)  the lane's beam is done.
    template <std::size_t Lanes, class Beams> void TraceBeamsApart(double deltaAngle, double phaseOffset, Beams& beams)
    {
        static_assert(Lanes <= kLanes);
        std::array<bool, kLanes> inUse{};
        for (;;) {
            std::array<BeamLane*, kLanes> going{};
            std::size_t count = 0;
            bool anyInUse = false;
            for (std::size_t i = 0; i < Lanes; ++i) {
                BeamLane& lane = lanes_[i];
                if (inUse[i] && !lane.HasHalf()) {
                    inUse[i] = false;
                    beams.Done(i);
                }
                double angle = 0;
                if (!inUse[i] && beams.NextBeam(i, angle)) {
                    Launch(lane, angle, deltaAngle, false);
                    inUse[i] = true;
                }
                anyInUse = anyInUse || inUse[i];
                if (inUse[i] && beams.MayStep(i, [&] { return ClearOfFloor(lane.Current.First, lane.Current.Second); })) {
                    going[count++] = &lane;
                }
            }
            if (!anyInUse) {
                return;
            }
            StepLanes<false, Lanes>(going, count, phaseOffset, [this, &beams](BeamLane& lane, const RayState& f, const RayState& s, double value) {
                beams.Deposit(static_cast<std::size_t>(&lane - lanes_.data()), f, s, value);
            });
        }
    }

    // Beams side by side. With each ray's step taken once, neighbouring
    // beams share an edge ray, and four beams leave about the three pairs
    // of distinct rays that keep the divider busy; five or six gained
    // nothing on the cores this was measured on.
    static constexpr std::size_t kLanes = 4;
    // Steps a later beam keeps before it waits for the beams before it to
    // end: some 72 KiB.
    static constexpr std::size_t kMostRecordedSteps = 1024;

    // To be called when the profile, the floor or the settings may have
    // changed since the last beam.
    void NoteEnvironment()
    {
        rays_.NoteProfile();
        memo_.Forget();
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
    struct StepStart {
        double Value = 0;
        double FirstPath = 0;
        double SecondPath = 0;
    };
    enum class StepEnd { Goes, Splits, Ends };

    // What a step needs of the state before it.
    StepStart StartOfStep(const RayState& first, const RayState& second, double phaseOffset) const
    {
        return {StepValue(first, second, phaseOffset), first.PathLength, second.PathLength};
    }

    // The rest of a step once the rays have moved: whether the beam goes
    // on, splits or ends; deposit(first, second, value) takes the step.
    template <class Deposit> StepEnd EndOfStep(RayState& first, RayState& second, const StepStart& start, int level, Deposit deposit)
    {
        // No progress: the first ray's path, whose length ends the beam at
        // the range limit, grew by less than a millionth of a display step
        // (a ray held where the speed is next to nothing).
        if (!(first.PathLength - start.FirstPath >= settings_.DisplayStep / settings_.DistanceScale * 1e-6)) {
            return StepEnd::Ends;
        }
        if (absorbs_) {
            Absorb(first, start.FirstPath);
            Absorb(second, start.SecondPath);
        }
        deposit(first, second, start.Value);
        if (level <= settings_.SplitLimit && Widened(first, second)) {
            return StepEnd::Splits;
        }
        if (LeftTheGrid(first, second) || EndsAtSurface(first, second)) {
            return StepEnd::Ends;
        }
        if (hasFloor_ && EndsAtFloor(first, second)) {
            return StepEnd::Ends;
        }
        return StepEnd::Goes;
    }

    void Launch(BeamLane& lane, double angle, double deltaAngle, bool records)
    {
        lane.Angle = angle;
        // Fresh rays, as a launch begins with: InitRay leaves the phase be.
        lane.Current = HalfBeam{};
        InitRay(rays_, lane.Current.First, (angle - deltaAngle / 2) * kPi / 180);
        InitRay(rays_, lane.Current.Second, (angle + deltaAngle / 2) * kPi / 180);
        lane.Tracing = true;
        lane.Pending.clear();
        lane.Records = records;
        lane.Steps.clear();
    }

    // The first lane's beam is done: the next lane's kept steps reach the
    // sink, and its own steps go there from now on.
    template <class Beams> void HandOverFirstLane(Beams& beams)
    {
        std::rotate(lanes_.begin(), lanes_.begin() + 1, lanes_.begin() + static_cast<std::ptrdiff_t>(lanesInUse_));
        --lanesInUse_;
        if (lanesInUse_ == 0) {
            return;
        }
        BeamLane& next = lanes_[0];
        beams.Begins();
        for (const RecordedStep& step : next.Steps) {
            sink_.Deposit(step.First(), step.Second(), step.Value);
        }
        next.Steps.clear();
        next.Records = false;
    }

    // The lanes with a half-beam to step, in order; a later beam that has
    // kept all the steps it may waits.
    std::size_t GoingLanes(std::array<BeamLane*, kLanes>& going)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < lanesInUse_; ++i) {
            BeamLane& lane = lanes_[i];
            if (lane.HasHalf() && !(lane.Records && lane.Steps.size() >= kMostRecordedSteps)) {
                going[count++] = &lane;
            }
        }
        return count;
    }

    // One step of each of count lanes, stepped together where none is near
    // a floor, each step handed to deposit(lane, first, second, value); with
    // Remembers, steps are kept in the memo and replayed from it. Steps of
    // more than Lanes lanes are not compiled: each takes code of its own.
    template <bool Remembers, std::size_t Lanes, class Deposit> void StepLanes(const std::array<BeamLane*, kLanes>& lanes, std::size_t count, double phaseOffset, Deposit deposit)
    {
        bool stopped = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (Stopped(lanes[i]->Current.First)) {
                lanes[i]->Tracing = false;
                stopped = true;
            }
        }
        if (stopped) {
            return;
        }
        PauseLanesWhenDue();
        std::array<StepStart, kLanes> starts;
        std::array<RayState*, 2 * kLanes> rays{};
        bool clear = true;
        for (std::size_t i = 0; i < count; ++i) {
            HalfBeam& half = lanes[i]->Current;
            starts[i] = StartOfStep(half.First, half.Second, phaseOffset);
            rays[2 * i] = &half.First;
            rays[2 * i + 1] = &half.Second;
            clear = clear && ClearOfFloor(half.First, half.Second);
        }
        StepEachOnce<Remembers, Lanes>(rays, 2 * count, clear);
        for (std::size_t i = 0; i < count; ++i) {
            EndLaneStep(*lanes[i], starts[i], deposit);
        }
    }

    // The display steps of the first count rays, each taken once: a step
    // kept from a ray that started it alike is replayed, and rays of these
    // that start alike are stepped as one, the others together.
    template <bool Remembers, std::size_t Lanes> void StepEachOnce(const std::array<RayState*, 2 * kLanes>& rays, std::size_t count, bool clear)
    {
        std::array<RayState*, 2 * kLanes> taken{};
        std::array<RayMotion, 2 * kLanes> takenStarts{};
        std::size_t takenCount = 0;
        // The rays that start as the taken one at the same index does.
        std::array<RayState*, 2 * kLanes> followers{};
        std::array<std::size_t, 2 * kLanes> leaders{};
        std::size_t followerCount = 0;
        for (std::size_t r = 0; r < count; ++r) {
            RayState& ray = *rays[r];
            if (Remembers && memo_.Replay(ray)) {
                continue;
            }
            const RayMotion start = RayMotion::Of(ray);
            std::size_t leader = 0;
            while (leader < takenCount && !takenStarts[leader].SameAs(start)) {
                ++leader;
            }
            if (leader < takenCount) {
                followers[followerCount] = &ray;
                leaders[followerCount++] = leader;
                continue;
            }
            takenStarts[takenCount] = start;
            taken[takenCount++] = &ray;
        }
        StepInPairs<Lanes>(taken, takenCount, clear);
        if constexpr (Remembers) {
            for (std::size_t i = 0; i < takenCount; ++i) {
                memo_.Keep(takenStarts[i], *taken[i]);
            }
        }
        for (std::size_t i = 0; i < followerCount; ++i) {
            const RayState& leader = *taken[leaders[i]];
            RayMotion::Of(leader).EndStepOf(*followers[i], leader.ProfileInterval);
        }
    }

    // The first count rays, at most two for each of Pairs, stepped together,
    // two to a pair: an odd one out steps beside a copy of itself.
    template <std::size_t Pairs> void StepInPairs(std::array<RayState*, 2 * kLanes>& rays, std::size_t count, bool clear)
    {
        RayState spare;
        if (count % 2 == 1) {
            spare = *rays[count - 1];
            rays[count] = &spare;
        }
        const std::size_t pairs = (count + 1) / 2;
        static_assert(Pairs <= 4, "the steps below take up to four pairs");
        if constexpr (Pairs >= 4) {
            if (pairs == 4) {
                StepTogether<4>(rays, clear);
                return;
            }
        }
        if constexpr (Pairs >= 3) {
            if (pairs == 3) {
                StepTogether<3>(rays, clear);
                return;
            }
        }
        if (pairs == 2) {
            StepTogether<2>(rays, clear);
        } else if (pairs == 1) {
            Step(*rays[0], *rays[1]);
        }
    }

    // The first Beams beams of rays stepped together. Near the floor the
    // mirror gives every ray above it its own depth back, so the beams clear
    // of it may take it too.
    template <std::size_t Beams> void StepTogether(const std::array<RayState*, 2 * kLanes>& rays, bool clear)
    {
        std::array<RayState*, 2 * Beams> these{};
        std::copy_n(rays.begin(), 2 * Beams, these.begin());
        if (clear) {
            StepRayPairs<Beams>(rays_, these);
            return;
        }
        std::array<MirrorLookup, 2 * Beams> depths = MirrorLookups(std::make_index_sequence<2 * Beams>{});
        StepRayPairsWith<Beams>(rays_, these, depths);
    }

    template <std::size_t... Ray> auto MirrorLookups(std::index_sequence<Ray...>) const { return std::array<MirrorLookup, sizeof...(Ray)>{((void)Ray, MirrorLookup{floor_})...}; }

    template <class Deposit> void EndLaneStep(BeamLane& lane, const StepStart& start, Deposit& deposit)
    {
        HalfBeam& half = lane.Current;
        const StepEnd end
            = EndOfStep(half.First, half.Second, start, half.Level, [&lane, &deposit](const RayState& f, const RayState& s, double value) { deposit(lane, f, s, value); });
        if (end == StepEnd::Splits) {
            // The half next to the first ray goes on now, the other waits.
            const RayState middle = HalvedMiddle(half.First, half.Second);
            lane.Pending.push_back({middle, half.Second, half.Level + 1});
            half.Second = middle;
            ++half.Level;
        } else if (end == StepEnd::Ends) {
            lane.Tracing = false;
        }
    }

    // A pause may bring a new profile or floor: a beam whose steps are kept
    // starts again, as it would have started after the pause.
    void PauseLanesWhenDue()
    {
        if (!PauseWhenDue()) {
            return;
        }
        for (std::size_t i = 1; i < lanesInUse_; ++i) {
            Launch(lanes_[i], lanes_[i].Angle, deltaAngle_, true);
        }
    }

    // A step takes a ray at most stepReach_ metres: one that stays clear of
    // the floor by that much finds its speed at its own depth all through
    // the step, as in a sea without a floor (and every ray does there).
    bool ClearOfFloor(const RayState& first, const RayState& second)
    {
        return !hasFloor_ || (Clear(first, ShallowestWithinReach(first)) && Clear(second, ShallowestWithinReach(second)));
    }
    bool Clear(const RayState& ray, double shallowest) const { return ray.Depth + stepReach_ < shallowest; }
    // No part of the floor within a step of the ray is shallower than this.
    double ShallowestWithinReach(const RayState& ray) { return floor_.Shape.ShallowestNear(ray.Range, stepReach_, floorInterval_); }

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
        const double firstShallowest = ShallowestWithinReach(first);
        const double secondShallowest = ShallowestWithinReach(second);
        if (Clear(first, firstShallowest) && Clear(second, secondShallowest)) {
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
        [[gnu::always_inline]] double operator()(double range, double depth) { return Floor.MirroredDepth(range, depth, Interval); }
    };

    void Absorb(RayState& ray, double pathBefore) const { ray.Energy *= AbsorptionFactor(absorption_, ray.PathLength - pathBefore); }

    // Whether the run came to its control's pause.
    bool PauseWhenDue()
    {
        if (!pauses_) {
            return false;
        }
        // A clock reading costs about as much as a sub-step; steps are far
        // shorter than the redraw interval.
        if (++stepsSinceClockReading_ < kStepsPerClockReading) {
            return false;
        }
        stepsSinceClockReading_ = 0;
        if (!(static_cast<float>(control_.ClockSeconds()) > run_.NextRedrawTime)) {
            return false;
        }
        // Shading is for the eye: a caller that does not look gets every
        // changed cell shaded once, as the run ends.
        if (control_.LooksAtPauses()) {
            sink_.BeforePause();
        }
        control_.Pause();
        // A settings file loaded at the pause brings a new profile and floor.
        NoteEnvironment();
        run_.NextRedrawTime = static_cast<float>(control_.ClockSeconds() + settings_.RedrawInterval);
        return true;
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
        RayState middle = HalvedMiddle(first, second);
        // The second half starts from the state at the split, while the
        // first half steps its middle ray in place.
        RayState middleCopy = middle;
        TraceBeam(first, middle, phaseOffset, level + 1);
        TraceBeam(middleCopy, second, phaseOffset, level + 1);
    }

    // The middle ray of a split, each half with half the energy.
    static RayState HalvedMiddle(RayState& first, RayState& second)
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
        first.Energy = e;
        second.Energy = e;
        return middle;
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
    // The beams of TraceBeams in their order, the first one's steps going
    // to the sink.
    std::array<BeamLane, kLanes> lanes_;
    std::size_t lanesInUse_ = 0;
    double deltaAngle_ = 0;
    // The lanes' steps lately taken, replayed for rays that start alike.
    RayStepMemo memo_;
};

} // namespace varnok

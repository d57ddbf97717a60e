#pragma once

#include "engine/ray.h"

#include <vector>

namespace varnok {

// The part of a beam between two rays, at its level of splits (1 unsplit).
struct HalfBeam {
    RayState First;
    RayState Second;
    int Level = 1;
};

// A step as a tracer's sink takes it, kept to be handed over later: where
// the two rays were before it and after it (all a sink reads of them), and
// its value.
struct RecordedStep {
    BeamStep Rays;
    double Value = 0;

    static RecordedStep Of(const RayState& first, const RayState& second, double value) { return {StepOf(first, second), value}; }
    // The rays as far as a sink reads them.
    RayState First() const { return RayOf(Rays.FirstBefore, Rays.FirstAfter); }
    RayState Second() const { return RayOf(Rays.SecondBefore, Rays.SecondAfter); }

private:
    static RayState RayOf(const BeamPoint& before, const BeamPoint& after)
    {
        RayState ray;
        ray.PrevRange = before.Range;
        ray.PrevDepth = before.Depth;
        ray.Range = after.Range;
        ray.Depth = after.Depth;
        return ray;
    }
};

// One of two beams a tracer steps side by side: the half-beam in progress,
// the halves its splits left for later (the next one last), and, while the
// other beam's steps go to the sink first, the steps taken so far.
struct BeamLane {
    double Angle = 0;
    HalfBeam Current;
    bool Tracing = false;
    std::vector<HalfBeam> Pending;
    bool Records = false;
    std::vector<RecordedStep> Steps;

    // Whether a half-beam is in progress, taking the next one left by a
    // split when the last one ended.
    bool HasHalf()
    {
        if (!Tracing && !Pending.empty()) {
            Current = Pending.back();
            Pending.pop_back();
            Tracing = true;
        }
        return Tracing;
    }
};

} // namespace varnok

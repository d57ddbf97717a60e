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

// A step as a tracer's sink takes it, kept to be handed over later.
struct RecordedStep {
    RayState First;
    RayState Second;
    double Value = 0;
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

#pragma once

#include "engine/beam_tracer.h"
#include "engine/ray.h"
#include "engine/run_state.h"
#include "engine/sea_floor.h"
#include "support/fake_run_host.h"

#include <limits>
#include <vector>

namespace varnok {

// The steps of one ray, as the beam tracer hands them on: the tracer is
// given a beam whose two rays start alike, so that it never widens and the
// first ray is the ray followed.
struct RecordingSink {
    std::vector<RayState> Steps;

    void Deposit(const RayState& first, const RayState&, double) { Steps.push_back(first); }
    int LastColumn() const { return std::numeric_limits<int>::max(); }
    int LastRow() const { return std::numeric_limits<int>::max(); }
    void BeforePause() { }
};

// The steps of the ray launched at angle (radians, positive downward) until
// its path is maxPath metres long or it ends at the surface or the floor.
inline std::vector<RayState> TraceRay(const EngineSettings& s, const SoundSpeedProfile& profile, double angle, double maxPath, const SeaFloor& floor = SeaFloor{})
{
    RunState run;
    run.MaxRange = maxPath;
    FakeRunHost control(run.BreakRequested);
    RecordingSink sink;
    BeamTracer<RecordingSink> tracer(s, profile, floor, run, control, false, sink);
    tracer.NoteEnvironment();
    RayContext context{s, profile, 1.0};
    context.NoteProfile();
    RayState first;
    InitRay(context, first, angle);
    RayState second = first;
    tracer.TraceBeam(first, second, 0, 1);
    return sink.Steps;
}

} // namespace varnok

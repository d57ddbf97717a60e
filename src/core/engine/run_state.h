#pragma once

#include <atomic>

namespace varnok {

// The state of a run that the window and the engine share.
// The two flags are atomics: a run's worker threads read them.
struct RunState {
    std::atomic<bool> Running = false;
    // The cancel flag of the window's and the renderer's run control.
    std::atomic<bool> BreakRequested = false;
    // Clock reading (seconds) after which the beam tracer pauses.
    float NextRedrawTime = 0;
    // Metres the field covers: the grids' last column over the distance
    // scale, set at the start of every run; 0 before the first.
    double MaxRange = 0;
};

} // namespace varnok

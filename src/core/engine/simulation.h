#pragma once

#include "engine/beam_tracer.h"
#include "engine/ray.h"

#include <string>

namespace varnok {

class Model;
class RunHost;

// One run: every phase, the whole fan of beams, each traced to its end.
class Simulation {
public:
    Simulation(Model& model, RunHost& host);

    // Reads the parameters and runs. A run that the settings make
    // impossible is refused with a message before anything changes; then
    // false is returned. A broken run returns true and keeps what it traced.
    bool Simulate();

    // Traces the beam between two rays until it ends, splitting it where it
    // widens past the threshold.
    void TraceBeam(RayState& first, RayState& second, double PhaseOffset, int Level);

    // The progress after the beam at angle (degrees) of a fan of
    // -angleRange..angleRange, in percent, rounded halves to even.
    static int Percentage(double angleRange, double angle);

private:
    bool BeginRun();
    // False when a break ended the run during the phase.
    bool TracePhase(int phase);
    void EndRun();
    void ShowProgress(const std::string& prefix, int percentage);

    Model& model_;
    RunHost& host_;
    RayContext rays_;
    BeamTracer tracer_;
    std::string caption_;
};

} // namespace varnok

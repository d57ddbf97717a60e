#pragma once

#include "engine/ray.h"

#include <string>

namespace varnok {

class Model;
class RunHost;

// One run: every phase, the whole fan of beams, each traced to its end.
class Simulation {
public:
    Simulation(Model& model, RunHost& host);

    // Runs with the engine settings as PrepareRun left them. A broken run
    // keeps what it traced.
    void Simulate();

    // Traces the beam between two rays until it ends, splitting it where it
    // widens past the threshold.
    void TraceBeam(RayState& first, RayState& second, double phaseOffset, int level);

    // The progress caption after a beam: "Rendering phase 1 of 3 50%".
    static int Percentage(double angleRange, double angle);

private:
    void ShowProgress(const std::string& prefix, int percentage);

    Model& model_;
    RunHost& host_;
    RayContext rays_;
    std::string caption_;
};

} // namespace varnok

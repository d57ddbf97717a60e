#pragma once

#include "engine/beam_tracer.h"
#include "engine/field_deposit.h"
#include "engine/ray.h"

#include <memory>
#include <string>
#include <vector>

namespace varnok {

class Model;
class ParallelFan;
class RunControl;
struct FieldSize;

// The most threads a caller may ask a run for (the renderer's --threads, the
// Python module's threads): more than any machine here has, and few enough
// that a mistyped count does not start a million.
inline constexpr int kMostTracingThreads = 1024;

// One run: every phase, the whole fan of beams, each traced to its end.
class Simulation {
public:
    Simulation(Model& model, RunControl& control);
    ~Simulation();

    // The memory for the polygons that wait to be filled on several threads.
    static constexpr std::size_t kPolygonPoolBytes = std::size_t{16} << 20;

    // How many threads trace the beams of a run (1 at first): the picture
    // is the same for every count, and for every pool of waiting polygons
    // (which holds at least 64 chunks of polygons per thread). The line
    // method, which draws from one random sequence, always runs on one.
    void SetThreads(int threads, std::size_t polygonPoolBytes = kPolygonPoolBytes)
    {
        threads_ = threads < 1 ? 1 : threads;
        polygonPoolBytes_ = polygonPoolBytes;
    }
    int Threads() const { return threads_; }
    // The threads that trace the beams of a run with the settings as they
    // are now: one for the line method.
    int TracingThreads() const;

    // How many of the available threads a run of these settings on a field
    // of this size is worth, at least one: a worker of the parallel fan
    // takes about as long to start and to end as one thread takes for the
    // display steps of a few dozen short beams or for clearing and shading
    // some tens of thousands of cells, so a small run goes faster on fewer.
    static int ThreadsWorthStarting(const EngineSettings& settings, const FieldSize& size, int available);

    // Runs with the engine settings as PrepareRun left them, on a new field
    // of this size. A cancelled run keeps what it traced. Throws
    // std::bad_alloc, before any beam, when the new field cannot be had.
    void Simulate(const FieldSize& size);

    // Traces the beam between two rays until it ends, splitting it where it
    // widens past the threshold.
    void TraceBeam(RayState& first, RayState& second, double phaseOffset, int level);

    // The progress after the beam at angle (degrees) of a fan of
    // -angleRange..angleRange, in percent, rounded halves to even.
    static int Percentage(double angleRange, double angle);

private:
    void BeginRun(const FieldSize& size);
    // False when a break ended the run during the phase.
    bool TracePhase(int phase);
    // Beams from angle a on, by repeated addition, on this thread.
    bool TraceRestOfPhase(const std::string& prefix, double a, double angleRange, double deltaAngle, double phaseOffset);
    bool TracePhaseOnThreads(const std::string& prefix, double angleRange, double deltaAngle, double phaseOffset);
    void EndRun();
    void ShowProgress(const std::string& prefix, int percentage);

    Model& model_;
    RunControl& control_;
    RayContext rays_;
    FieldDeposit deposit_;
    BeamTracer<FieldDeposit> tracer_;
    std::string caption_;
    int threads_ = 1;
    std::size_t polygonPoolBytes_ = kPolygonPoolBytes;
    std::unique_ptr<ParallelFan> fan_;
    std::vector<double> pendingAngles_;
};

} // namespace varnok

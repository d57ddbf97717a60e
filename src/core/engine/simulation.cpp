#include "engine/simulation.h"

#include "engine/model.h"
#include "engine/parallel_fan.h"
#include "engine/run_control.h"
#include "engine/run_settings_check.h"
#include "engine/run_work_estimate.h"
#include "field/shading.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace varnok {

Simulation::Simulation(Model& model, RunControl& control)
    : model_(model)
    , control_(control)
    , rays_{model.Settings, model.Profile, 1.0}
    , deposit_(model.Field, model.Settings, model.Floor, model.Random)
    , tracer_(model.Settings, model.Profile, model.Floor, model.Run, control, true, deposit_)
{
    caption_.reserve(64);
}

Simulation::~Simulation() = default;

int Simulation::Percentage(double angleRange, double angle)
{
    // A fan of a single beam at 0 degrees is done at once.
    if (angleRange == 0) {
        return 100;
    }
    return RoundToInt32((angleRange + angle) * 50 / angleRange);
}

void Simulation::ShowProgress(const std::string& prefix, int percentage)
{
    caption_.assign(prefix);
    caption_ += ' ';
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, percentage);
    caption_.append(digits, result.ptr);
    caption_ += '%';
    control_.ReportProgress(caption_);
}

int Simulation::TracingThreads() const
{
    return model_.Settings.UsesLineFill() ? 1 : threads_;
}

int Simulation::ThreadsWorthStarting(const EngineSettings& settings, const FieldSize& size, int available)
{
    // On n threads a run of work W takes about W / n + n c, c being a
    // worker's start and end (some 0.5 ms in a fresh process here, while Qt
    // starts beside it), which is least at n = sqrt(W / c). One thread
    // takes some 110 ns a display step and 20 ns a cell (clearing the
    // fresh grids, their pages faulted in, and shading them): W / c in
    // display steps and cells.
    constexpr double kStepsPerWorker = 4500;
    constexpr double kCellsPerWorker = 25000;
    const RunWorkEstimate work = EstimateRunWork(settings, size);
    const double steps = work.Phases * work.BeamsPerPhase * work.StepsPerBeam;
    const double cells = (std::max(size.GridMaxX, 0) + 1.0) * (std::max(size.GridMaxY, 0) + 1.0);
    const double threads = std::sqrt(steps / kStepsPerWorker + cells / kCellsPerWorker);
    // Also a count that is not a number (settings the run check refuses).
    if (!(threads < available)) {
        return std::max(available, 1);
    }
    return std::max(static_cast<int>(threads), 1);
}

void Simulation::Simulate(const FieldSize& size)
{
    // The threads wait between runs: starting them again costs some
    // milliseconds, a tenth of a short run on many cores.
    if (threads_ <= 1) {
        fan_.reset();
    } else if (!fan_ || fan_->Threads() != threads_ || fan_->PoolBytes() != polygonPoolBytes_) {
        fan_.reset();
        fan_ = std::make_unique<ParallelFan>(model_, control_, threads_, polygonPoolBytes_);
    }
    BeginRun(size);
    const int phaseCount = RoundToInt32(model_.Settings.PhaseCount);
    for (int i = 0; i <= phaseCount - 1; ++i) {
        if (!TracePhase(i)) {
            // The workers are joined as the run ends.
            fan_.reset();
            return;
        }
        if (model_.Settings.PhaseCount > 1) {
            model_.Field.ShadeChanged(model_.Settings);
            AccumulatePhase(model_.Field, model_.Settings);
        }
    }
    EndRun();
}

void Simulation::BeginRun(const FieldSize& size)
{
    EngineSettings& s = model_.Settings;
    RunState& run = model_.Run;
    assert(CheckRunSettings(s, model_.Params, model_.Profile).IsOk());
    run.Running = true;
    control_.ClearCancel();
    Field::RangeSplitter split;
    if (fan_) {
        // Ranges of 8192 cells (64 KiB of doubles): a few per thread, even for
        // a small picture.
        split = [this](std::size_t count, const auto& clear) { fan_->SplitRanges(count, std::size_t{8} << 10, clear); };
    }
    model_.Field.ResetField(size, split);
    // A pause at the start shows only the first beams, and nothing at all to
    // a caller that does not look, where on many threads ending a batch for
    // it costs a few percent of a short run.
    const double firstRedrawDelay = control_.LooksAtPauses() ? 0.0 : s.RedrawInterval;
    run.NextRedrawTime = static_cast<float>(control_.ClockSeconds() + firstRedrawDelay);
    run.MaxRange = model_.Field.GridMaxX / s.DistanceScale;
    model_.Floor = FloorOfSettings(s, model_.BathymetryPoints);
    tracer_.NoteEnvironment();
}

bool Simulation::TracePhase(int phase)
{
    const EngineSettings& s = model_.Settings;
    const std::string prefix = "Rendering phase " + std::to_string(phase + 1) + " of " + model_.Params.Numbers().LocaleText(s.PhaseCount);
    const double phaseOffset = phase / s.PhaseCount / 2;
    const double angleRange = s.AngleRange;
    const double deltaAngle = s.DeltaAngle;
    if (fan_ && !s.UsesLineFill()) {
        return TracePhaseOnThreads(prefix, angleRange, deltaAngle, phaseOffset);
    }
    return TraceRestOfPhase(prefix, -angleRange, angleRange, deltaAngle, phaseOffset);
}

// The beams side by side, each shown in the progress once it is done.
bool Simulation::TraceRestOfPhase(const std::string& prefix, double a, double angleRange, double deltaAngle, double phaseOffset)
{
    struct BeamsShown {
        Simulation& Run;
        const std::string& Prefix;
        double Next;
        double AngleRange;
        double DeltaAngle;

        bool NextBeam(double& angle)
        {
            if (!(Next <= AngleRange)) {
                return false;
            }
            angle = Next;
            Next = Next + DeltaAngle;
            return true;
        }
        bool Done(double angle)
        {
            Run.ShowProgress(Prefix, Percentage(AngleRange, angle));
            return !Run.control_.CancelRequested();
        }
        void Begins() { }
    };
    BeamsShown beams{*this, prefix, a, angleRange, deltaAngle};
    tracer_.TraceBeams(deltaAngle, phaseOffset, beams);
    if (control_.CancelRequested()) {
        EndRun();
        return false;
    }
    return true;
}

// Batches of beams between the redraws; the fan's angles come from the same
// repeated addition as on one thread.
bool Simulation::TracePhaseOnThreads(const std::string& prefix, double angleRange, double deltaAngle, double phaseOffset)
{
    RunState& run = model_.Run;
    std::vector<double>& pending = pendingAngles_;
    pending.clear();
    double a = -angleRange;
    const auto refill = [&] {
        while (pending.size() < ParallelFan::kMaxBatchBeams && a <= angleRange) {
            pending.push_back(a);
            a = a + deltaAngle;
        }
    };
    refill();
    while (!pending.empty()) {
        const double secondsLeft = run.NextRedrawTime - control_.ClockSeconds();
        const bool lastBatch = !(a <= angleRange) && pending.size() <= ParallelFan::kMaxBatchBeams;
        const ParallelFan::Batch batch = fan_->TraceBatch(pending, deltaAngle, phaseOffset, secondsLeft, lastBatch);
        const double lastAngle = pending[batch.Done - 1];
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(batch.Done));
        refill();
        ShowProgress(prefix, Percentage(angleRange, lastAngle));
        if (batch.TimeUp) {
            control_.Pause();
            run.NextRedrawTime = static_cast<float>(control_.ClockSeconds() + model_.Settings.RedrawInterval);
        }
        if (control_.CancelRequested()) {
            fan_->ShadeChanged();
            EndRun();
            return false;
        }
        // A settings file loaded during the pause may ask for the line
        // method, which runs on this thread.
        if (model_.Settings.UsesLineFill() && !pending.empty()) {
            fan_->ShadeChanged();
            return TraceRestOfPhase(prefix, pending.front(), angleRange, deltaAngle, phaseOffset);
        }
    }
    fan_->ShadeChanged();
    return true;
}

void Simulation::EndRun()
{
    model_.Field.ShadeChanged(model_.Settings);
    control_.Pause();
    control_.ClearCancel();
    model_.Run.Running = false;
}

void Simulation::TraceBeam(RayState& first, RayState& second, double phaseOffset, int level)
{
    tracer_.TraceBeam(first, second, phaseOffset, level);
}

} // namespace varnok

#pragma once

#include "engine/beam_tracer.h"
#include "engine/step_record.h"
#include "engine/worker_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace varnok {

class Model;

// The beams of a fan on several threads, with the picture of one thread.
// Tracing reads no grid, so the beams of a batch are traced at the same
// time, each recording its steps' polygons; then the polygons are filled in
// fan order, the picture's columns split in bands filled at the same time. A
// cell so receives its deposits in the order one thread gives them.
// Memory is bounded: the chunks come from a pool of fixed size, a batch
// takes no new beam once the pool runs low, and the first unfinished beam
// of a batch, when the pool is empty, fills what precedes it and its own
// steps so far to free chunks.
class ParallelFan final : private StepChunkSource {
public:
    static constexpr std::size_t kMaxBatchBeams = 4096;
    static constexpr std::size_t kPoolBytes = std::size_t{16} << 20;

    ParallelFan(Model& model, int threads);
    ~ParallelFan();

    int Threads() const { return pool_.Threads(); }

    struct Batch {
        // How many beams from the start of the angles were traced and
        // filled: at least one.
        std::size_t Done = 0;
        // The time was up: the picture is shaded and due to be shown.
        bool TimeUp = false;
    };

    // Traces beams from the start of angles (each centred there, deltaAngle
    // wide) until time is up (the time left, in seconds, when it starts) or
    // the pool runs low, and fills them; then, with shade or when the time
    // is up, shades every changed cell.
    // Shades the cells stamped since the last shading, on all threads.
    void ShadeChanged();

    Batch TraceBatch(const std::vector<double>& angles, double deltaAngle, double phaseOffset, double secondsLeft, bool shade);

private:
    struct BeamSlot {
        StepChunk* First = nullptr;
        StepChunk* Last = nullptr;
        bool Done = false;
    };
    // A cache line of its own: a worker's tracer writes its ray context at
    // every step.
    struct alignas(64) Worker {
        Worker(Model& model, StepChunkSource& source);
        Polygon Cells;
        BeamTracer Tracer;
        StepRecorder Recorder;
    };

    StepChunk* NextChunk(std::size_t beam) override;
    void TraceBeams(int worker);
    void PlanBands();
    void FillBands();
    void FillEarlierAndOwnSteps(std::size_t beam);
    void FillSlot(BeamSlot& slot, Polygon& polygon);
    void ReleaseSlotChunks(BeamSlot& slot);
    bool PoolLow() const;

    Model& model_;
    WorkerPool pool_;
    std::vector<std::unique_ptr<Worker>> workers_;

    // The batch being traced.
    const std::vector<double>* angles_ = nullptr;
    double deltaAngle_ = 0;
    double phaseOffset_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::size_t batchSize_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> closed_{false};
    std::atomic<int> nextBand_{0};
    int bandCount_ = 0;
    // Band b is columns bandLefts_[b] to bandLefts_[b + 1] - 1.
    std::vector<int> bandLefts_;
    std::vector<long long> columnLoad_;
    bool shade_ = false;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable chunkFreed_;
    std::vector<BeamSlot> slots_;
    std::size_t lowestUndone_ = 0;
    std::size_t filledUpTo_ = 0;
    std::vector<std::unique_ptr<StepChunk>> chunks_;
    std::vector<StepChunk*> free_;
    std::size_t capacity_ = 0;
};

} // namespace varnok

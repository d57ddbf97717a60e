#pragma once

#include "engine/beam_tracer.h"
#include "engine/chunk_pool.h"
#include "engine/column_bands.h"
#include "engine/field_deposit.h"
#include "engine/step_record.h"
#include "engine/worker_pool.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace varnok {

class Model;
class RunControl;

// The beams of a fan on several threads, with the picture of one thread.
// Tracing reads no grid, so the beams of a batch are traced at the same
// time, each recording its steps' polygons. The picture's columns are split
// in bands, and each band fills the recorded beams in fan order as soon as
// every beam before them is done, while later beams are still traced; the
// full chunks of the first unfinished beam may be filled too. A cell so
// receives its deposits in the order one thread gives them. While many
// beams are left, a thread traces two neighbours side by side, so that
// their steps' chains of square roots and divisions overlap.
// Memory is bounded: the chunks come from a pool of fixed size and are
// returned once every band has filled them, and no new beam starts while
// the pool runs low.
class ParallelFan final : private StepChunkSource {
public:
    static constexpr std::size_t kMaxBatchBeams = 4096;
    // Beams a worker traces side by side while many are left: neighbours,
    // which share an edge ray.
    static constexpr std::size_t kLanesPerWorker = 2;

    // poolBytes: the memory for the chunks of polygons waiting to be filled;
    // the pool holds at least 64 chunks per thread. The beams end once the
    // control asks to cancel; the workers never pause.
    ParallelFan(Model& model, RunControl& control, int threads, std::size_t poolBytes);
    ~ParallelFan();

    int Threads() const { return pool_.Threads(); }
    std::size_t PoolBytes() const { return poolBytes_; }

    struct Batch {
        // How many beams from the start of the angles were traced and
        // filled: at least one.
        std::size_t Done = 0;
        // The time was up: the picture is shaded and due to be shown.
        bool TimeUp = false;
    };

    // Traces beams from the start of angles (each centred there, deltaAngle
    // wide) until time is up (the time left, in seconds, when it starts),
    // and fills them; then, with shade or when the time is up, shades every
    // changed cell. A band known to need it by then is shaded as soon as it
    // is filled to the end, while others still fill.
    Batch TraceBatch(const std::vector<double>& angles, double deltaAngle, double phaseOffset, double secondsLeft, bool shade);

    // Shades the cells stamped since the last shading, on all threads.
    void ShadeChanged();

    // Calls work(first, last) for ranges of rangeSize (the last one maybe
    // shorter) that together make 0..count-1, on all threads.
    void SplitRanges(std::size_t count, std::size_t rangeSize, const std::function<void(std::size_t first, std::size_t last)>& work);

private:
    // A beam's chunks, First to Last, after the Dropped ones already back
    // in the pool; of its Count chunks, the Sealed ones are full and no
    // longer written.
    struct BeamSlot {
        StepChunk* First = nullptr;
        StepChunk* Last = nullptr;
        std::size_t Count = 0;
        std::size_t Sealed = 0;
        std::size_t Dropped = 0;
        bool Done = false;
    };
    // Where a worker records the steps of one beam.
    struct Lane {
        Lane(Model& model, StepChunkSource& source, const Polygon& cells);
        StepRecorder Recorder;
        RecordedDeposit Deposit;
        std::size_t Beam = 0;
    };
    // A cache line of its own: a worker's tracer writes its ray context at
    // every step.
    struct alignas(64) Worker {
        Worker(Model& model, RunControl& control, StepChunkSource& source);
        Polygon Cells;
        // A beam alone is recorded in the first lane.
        std::array<Lane, kLanesPerWorker> Lanes;
        BeamTracer<RecordedDeposit> Tracer;
    };
    class LaneBeams;

    StepChunk* NextChunk(std::size_t beam) override;
    void Work(int worker);
    void TraceBeams(std::unique_lock<std::mutex>& lock, Worker& worker, std::size_t count);
    // Takes the lock itself.
    StepChunk* ChunkIfAny(std::size_t beam);

    // These take the lock held; FillBand lets it go while it fills.
    FillPoint Ready() const;
    int BandToFill(int worker, bool canTrace) const;
    void EndBeam(std::unique_lock<std::mutex>& lock, std::size_t beam);
    // The last batch of a run, or, for a caller that looks at the pauses,
    // one whose time is up once it has closed.
    bool EndsShaded() const { return shadeAtEnd_ || (closed_ && looks_); }
    bool PoolLow() const;
    void FillBand(std::unique_lock<std::mutex>& lock, int band);
    void ShadeBand(std::unique_lock<std::mutex>& lock, int band);
    void ReleaseFilledChunks();
    void DropChunks(BeamSlot& slot, std::size_t upTo);
    StepChunk* Append(BeamSlot& slot, StepChunk* chunk);

    void FillChunks(const ColumnBand& band, const StepChunk* chunk, std::size_t count);

    Model& model_;
    RunControl& control_;
    WorkerPool pool_;
    std::vector<std::unique_ptr<Worker>> workers_;

    // The batch being traced, unchanged while it runs.
    const std::vector<double>* angles_ = nullptr;
    double deltaAngle_ = 0;
    double phaseOffset_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::size_t batchSize_ = 0;
    // The last batch of a run; the gray scale prepared for the shading.
    bool shadeAtEnd_ = false;
    const GrayScale* gray_ = nullptr;
    // The caller looks at the pauses, so a batch whose time is up ends shaded.
    bool looks_ = true;
    // Cells were stamped since the last shading.
    bool stamped_ = false;

    // Guarded by mutex_; a band's columns and the slots of finished beams
    // are read without it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<BeamSlot> slots_;
    ColumnBands bands_;
    // The next beam to start; no beam starts once closed_.
    std::size_t nextBeam_ = 0;
    bool closed_ = false;
    // Every beam before ready_ is done.
    std::size_t ready_ = 0;
    // The chunks of every beam before released_ are back in the pool.
    std::size_t released_ = 0;
    std::size_t poolBytes_ = 0;
    ChunkPool chunks_;
};

} // namespace varnok

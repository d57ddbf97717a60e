#include "engine/parallel_fan.h"

#include "engine/model.h"

#include <algorithm>

namespace varnok {

namespace {

// Chunks a beam that is not the first unfinished one leaves in the pool,
// so that the first one can always go on.
constexpr std::size_t kReservedChunks = 1;

// Room a batch keeps for each thread's beam in progress before it takes no
// new beam: most beams need fewer chunks, so the first unfinished beam
// rarely has to fill on its own thread.
constexpr std::size_t kChunksPerBeamInFlight = 32;

// Bands of columns per thread: more bands even out the work of columns that
// many beams cross, fewer fill fewer polygons twice at a band's edge.
constexpr int kBandsPerThread = 2;

// Band edges fall on whole cache lines of the grids' rows, so two bands
// never write the same line.
constexpr int kColumnsPerLine = 8;

// A polygon's work besides its cells, in cells, for the plan of the bands.
constexpr long long kPolygonWork = 4;

} // namespace

ParallelFan::Worker::Worker(Model& model, StepChunkSource& source)
    : Cells(model.Field, model.Settings, Shading::Stamped)
    , Tracer(model, nullptr)
    , Recorder(source, Cells)
{
    Tracer.SetRecorder(&Recorder);
}

ParallelFan::ParallelFan(Model& model, int threads)
    : model_(model)
    , pool_(threads)
    , slots_(kMaxBatchBeams)
    , capacity_(std::max<std::size_t>(kPoolBytes / sizeof(StepChunk), static_cast<std::size_t>(threads) * kChunksPerBeamInFlight * 2))
{
    for (int i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<Worker>(model, static_cast<StepChunkSource&>(*this)));
    }
    chunks_.reserve(capacity_);
    free_.reserve(capacity_);
}

ParallelFan::~ParallelFan() = default;

bool ParallelFan::PoolLow() const
{
    const std::size_t available = free_.size() + (capacity_ - chunks_.size());
    return available < static_cast<std::size_t>(pool_.Threads()) * kChunksPerBeamInFlight;
}

ParallelFan::Batch ParallelFan::TraceBatch(const std::vector<double>& angles, double deltaAngle, double phaseOffset, double secondsLeft, bool shade)
{
    angles_ = &angles;
    deltaAngle_ = deltaAngle;
    phaseOffset_ = phaseOffset;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(secondsLeft, 0.0)));
    batchSize_ = std::min(angles.size(), kMaxBatchBeams);
    next_ = 0;
    closed_ = false;
    lowestUndone_ = 0;
    filledUpTo_ = 0;
    for (const std::unique_ptr<Worker>& worker : workers_) {
        // A settings file loaded while the run showed the picture may have
        // brought a new profile.
        worker->Tracer.NoteProfile();
    }
    pool_.Run([this](int worker) { TraceBeams(worker); });
    const std::size_t done = std::min(next_.load(), batchSize_);
    const bool timeUp = std::chrono::steady_clock::now() > deadline_;

    shade_ = shade || timeUp;
    model_.Field.GrayScaleFor(model_.Settings);
    batchSize_ = done;
    PlanBands();
    nextBand_ = 0;
    pool_.Run([this](int) { FillBands(); });
    if (shade_) {
        model_.Field.ForgetChanged();
    }
    for (std::size_t beam = 0; beam < done; ++beam) {
        ReleaseSlotChunks(slots_[beam]);
        slots_[beam].Done = false;
    }
    return {done, timeUp};
}

void ParallelFan::ShadeChanged()
{
    Field& field = model_.Field;
    const GrayScale& gray = field.GrayScaleFor(model_.Settings);
    const int columns = field.PictureMaxX + 1;
    const int bands = std::max(1, std::min(columns, pool_.Threads() * 2));
    const int bandColumns = (columns + bands - 1) / bands;
    std::atomic<int> nextBand{0};
    pool_.Run([&](int) {
        for (int band = nextBand.fetch_add(1); band < bands; band = nextBand.fetch_add(1)) {
            field.ShadeStampedColumns(band * bandColumns, band * bandColumns + bandColumns - 1, gray);
        }
    });
    field.ForgetChanged();
}

void ParallelFan::TraceBeams(int workerIndex)
{
    Worker& worker = *workers_[static_cast<std::size_t>(workerIndex)];
    // Every thread takes one beam before it looks at the time and the pool,
    // so every batch moves on; a beam taken is always traced.
    for (;;) {
        const std::size_t beam = next_.fetch_add(1);
        if (beam >= batchSize_) {
            return;
        }
        worker.Recorder.BeginBeam(beam);
        worker.Tracer.TraceLaunchedBeam((*angles_)[beam], deltaAngle_, phaseOffset_);
        bool close = closed_.load() || std::chrono::steady_clock::now() > deadline_;
        {
            const std::lock_guard lock(mutex_);
            slots_[beam].Done = true;
            while (lowestUndone_ < batchSize_ && slots_[lowestUndone_].Done) {
                ++lowestUndone_;
            }
            close = close || PoolLow();
        }
        chunkFreed_.notify_all();
        if (close) {
            closed_ = true;
            return;
        }
    }
}

StepChunk* ParallelFan::NextChunk(std::size_t beam)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool first = beam == lowestUndone_;
        const std::size_t available = free_.size() + (capacity_ - chunks_.size());
        if (available > (first ? 0 : kReservedChunks)) {
            StepChunk* chunk = nullptr;
            if (!free_.empty()) {
                chunk = free_.back();
                free_.pop_back();
            } else {
                // Left unwritten here: the worker's writes touch its pages,
                // outside the lock.
                chunks_.push_back(std::make_unique_for_overwrite<StepChunk>());
                chunk = chunks_.back().get();
            }
            chunk->Count = 0;
            chunk->Next = nullptr;
            BeamSlot& slot = slots_[beam];
            if (slot.Last != nullptr) {
                slot.Last->Next = chunk;
            } else {
                slot.First = chunk;
            }
            slot.Last = chunk;
            return chunk;
        }
        closed_ = true;
        if (first) {
            FillEarlierAndOwnSteps(beam);
        } else {
            chunkFreed_.wait(lock);
        }
    }
}

// Every beam before this one is done; filling them and this beam's steps
// so far, on this thread, keeps the order of the deposits.
void ParallelFan::FillEarlierAndOwnSteps(std::size_t beam)
{
    Polygon polygon(model_.Field, model_.Settings, Shading::Stamped);
    for (; filledUpTo_ <= beam; ++filledUpTo_) {
        BeamSlot& slot = slots_[filledUpTo_];
        FillSlot(slot, polygon);
        ReleaseSlotChunks(slot);
    }
    // The beam goes on; what it records from here is filled with the batch.
    filledUpTo_ = beam;
    chunkFreed_.notify_all();
}

void ParallelFan::FillSlot(BeamSlot& slot, Polygon& polygon)
{
    for (const StepChunk* chunk = slot.First; chunk != nullptr; chunk = chunk->Next) {
        for (int i = 0; i < chunk->Count; ++i) {
            polygon.Fill(chunk->Polygons[static_cast<std::size_t>(i)]);
        }
    }
}

void ParallelFan::ReleaseSlotChunks(BeamSlot& slot)
{
    for (StepChunk* chunk = slot.First; chunk != nullptr;) {
        StepChunk* next = chunk->Next;
        free_.push_back(chunk);
        chunk = next;
    }
    slot.First = nullptr;
    slot.Last = nullptr;
}

// Bands of about equal work: the work of a column is taken as the rows of
// the recorded polygons that reach it, and a little for each polygon.
void ParallelFan::PlanBands()
{
    const int columns = model_.Field.PictureMaxX + 1;
    bandLefts_.clear();
    if (columns <= 0) {
        bandLefts_.push_back(0);
        bandLefts_.push_back(0);
        bandCount_ = 1;
        return;
    }
    columnLoad_.assign(static_cast<std::size_t>(columns) + 1, 0);
    long long total = 0;
    for (std::size_t beam = filledUpTo_; beam < batchSize_; ++beam) {
        for (const StepChunk* chunk = slots_[beam].First; chunk != nullptr; chunk = chunk->Next) {
            for (int i = 0; i < chunk->Count; ++i) {
                const std::size_t at = static_cast<std::size_t>(i);
                const int left = chunk->LeftColumns[at];
                const int right = chunk->RightColumns[at];
                const long long work = chunk->Rows[at] + kPolygonWork;
                columnLoad_[static_cast<std::size_t>(left)] += work;
                columnLoad_[static_cast<std::size_t>(right) + 1] -= work;
                total += work * (right - left + 1);
            }
        }
    }
    const int wanted = std::max(1, std::min(columns / kColumnsPerLine, pool_.Threads() * kBandsPerThread));
    const long long share = total / wanted + 1;
    bandLefts_.push_back(0);
    long long reaching = 0;
    long long load = 0;
    for (int column = 0; column < columns; ++column) {
        reaching += columnLoad_[static_cast<std::size_t>(column)];
        load += reaching;
        const int next = column + 1;
        if (load >= share && next % kColumnsPerLine == 0 && next < columns) {
            bandLefts_.push_back(next);
            load = 0;
        }
    }
    bandLefts_.push_back(columns);
    bandCount_ = static_cast<int>(bandLefts_.size()) - 1;
}

void ParallelFan::FillBands()
{
    Field& field = model_.Field;
    const GrayScale& gray = field.PreparedGrayScale();
    for (;;) {
        const int band = nextBand_.fetch_add(1);
        if (band >= bandCount_) {
            return;
        }
        const int left = bandLefts_[static_cast<std::size_t>(band)];
        const int right = bandLefts_[static_cast<std::size_t>(band) + 1] - 1;
        Polygon polygon(field, model_.Settings, Shading::Stamped);
        polygon.LimitToColumns(left, right);
        for (std::size_t beam = filledUpTo_; beam < batchSize_; ++beam) {
            for (const StepChunk* chunk = slots_[beam].First; chunk != nullptr; chunk = chunk->Next) {
                if (chunk->RightColumn < left || chunk->LeftColumn > right) {
                    continue;
                }
                for (int start = 0; start < chunk->Count; start += StepChunk::kGroup) {
                    const std::size_t group = static_cast<std::size_t>(start / StepChunk::kGroup);
                    if (chunk->GroupRightColumns[group] < left || chunk->GroupLeftColumns[group] > right) {
                        continue;
                    }
                    const int end = std::min(start + StepChunk::kGroup, chunk->Count);
                    for (int i = start; i < end; ++i) {
                        const std::size_t at = static_cast<std::size_t>(i);
                        if (chunk->RightColumns[at] >= left && chunk->LeftColumns[at] <= right) {
                            polygon.FillReaching(chunk->Polygons[at]);
                        }
                    }
                }
            }
        }
        if (shade_) {
            field.ShadeStampedColumns(left, right, gray);
        }
    }
}

} // namespace varnok

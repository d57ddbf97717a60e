#include "engine/parallel_fan.h"

#include "engine/model.h"

#include <algorithm>
#include <atomic>

namespace varnok {

namespace {

// Chunks a beam that is not the first unfinished one leaves in the pool,
// so that the first one can always go on.
constexpr std::size_t kReservedChunks = 1;

// Room a batch keeps for each thread's beam in progress before it starts no
// new beam: most beams need fewer chunks, so the pool seldom runs out under
// a beam being traced.
constexpr std::size_t kChunksPerBeamInFlight = 32;

// Bands of columns per thread: more bands even out the work of columns that
// many beams cross, fewer fill fewer polygons twice at a band's edge.
constexpr int kBandsPerThread = 4;

// Bands are whole multiples of a cache line of doubles wide, so that two
// bands share at most one line of a grid row at each edge.
constexpr int kColumnsPerLine = 8;

// While beams remain to be traced, a band waits for this many finished
// beams before it fills them, so that it is not taken up for every beam.
constexpr std::size_t kBeamsPerFill = 32;

// A band this many beams behind is filled by any thread before it traces.
constexpr std::size_t kBeamsBehind = 4 * kBeamsPerFill;

} // namespace

ParallelFan::Worker::Worker(Model& model, RunControl& control, StepChunkSource& source)
    : Cells(model.Field, model.Settings, Shading::Stamped)
    , Recorder(source, Cells)
    , Deposit(model.Field, model.Settings, Recorder)
    , Tracer(model.Settings, model.Profile, model.Run, control, false, Deposit)
{
}

ParallelFan::ParallelFan(Model& model, RunControl& control, int threads, std::size_t poolBytes)
    : model_(model)
    , pool_(threads)
    , slots_(kMaxBatchBeams)
    , poolBytes_(poolBytes)
    , capacity_(std::max<std::size_t>(poolBytes / sizeof(StepChunk), static_cast<std::size_t>(threads) * kChunksPerBeamInFlight * 2))
    // Untouched until handed out, so only the chunks in use cost memory.
    , room_(std::allocator<StepChunk>().allocate(capacity_), ChunkRoomDeleter{capacity_})
{
    for (int i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<Worker>(model, control, static_cast<StepChunkSource&>(*this)));
    }
    free_.reserve(capacity_);
}

ParallelFan::~ParallelFan() = default;

void ParallelFan::ChunkRoomDeleter::operator()(StepChunk* room) const
{
    std::allocator<StepChunk>().deallocate(room, Count);
}

ParallelFan::Batch ParallelFan::TraceBatch(const std::vector<double>& angles, double deltaAngle, double phaseOffset, double secondsLeft, bool shade)
{
    angles_ = &angles;
    deltaAngle_ = deltaAngle;
    phaseOffset_ = phaseOffset;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(secondsLeft, 0.0)));
    batchSize_ = std::min(angles.size(), kMaxBatchBeams);
    nextBeam_ = 0;
    closed_ = false;
    ready_ = 0;
    released_ = 0;
    shadeAtEnd_ = shade;
    // The events run between batches may have brought a new picture size
    // or new settings.
    PlanBands();
    gray_ = &model_.Field.GrayScaleFor(model_.Settings);
    for (const std::unique_ptr<Worker>& worker : workers_) {
        // A settings file loaded while the run showed the picture may have
        // brought a new profile.
        worker->Tracer.NoteProfile();
    }
    pool_.Run([this](int worker) { Work(worker); });
    const bool timeUp = std::chrono::steady_clock::now() > deadline_;
    if (EndsShaded()) {
        // Every band was shaded as its last fill ended.
        model_.Field.ForgetChanged();
    } else {
        stamped_ = true;
        if (timeUp) {
            ShadeChanged();
        }
    }
    return {nextBeam_, timeUp};
}

void ParallelFan::ShadeChanged()
{
    Field& field = model_.Field;
    if (!stamped_) {
        field.ForgetChanged();
        return;
    }
    stamped_ = false;
    const GrayScale& gray = field.GrayScaleFor(model_.Settings);
    const std::size_t columns = static_cast<std::size_t>(std::max(field.PictureMaxX + 1, 0));
    const std::size_t bands = static_cast<std::size_t>(pool_.Threads()) * 2;
    SplitRanges(columns, std::max<std::size_t>(1, (columns + bands - 1) / bands),
        [&](std::size_t first, std::size_t last) { field.ShadeStampedColumns(static_cast<int>(first), static_cast<int>(last), gray); });
    field.ForgetChanged();
}

void ParallelFan::SplitRanges(std::size_t count, std::size_t rangeSize, const std::function<void(std::size_t first, std::size_t last)>& work)
{
    const std::size_t ranges = (count + rangeSize - 1) / rangeSize;
    std::atomic<std::size_t> nextRange{0};
    pool_.Run([&](int) {
        for (std::size_t range = nextRange.fetch_add(1); range < ranges; range = nextRange.fetch_add(1)) {
            work(range * rangeSize, std::min(count, range * rangeSize + rangeSize) - 1);
        }
    });
}

// Bands of equal width: they are taken by whichever thread is free, so
// columns of more work need no wider share of the threads.
void ParallelFan::PlanBands()
{
    const int columns = std::max(model_.Field.PictureMaxX + 1, 0);
    const int count = std::max(1, std::min(columns / kColumnsPerLine, pool_.Threads() * kBandsPerThread));
    bands_.assign(static_cast<std::size_t>(count), Band{});
    for (int band = 0; band < count; ++band) {
        const auto edge = [&](int at) { return at == count ? columns : at * columns / count / kColumnsPerLine * kColumnsPerLine; };
        bands_[static_cast<std::size_t>(band)].Left = edge(band);
        bands_[static_cast<std::size_t>(band)].Right = edge(band + 1) - 1;
    }
}

// Every thread's part of a batch: fill what is ready, trace the next beam,
// or wait for either, until every beam started is traced and filled.
void ParallelFan::Work(int workerIndex)
{
    Worker& worker = *workers_[static_cast<std::size_t>(workerIndex)];
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool beamsLeft = !closed_ && nextBeam_ < batchSize_;
        const bool canTrace = beamsLeft && !PoolLow();
        // A thread fills its own bands first, which stay in its cache, and
        // those of others when they fall far behind (their thread may be
        // tracing a long beam) or when it has nothing else to do.
        int band = BandToFill(workerIndex, canTrace ? kBeamsPerFill : 1);
        if (band < 0) {
            band = BandToFill(kAnyWorker, canTrace ? kBeamsBehind : 1);
        }
        if (band >= 0) {
            FillBand(lock, band);
            continue;
        }
        if (canTrace) {
            const std::size_t beam = nextBeam_++;
            lock.unlock();
            worker.Recorder.BeginBeam(beam);
            worker.Tracer.TraceLaunchedBeam((*angles_)[beam], deltaAngle_, phaseOffset_);
            // A beam taken is always traced, so every batch moves on.
            const bool late = std::chrono::steady_clock::now() > deadline_;
            lock.lock();
            slots_[beam].Done = true;
            slots_[beam].Sealed = slots_[beam].Count;
            while (ready_ < nextBeam_ && slots_[ready_].Done) {
                ++ready_;
            }
            closed_ = closed_ || late;
            changed_.notify_all();
            continue;
        }
        if (!beamsLeft && ready_ == nextBeam_) {
            if (const int unshaded = EndsShaded() ? BandToShade() : -1; unshaded >= 0) {
                ShadeBand(lock, unshaded);
                continue;
            }
            if (EveryBandDone()) {
                return;
            }
        }
        changed_.wait(lock);
    }
}

StepChunk* ParallelFan::NextChunk(std::size_t beam)
{
    std::unique_lock lock(mutex_);
    BeamSlot& slot = slots_[beam];
    // The chunks so far are full: once the beam is the first unfinished one,
    // the bands may fill them.
    slot.Sealed = slot.Count;
    for (;;) {
        const bool first = beam == ready_;
        const std::size_t available = free_.size() + (capacity_ - roomUsed_);
        if (available > (first ? 0 : kReservedChunks)) {
            StepChunk* chunk = nullptr;
            if (!free_.empty()) {
                chunk = free_.back();
                free_.pop_back();
            } else {
                chunk = room_.get() + roomUsed_++;
            }
            if (slot.Last != nullptr) {
                slot.Last->Next = chunk;
            } else {
                slot.First = chunk;
            }
            slot.Last = chunk;
            ++slot.Count;
            return chunk;
        }
        // The pool is empty: filling what is ready, the sealed chunks of the
        // first unfinished beam included, frees chunks.
        const int band = BandToFill(kAnyWorker, 1);
        if (band >= 0) {
            FillBand(lock, band);
        } else {
            changed_.wait(lock);
        }
    }
}

// The idle band of the worker's (or of any) that lags furthest behind the
// finished beams, if by at least leastBacklog beams; -1 if none. With a
// backlog of one, the sealed chunks of the first unfinished beam count too.
// A worker's bands are every Threads()-th, so that the columns that most
// beams cross, near the source, are shared out.
int ParallelFan::BandToFill(int worker, std::size_t leastBacklog) const
{
    const std::size_t sealed = ready_ < nextBeam_ ? slots_[ready_].Sealed : 0;
    int chosen = -1;
    std::size_t lowest = ready_ + 1;
    const std::size_t first = worker == kAnyWorker ? 0 : static_cast<std::size_t>(worker);
    const std::size_t stride = worker == kAnyWorker ? 1 : static_cast<std::size_t>(pool_.Threads());
    for (std::size_t i = first; i < bands_.size(); i += stride) {
        const Band& band = bands_[i];
        const bool behind = band.FilledUpTo + leastBacklog <= ready_ || (leastBacklog <= 1 && band.FilledUpTo == ready_ && band.FilledChunks < sealed);
        if (!band.Busy && behind && band.FilledUpTo < lowest) {
            chosen = static_cast<int>(i);
            lowest = band.FilledUpTo;
        }
    }
    return chosen;
}

// Every band filled with every beam started, and shaded if the batch ends
// shaded.
bool ParallelFan::EveryBandDone() const
{
    const bool shaded = EndsShaded();
    return std::all_of(
        bands_.begin(), bands_.end(), [&](const Band& band) { return !band.Busy && band.FilledUpTo == ready_ && band.FilledChunks == 0 && (band.Shaded || !shaded); });
}

// An idle band filled with every beam of the batch and not yet shaded; -1
// if none.
int ParallelFan::BandToShade() const
{
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const Band& band = bands_[i];
        if (!band.Busy && !band.Shaded && band.FilledUpTo == ready_ && band.FilledChunks == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ParallelFan::PoolLow() const
{
    const std::size_t available = free_.size() + (capacity_ - roomUsed_);
    return available < static_cast<std::size_t>(pool_.Threads()) * kChunksPerBeamInFlight;
}

// Fills the band from where it is to the last sealed chunk of the first
// unfinished beam. Chunks it has not passed stay out of the pool, and the
// chunks of a finished beam, and the sealed ones of an unfinished beam, are
// no longer written, so they are read without the lock.
void ParallelFan::FillBand(std::unique_lock<std::mutex>& lock, int bandIndex)
{
    Band& band = bands_[static_cast<std::size_t>(bandIndex)];
    band.Busy = true;
    const std::size_t fromBeam = band.FilledUpTo;
    const std::size_t fromChunks = band.FilledChunks;
    const std::size_t toBeam = ready_;
    const std::size_t toChunks = toBeam < nextBeam_ ? slots_[toBeam].Sealed : 0;
    const BeamSlot& fromSlot = slots_[fromBeam];
    const StepChunk* start = fromSlot.First;
    for (std::size_t skip = fromSlot.Dropped; skip < fromChunks; ++skip) {
        start = start->Next;
    }
    lock.unlock();
    for (std::size_t beam = fromBeam; beam <= toBeam && beam < batchSize_; ++beam) {
        const BeamSlot& slot = slots_[beam];
        const std::size_t end = beam == toBeam ? toChunks : slot.Count;
        const std::size_t begin = beam == fromBeam ? fromChunks : 0;
        if (end > begin) {
            FillChunks(band, beam == fromBeam ? start : slot.First, end - begin);
        }
    }
    lock.lock();
    band.FilledUpTo = toBeam;
    band.FilledChunks = toChunks;
    band.Busy = false;
    ReleaseFilledChunks();
    changed_.notify_all();
}

// Shades the stamped cells of the band's columns; other bands go on filling
// theirs meanwhile.
void ParallelFan::ShadeBand(std::unique_lock<std::mutex>& lock, int bandIndex)
{
    Band& band = bands_[static_cast<std::size_t>(bandIndex)];
    band.Busy = true;
    lock.unlock();
    model_.Field.ShadeStampedColumns(band.Left, band.Right, *gray_);
    lock.lock();
    band.Shaded = true;
    band.Busy = false;
    changed_.notify_all();
}

// Returns to the pool every chunk that every band has filled.
void ParallelFan::ReleaseFilledChunks()
{
    std::size_t beam = ready_;
    std::size_t chunks = ready_ < nextBeam_ ? slots_[ready_].Sealed : 0;
    for (const Band& band : bands_) {
        if (band.FilledUpTo < beam || (band.FilledUpTo == beam && band.FilledChunks < chunks)) {
            beam = band.FilledUpTo;
            chunks = band.FilledChunks;
        }
    }
    for (; released_ < beam; ++released_) {
        BeamSlot& slot = slots_[released_];
        DropChunks(slot, slot.Count);
        slot = BeamSlot{};
    }
    if (beam < nextBeam_) {
        DropChunks(slots_[beam], chunks);
    }
}

// Returns the slot's chunks before the upTo-th to the pool.
void ParallelFan::DropChunks(BeamSlot& slot, std::size_t upTo)
{
    for (; slot.Dropped < upTo; ++slot.Dropped) {
        StepChunk* chunk = slot.First;
        slot.First = chunk->Next;
        free_.push_back(chunk);
    }
    if (slot.First == nullptr) {
        slot.Last = nullptr;
    }
}

// Fills count chunks from chunk on, following a chunk's Next only to a
// chunk that is filled.
void ParallelFan::FillChunks(const Band& band, const StepChunk* chunk, std::size_t count)
{
    const int left = band.Left;
    const int right = band.Right;
    Polygon polygon(model_.Field, model_.Settings, Shading::Stamped);
    polygon.LimitToColumns(left, right);
    for (std::size_t filled = 0; filled < count; ++filled, chunk = filled < count ? chunk->Next : nullptr) {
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

} // namespace varnok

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

// While beams remain to be traced, a band waits for this many finished
// beams before it fills them, so that it is not taken up for every beam;
// more keep more chunks waiting (32, with two beams side by side a thread:
// some 3 MiB more at the peak over sediment and in the deep ocean).
constexpr std::size_t kBeamsPerFill = 8;

// A band this many beams behind is filled by any thread before it traces.
constexpr std::size_t kBeamsBehind = 4 * kBeamsPerFill;

// Beams left for each thread, a lane each, when the batch's beams are
// traced a beam at a time again.
constexpr std::size_t kTailBeamsPerThread = 4;
static_assert(kTailBeamsPerThread > 0, "beams side by side need a beam for every lane");

} // namespace

ParallelFan::Lane::Lane(Model& model, StepChunkSource& source, const Polygon& cells)
    : Recorder(source, cells)
    , Deposit(model.Field, model.Settings, model.Floor, Recorder)
{
}

ParallelFan::Worker::Worker(Model& model, RunControl& control, StepChunkSource& source)
    : Cells(model.Field, model.Settings, Shading::Stamped)
    , Lanes{{Lane(model, source, Cells), Lane(model, source, Cells)}}
    , Tracer(model.Settings, model.Profile, model.Floor, model.Run, control, false, Lanes[0].Deposit)
{
}

// The beams a worker traces side by side, told to the tracer
// (BeamTracer::TraceBeamsApart): each lane's beam records into its own
// chunks. Only the worker's earliest beam may wait for a chunk, as the
// others cannot go on while it waits: a later beam short of room takes a
// chunk only if the pool has one to spare, and waits a step otherwise.
class ParallelFan::LaneBeams {
public:
    LaneBeams(ParallelFan& fan, Worker& worker, std::size_t lanes)
        : fan_(fan)
        , worker_(worker)
        , lanes_(lanes)
    {
    }

    bool NextBeam(std::size_t lane, double& angle)
    {
        if (lane >= lanes_ || given_[lane]) {
            return false;
        }
        given_[lane] = true;
        inFlight_[lane] = true;
        angle = (*fan_.angles_)[worker_.Lanes[lane].Beam];
        return true;
    }

    template <class Clear> bool MayStep(std::size_t lane, const Clear& clear)
    {
        Lane& mine = worker_.Lanes[lane];
        // A step clear of the floor gives one polygon, one near it up to the
        // pieces of a step folded into the water.
        if (mine.Recorder.Room() >= FoldedStep::kCapacity || Earliest(lane)) {
            return true;
        }
        if (mine.Recorder.Room() >= 1 && clear()) {
            return true;
        }
        StepChunk* room = fan_.ChunkIfAny(mine.Beam);
        if (room == nullptr) {
            return false;
        }
        mine.Recorder.ContinueIn(room);
        return true;
    }

    void Deposit(std::size_t lane, const RayState& first, const RayState& second, double value) { worker_.Lanes[lane].Deposit.Deposit(first, second, value); }

    void Done(std::size_t lane)
    {
        inFlight_[lane] = false;
        std::unique_lock lock(fan_.mutex_);
        fan_.EndBeam(lock, worker_.Lanes[lane].Beam);
    }

private:
    bool Earliest(std::size_t lane) const
    {
        for (std::size_t other = 0; other < lanes_; ++other) {
            if (other != lane && inFlight_[other] && worker_.Lanes[other].Beam < worker_.Lanes[lane].Beam) {
                return false;
            }
        }
        return true;
    }

    ParallelFan& fan_;
    Worker& worker_;
    std::size_t lanes_;
    std::array<bool, kLanesPerWorker> given_{};
    std::array<bool, kLanesPerWorker> inFlight_{};
};

ParallelFan::ParallelFan(Model& model, RunControl& control, int threads, std::size_t poolBytes)
    : model_(model)
    , control_(control)
    , pool_(threads)
    , slots_(kMaxBatchBeams)
    , poolBytes_(poolBytes)
    , chunks_(std::max<std::size_t>(poolBytes / sizeof(StepChunk), static_cast<std::size_t>(threads) * kChunksPerBeamInFlight * 2))
{
    for (int i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<Worker>(model, control, static_cast<StepChunkSource&>(*this)));
    }
}

ParallelFan::~ParallelFan() = default;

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
    // Shading is for the eye: a caller that does not look at the pauses gets
    // every cell shaded once, in the run's last batch.
    looks_ = control_.LooksAtPauses();
    // The events run between batches may have brought a new picture size
    // or new settings.
    bands_.Plan(model_.Field.PictureMaxX + 1, pool_.Threads());
    gray_ = &model_.Field.GrayScaleFor(model_.Settings);
    for (const std::unique_ptr<Worker>& worker : workers_) {
        // A settings file loaded while the run showed the picture may have
        // brought a new profile.
        worker->Tracer.NoteEnvironment();
    }
    pool_.Run([this](int worker) { Work(worker); });
    const bool timeUp = std::chrono::steady_clock::now() > deadline_;
    if (EndsShaded()) {
        // Every band was shaded as its last fill ended.
        model_.Field.ForgetChanged();
    } else {
        stamped_ = true;
        if (timeUp && looks_) {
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

// Every thread's part of a batch: fill what is ready, trace the next beam,
// or wait for either, until every beam started is traced and filled.
void ParallelFan::Work(int workerIndex)
{
    Worker& worker = *workers_[static_cast<std::size_t>(workerIndex)];
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool beamsLeft = !closed_ && nextBeam_ < batchSize_;
        const bool canTrace = beamsLeft && !PoolLow();
        if (const int band = BandToFill(workerIndex, canTrace); band >= 0) {
            FillBand(lock, band);
            continue;
        }
        if (canTrace) {
            // Beams side by side make the last ones longer: the tail of a
            // batch is traced a beam at a time.
            const bool many = batchSize_ - nextBeam_ >= kLanesPerWorker * kTailBeamsPerThread * static_cast<std::size_t>(pool_.Threads());
            TraceBeams(lock, worker, many ? kLanesPerWorker : 1);
            continue;
        }
        if (!beamsLeft && ready_ == nextBeam_) {
            if (const int unshaded = EndsShaded() ? bands_.ToShade(ready_) : -1; unshaded >= 0) {
                ShadeBand(lock, unshaded);
                continue;
            }
            if (bands_.EveryDone(ready_, EndsShaded())) {
                return;
            }
        }
        changed_.wait(lock);
    }
}

// A thread fills its own bands first, which stay in its cache, and those of
// others when they fall far behind (their thread may be tracing a long
// beam) or when it has nothing else to do.
int ParallelFan::BandToFill(int workerIndex, bool canTrace) const
{
    const int band = bands_.ToFill(workerIndex, canTrace ? kBeamsPerFill : 1, Ready());
    return band >= 0 ? band : bands_.ToFill(ColumnBands::kAnyWorker, canTrace ? kBeamsBehind : 1, Ready());
}

// Traces the next count beams, side by side when more than one: neighbours,
// whose shared edge ray is stepped once while the two go alike; returns
// with the lock held again. Each beam's steps go to its own chunks as they
// are taken, so that no beam waits for its neighbour and none keeps its
// steps. A beam alone takes the same code, which a program keeps once.
void ParallelFan::TraceBeams(std::unique_lock<std::mutex>& lock, Worker& worker, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        Lane& lane = worker.Lanes[i];
        lane.Beam = nextBeam_++;
        lane.Recorder.BeginBeam(lane.Beam);
    }
    lock.unlock();
    LaneBeams beams(*this, worker, count);
    worker.Tracer.TraceBeamsApart<kLanesPerWorker>(deltaAngle_, phaseOffset_, beams);
    lock.lock();
}

void ParallelFan::EndBeam(std::unique_lock<std::mutex>&, std::size_t beam)
{
    // A beam taken is always traced, so every batch moves on.
    const bool late = std::chrono::steady_clock::now() > deadline_;
    slots_[beam].Done = true;
    slots_[beam].Sealed = slots_[beam].Count;
    while (ready_ < nextBeam_ && slots_[ready_].Done) {
        ++ready_;
    }
    closed_ = closed_ || late;
    changed_.notify_all();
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
        if (chunks_.Available() > (first ? 0 : kReservedChunks)) {
            return Append(slot, chunks_.Take());
        }
        // The pool is empty: filling what is ready, the sealed chunks of the
        // first unfinished beam included, frees chunks.
        const int band = bands_.ToFill(ColumnBands::kAnyWorker, 1, Ready());
        if (band >= 0) {
            FillBand(lock, band);
        } else {
            changed_.wait(lock);
        }
    }
}

// A chunk for a beam that is not the first unfinished one, if the pool has
// one to spare, or none.
StepChunk* ParallelFan::ChunkIfAny(std::size_t beam)
{
    const std::lock_guard lock(mutex_);
    if (chunks_.Available() <= kReservedChunks) {
        return nullptr;
    }
    BeamSlot& slot = slots_[beam];
    slot.Sealed = slot.Count;
    return Append(slot, chunks_.Take());
}

// Every beam before ready_ is done, and the first unfinished one's sealed
// chunks may be filled too.
FillPoint ParallelFan::Ready() const
{
    return {ready_, ready_ < nextBeam_ ? slots_[ready_].Sealed : 0};
}

bool ParallelFan::PoolLow() const
{
    return chunks_.Available() < static_cast<std::size_t>(pool_.Threads()) * kChunksPerBeamInFlight;
}

// Fills the band from where it is to the last sealed chunk of the first
// unfinished beam. Chunks it has not passed stay out of the pool, and the
// chunks of a finished beam, and the sealed ones of an unfinished beam, are
// no longer written, so they are read without the lock.
void ParallelFan::FillBand(std::unique_lock<std::mutex>& lock, int bandIndex)
{
    ColumnBand& band = bands_[bandIndex];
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
    ColumnBand& band = bands_[bandIndex];
    band.Busy = true;
    lock.unlock();
    model_.Field.ShadeStampedColumns(band.Left, band.Right, *gray_);
    lock.lock();
    band.Shaded = true;
    band.Busy = false;
    changed_.notify_all();
}

StepChunk* ParallelFan::Append(BeamSlot& slot, StepChunk* chunk)
{
    if (slot.Last != nullptr) {
        slot.Last->Next = chunk;
    } else {
        slot.First = chunk;
    }
    slot.Last = chunk;
    ++slot.Count;
    return chunk;
}

// Returns to the pool every chunk that every band has filled.
void ParallelFan::ReleaseFilledChunks()
{
    const FillPoint filled = bands_.LeastFilled(Ready());
    for (; released_ < filled.Beams; ++released_) {
        BeamSlot& slot = slots_[released_];
        DropChunks(slot, slot.Count);
        slot = BeamSlot{};
    }
    if (filled.Beams < nextBeam_) {
        DropChunks(slots_[filled.Beams], filled.Chunks);
    }
}

// Returns the slot's chunks before the upTo-th to the pool.
void ParallelFan::DropChunks(BeamSlot& slot, std::size_t upTo)
{
    for (; slot.Dropped < upTo; ++slot.Dropped) {
        StepChunk* chunk = slot.First;
        slot.First = chunk->Next;
        chunks_.GiveBack(chunk);
    }
    if (slot.First == nullptr) {
        slot.Last = nullptr;
    }
}

// Fills count chunks from chunk on, following a chunk's Next only to a
// chunk that is filled.
void ParallelFan::FillChunks(const ColumnBand& band, const StepChunk* chunk, std::size_t count)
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
                    polygon.FillReaching(chunk->PolygonAt(at));
                }
            }
        }
    }
}

} // namespace varnok

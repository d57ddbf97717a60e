#include "engine/column_bands.h"

#include <algorithm>

namespace varnok {

namespace {

// Bands of columns per thread: more bands even out the work of columns that
// many beams cross, fewer fill fewer polygons twice at a band's edge.
constexpr int kBandsPerThread = 4;

// Bands are whole multiples of a cache line of doubles wide, so that two
// bands share at most one line of a grid row at each edge.
constexpr int kColumnsPerLine = 8;

} // namespace

// Bands of equal width: they are taken by whichever thread is free, so
// columns of more work need no wider share of the threads.
void ColumnBands::Plan(int columns, int threads)
{
    threads_ = threads;
    columns = std::max(columns, 0);
    const int count = std::max(1, std::min(columns / kColumnsPerLine, threads * kBandsPerThread));
    bands_.assign(static_cast<std::size_t>(count), ColumnBand{});
    for (int band = 0; band < count; ++band) {
        const auto edge = [&](int at) { return at == count ? columns : at * columns / count / kColumnsPerLine * kColumnsPerLine; };
        bands_[static_cast<std::size_t>(band)].Left = edge(band);
        bands_[static_cast<std::size_t>(band)].Right = edge(band + 1) - 1;
    }
}

// With a backlog of one, the sealed chunks of the first unfinished beam
// count too. A worker's bands are every threads-th, so that the columns
// that most beams cross, near the source, are shared out.
int ColumnBands::ToFill(int worker, std::size_t leastBacklog, FillPoint ready) const
{
    int chosen = -1;
    std::size_t lowest = ready.Beams + 1;
    const std::size_t first = worker == kAnyWorker ? 0 : static_cast<std::size_t>(worker);
    const std::size_t stride = worker == kAnyWorker ? 1 : static_cast<std::size_t>(threads_);
    for (std::size_t i = first; i < bands_.size(); i += stride) {
        const ColumnBand& band = bands_[i];
        const bool behind = band.FilledUpTo + leastBacklog <= ready.Beams || (leastBacklog <= 1 && band.FilledUpTo == ready.Beams && band.FilledChunks < ready.Chunks);
        if (!band.Busy && behind && band.FilledUpTo < lowest) {
            chosen = static_cast<int>(i);
            lowest = band.FilledUpTo;
        }
    }
    return chosen;
}

int ColumnBands::ToShade(std::size_t readyBeams) const
{
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const ColumnBand& band = bands_[i];
        if (!band.Busy && !band.Shaded && band.FilledUpTo == readyBeams && band.FilledChunks == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ColumnBands::EveryDone(std::size_t readyBeams, bool shaded) const
{
    return std::all_of(
        bands_.begin(), bands_.end(), [&](const ColumnBand& band) { return !band.Busy && band.FilledUpTo == readyBeams && band.FilledChunks == 0 && (band.Shaded || !shaded); });
}

FillPoint ColumnBands::LeastFilled(FillPoint ready) const
{
    FillPoint least = ready;
    for (const ColumnBand& band : bands_) {
        if (band.FilledUpTo < least.Beams || (band.FilledUpTo == least.Beams && band.FilledChunks < least.Chunks)) {
            least = {band.FilledUpTo, band.FilledChunks};
        }
    }
    return least;
}

} // namespace varnok

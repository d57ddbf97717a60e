#pragma once

#include <cstddef>
#include <vector>

namespace varnok {

// Columns Left to Right, filled with every beam before FilledUpTo and with
// the first FilledChunks chunks of that beam; Shaded once the batch is over
// for it.
struct ColumnBand {
    int Left = 0;
    int Right = -1;
    std::size_t FilledUpTo = 0;
    std::size_t FilledChunks = 0;
    bool Busy = false;
    bool Shaded = false;
};

// How far the beams of a batch are ready: every beam before Beams is done,
// and the first Chunks chunks of the next one are sealed.
struct FillPoint {
    std::size_t Beams = 0;
    std::size_t Chunks = 0;
};

// The picture's columns split in bands that threads fill one at a time,
// and which band is due to fill or shade. It takes no lock: its owner
// guards it.
class ColumnBands final {
public:
    static constexpr int kAnyWorker = -1;

    // Bands of equal width over columns 0..columns-1, for threads threads.
    void Plan(int columns, int threads);

    std::size_t Count() const { return bands_.size(); }
    ColumnBand& operator[](int band) { return bands_[static_cast<std::size_t>(band)]; }
    const ColumnBand& operator[](int band) const { return bands_[static_cast<std::size_t>(band)]; }

    // The idle band of the worker's (or of any) that lags furthest behind
    // ready, if by at least leastBacklog beams; -1 if none.
    int ToFill(int worker, std::size_t leastBacklog, FillPoint ready) const;
    // An idle band filled with every beam before readyBeams and not yet
    // shaded; -1 if none.
    int ToShade(std::size_t readyBeams) const;
    // Every band filled with every beam before readyBeams, and shaded if
    // shaded is asked for.
    bool EveryDone(std::size_t readyBeams, bool shaded) const;
    // The point every band has filled to, at most ready.
    FillPoint LeastFilled(FillPoint ready) const;

private:
    std::vector<ColumnBand> bands_;
    int threads_ = 1;
};

} // namespace varnok

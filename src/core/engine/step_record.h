#pragma once

#include "field/polygon.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace varnok {

// Polygons of consecutive steps of one beam, in the order the beam filled
// them, with the picture rows they can reach.
struct StepChunk {
    static constexpr int kCapacity = 128;
    // Polygons in groups of this many share the rows they reach, so a fill
    // of a few rows skips whole groups.
    static constexpr int kGroup = 16;

    std::array<StepPolygon, kCapacity> Polygons;
    std::array<int, kCapacity> TopRows;
    std::array<int, kCapacity> BottomRows;
    std::array<int, kCapacity / kGroup> GroupTopRows;
    std::array<int, kCapacity / kGroup> GroupBottomRows;
    int Count = 0;
    int TopRow = 0;
    int BottomRow = -1;
    StepChunk* Next = nullptr;
};

// Where a beam traced on a worker keeps its steps: it asks for an empty
// chunk whenever the last one is full.
class StepChunkSource {
public:
    virtual StepChunk* NextChunk(std::size_t beam) = 0;

protected:
    ~StepChunkSource() = default;
};

// Records the steps of one beam after another instead of filling them.
class StepRecorder {
public:
    StepRecorder(StepChunkSource& source, const Polygon& rows)
        : source_(source)
        , rows_(rows)
    {
    }

    void BeginBeam(std::size_t beam)
    {
        beam_ = beam;
        chunk_ = nullptr;
    }

    void Record(const StepPolygon& polygon)
    {
        int top = 0;
        int bottom = 0;
        // A polygon that reaches no row of the picture deposits nothing.
        if (!rows_.ReachedRows(polygon.Xs, polygon.Ys, 4, top, bottom)) {
            return;
        }
        if (chunk_ == nullptr || chunk_->Count == StepChunk::kCapacity) {
            chunk_ = source_.NextChunk(beam_);
        }
        const std::size_t i = static_cast<std::size_t>(chunk_->Count);
        const std::size_t group = i / StepChunk::kGroup;
        chunk_->Polygons[i] = polygon;
        chunk_->TopRows[i] = top;
        chunk_->BottomRows[i] = bottom;
        if (i % StepChunk::kGroup == 0) {
            chunk_->GroupTopRows[group] = top;
            chunk_->GroupBottomRows[group] = bottom;
        } else {
            chunk_->GroupTopRows[group] = std::min(chunk_->GroupTopRows[group], top);
            chunk_->GroupBottomRows[group] = std::max(chunk_->GroupBottomRows[group], bottom);
        }
        if (i == 0) {
            chunk_->TopRow = top;
            chunk_->BottomRow = bottom;
        } else {
            chunk_->TopRow = std::min(chunk_->TopRow, top);
            chunk_->BottomRow = std::max(chunk_->BottomRow, bottom);
        }
        ++chunk_->Count;
    }

private:
    StepChunkSource& source_;
    const Polygon& rows_;
    std::size_t beam_ = 0;
    StepChunk* chunk_ = nullptr;
};

} // namespace varnok

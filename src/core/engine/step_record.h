#pragma once

#include "field/polygon.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

namespace varnok {

// Polygons of consecutive steps of one beam, in the order the beam filled
// them, with the picture columns they can reach.
struct StepChunk {
    static constexpr int kCapacity = 128;
    // Polygons in groups of this many share the columns they reach, so a
    // fill of a few columns skips whole groups.
    static constexpr int kGroup = 16;

    std::array<StepPolygon, kCapacity> Polygons;
    std::array<int, kCapacity> LeftColumns;
    std::array<int, kCapacity> RightColumns;
    std::array<int, kCapacity / kGroup> GroupLeftColumns;
    std::array<int, kCapacity / kGroup> GroupRightColumns;
    int Count = 0;
    int LeftColumn = 0;
    int RightColumn = -1;
    StepChunk* Next = nullptr;
};

// Where a beam traced on a worker keeps its steps: it asks for room for a
// chunk whenever the last one is full.
class StepChunkSource {
public:
    // Room for a chunk, appended to the beam's chunks; its contents are left
    // to the caller.
    virtual StepChunk* NextChunk(std::size_t beam) = 0;

protected:
    ~StepChunkSource() = default;
};

// Records the steps of one beam after another instead of filling them.
class StepRecorder {
public:
    StepRecorder(StepChunkSource& source, const Polygon& cells)
        : source_(source)
        , cells_(cells)
    {
    }

    void BeginBeam(std::size_t beam)
    {
        beam_ = beam;
        chunk_ = nullptr;
    }

    void Record(const StepPolygon& polygon)
    {
        int left = 0;
        int right = 0;
        // A polygon that reaches no cell of the picture deposits nothing.
        if (!cells_.ReachedCells(polygon.Xs, polygon.Ys, 4, left, right)) {
            return;
        }
        if (chunk_ == nullptr || chunk_->Count == StepChunk::kCapacity) {
            // Begun here rather than in NextChunk, outside its lock: a new
            // chunk's pages are touched for the first time. Default-initialised,
            // not value-initialised: only the counts and the link are set, and
            // the polygons and columns are written before they are read, so a
            // chunk's pages are touched only as far as its polygons go.
            chunk_ = ::new (source_.NextChunk(beam_)) StepChunk;
        }
        const std::size_t i = static_cast<std::size_t>(chunk_->Count);
        const std::size_t group = i / StepChunk::kGroup;
        chunk_->Polygons[i] = polygon;
        chunk_->LeftColumns[i] = left;
        chunk_->RightColumns[i] = right;
        if (i % StepChunk::kGroup == 0) {
            chunk_->GroupLeftColumns[group] = left;
            chunk_->GroupRightColumns[group] = right;
        } else {
            chunk_->GroupLeftColumns[group] = std::min(chunk_->GroupLeftColumns[group], left);
            chunk_->GroupRightColumns[group] = std::max(chunk_->GroupRightColumns[group], right);
        }
        if (i == 0) {
            chunk_->LeftColumn = left;
            chunk_->RightColumn = right;
        } else {
            chunk_->LeftColumn = std::min(chunk_->LeftColumn, left);
            chunk_->RightColumn = std::max(chunk_->RightColumn, right);
        }
        ++chunk_->Count;
    }

private:
    StepChunkSource& source_;
    const Polygon& cells_;
    std::size_t beam_ = 0;
    StepChunk* chunk_ = nullptr;
};

} // namespace varnok

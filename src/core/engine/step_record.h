#pragma once

#include "field/polygon.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace varnok {

// Where a step's two rays were at its start or its end, in pixels: a side
// of the step's polygon that the next step of a beam often starts from.
struct StepSide {
    double FirstX;
    double FirstY;
    double SecondX;
    double SecondY;
};

// Polygons of consecutive steps of one beam, in the order the beam filled
// them, with the picture columns they can reach. A polygon is the sides at
// its step's start and end, and a step that starts where the last one
// ended shares that side with it, so that most polygons take one side
// (nine steps in ten over sediment, nearly all without a floor).
struct StepChunk {
    static constexpr int kCapacity = 192;
    static constexpr int kSideCapacity = 208;
    // Polygons in groups of this many share the columns they reach, so a
    // fill of a few columns skips whole groups.
    static constexpr int kGroup = 16;

    std::array<StepSide, kSideCapacity> Sides;
    std::array<double, kCapacity> Densities;
    // The side a polygon starts from; the next one is where it ends.
    std::array<std::uint8_t, kCapacity> StartSides;
    std::array<int, kCapacity> LeftColumns;
    std::array<int, kCapacity> RightColumns;
    std::array<int, kCapacity / kGroup> GroupLeftColumns;
    std::array<int, kCapacity / kGroup> GroupRightColumns;
    int Count = 0;
    int SideCount = 0;
    int LeftColumn = 0;
    int RightColumn = -1;
    StepChunk* Next = nullptr;

    // Polygons there is room for still, each of two sides at most.
    int Room() const { return std::min(kCapacity - Count, (kSideCapacity - SideCount) / 2); }

    StepPolygon PolygonAt(std::size_t i) const
    {
        const StepSide& start = Sides[StartSides[i]];
        const StepSide& end = Sides[StartSides[i] + 1U];
        // The corners in the order of PolygonOfStep: the first ray before and
        // after, the second ray after and before.
        return StepPolygon{{start.FirstX, end.FirstX, end.SecondX, start.SecondX}, {start.FirstY, end.FirstY, end.SecondY, start.SecondY}, Densities[i]};
    }
};
static_assert(StepChunk::kSideCapacity <= 256, "a polygon's start side is one byte");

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

    // Polygons the beam's last chunk still has room for.
    int Room() const { return chunk_ == nullptr ? 0 : chunk_->Room(); }
    // The beam's polygons go on in this chunk, room for one that the source
    // gave for the beam ahead of need; the last one keeps what it holds.
    void ContinueIn(StepChunk* room) { chunk_ = Begun(room); }

    void Record(const StepPolygon& polygon)
    {
        int left = 0;
        int right = 0;
        // A polygon that reaches no cell of the picture deposits nothing.
        if (!cells_.ReachedCells(polygon.Xs, polygon.Ys, 4, left, right)) {
            return;
        }
        if (chunk_ == nullptr || chunk_->Room() == 0) {
            // Begun here rather than in NextChunk, outside its lock: a new
            // chunk's pages are touched for the first time. Default-initialised,
            // not value-initialised: only the counts and the link are set, and
            // the polygons and columns are written before they are read, so a
            // chunk's pages are touched only as far as its polygons go.
            chunk_ = Begun(source_.NextChunk(beam_));
        }
        const std::size_t i = static_cast<std::size_t>(chunk_->Count);
        const std::size_t group = i / StepChunk::kGroup;
        KeepSides(polygon);
        chunk_->StartSides[i] = static_cast<std::uint8_t>(chunk_->SideCount - 2);
        chunk_->Densities[i] = polygon.Density;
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
    // The polygon's sides at the chunk's end: its start only if the last
    // polygon did not end there, compared bit for bit so that every corner
    // is the one it had.
    void KeepSides(const StepPolygon& polygon)
    {
        const StepSide start{polygon.Xs[0], polygon.Ys[0], polygon.Xs[3], polygon.Ys[3]};
        StepSide* sides = chunk_->Sides.data();
        if (chunk_->SideCount == 0 || std::memcmp(&sides[chunk_->SideCount - 1], &start, sizeof start) != 0) {
            sides[chunk_->SideCount++] = start;
        }
        sides[chunk_->SideCount++] = StepSide{polygon.Xs[1], polygon.Ys[1], polygon.Xs[2], polygon.Ys[2]};
    }

    static StepChunk* Begun(StepChunk* room) { return ::new (room) StepChunk; }

    StepChunkSource& source_;
    const Polygon& cells_;
    std::size_t beam_ = 0;
    StepChunk* chunk_ = nullptr;
};

} // namespace varnok

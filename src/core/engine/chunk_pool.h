#pragma once

#include "engine/step_record.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace varnok {

// The chunks of polygons a fan's beams record into, made up front for a
// fixed count and handed out again once given back. It takes no lock: its
// owner guards it.
class ChunkPool final {
public:
    explicit ChunkPool(std::size_t capacity);

    std::size_t Capacity() const { return capacity_; }
    // Chunks that can still be taken.
    std::size_t Available() const { return free_.size() + (capacity_ - roomUsed_); }

    // A chunk with its contents left as they were; Available() must be more
    // than zero.
    StepChunk* Take();
    void GiveBack(StepChunk* chunk) { free_.push_back(chunk); }

private:
    struct RoomDeleter {
        std::size_t Count = 0;
        void operator()(StepChunk* room) const;
    };

    std::size_t capacity_ = 0;
    // Room for capacity_ chunks, of which the first roomUsed_ have been
    // handed out, and those of them given back.
    std::unique_ptr<StepChunk, RoomDeleter> room_;
    std::size_t roomUsed_ = 0;
    std::vector<StepChunk*> free_;
};

} // namespace varnok

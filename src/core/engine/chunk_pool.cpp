#include "engine/chunk_pool.h"

namespace varnok {

ChunkPool::ChunkPool(std::size_t capacity)
    : capacity_(capacity)
    // Untouched until handed out, so only the chunks in use cost memory.
    , room_(std::allocator<StepChunk>().allocate(capacity), RoomDeleter{capacity})
{
    free_.reserve(capacity);
}

void ChunkPool::RoomDeleter::operator()(StepChunk* room) const
{
    std::allocator<StepChunk>().deallocate(room, Count);
}

// Chunks given back go out first, so that the room is touched no further
// than the most chunks ever in use at once.
StepChunk* ChunkPool::Take()
{
    if (!free_.empty()) {
        StepChunk* chunk = free_.back();
        free_.pop_back();
        return chunk;
    }
    return room_.get() + roomUsed_++;
}

} // namespace varnok

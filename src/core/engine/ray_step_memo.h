#pragma once

#include "engine/ray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace varnok {

// What a display step reads and writes of a ray: its range, depth,
// velocity, travel time and path. With one profile, floor and settings the
// step is a function of these alone (the profile interval a ray carries
// only tells the lookup where to look first).
struct RayMotion {
    double Range = 0;
    double Depth = 0;
    double VelRange = 0;
    double VelDepth = 0;
    double TravelTime = 0;
    double PathLength = 0;

    static RayMotion Of(const RayState& ray) { return {ray.Range, ray.Depth, ray.VelRange, ray.VelDepth, ray.TravelTime, ray.PathLength}; }
    // Bit for bit, so that a step is only ever taken for one that started
    // from exactly this state.
    bool SameAs(const RayMotion& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
    // The ray after a step from its present state that ended here.
    void EndStepOf(RayState& ray, int interval) const
    {
        ray.PrevRange = ray.Range;
        ray.PrevDepth = ray.Depth;
        ray.Range = Range;
        ray.Depth = Depth;
        ray.VelRange = VelRange;
        ray.VelDepth = VelDepth;
        ray.TravelTime = TravelTime;
        ray.PathLength = PathLength;
        ray.ProfileInterval = interval;
    }
};

// The ends of the display steps lately taken, by the state each started
// from. A fan's neighbouring beams start from the same edge ray, and both
// halves of a split beam from its middle ray, so that a third of a run's
// ray steps or more start where an earlier one did; such a step is
// replayed, to the bit, instead of taken again. Forget() must follow any
// change of the profile, floor or settings.
class RayStepMemo {
public:
    // Ends the ray's step as a step from the same state ended before; false
    // (and the ray as it was) when none is kept.
    bool Replay(RayState& ray) const
    {
        if (entries_ == nullptr) {
            return false;
        }
        const RayMotion start = RayMotion::Of(ray);
        const Entry& entry = entries_[Slot(start)];
        if (entry.Generation != generation_ || !entry.Start.SameAs(start)) {
            return false;
        }
        entry.End.EndStepOf(ray, entry.Interval);
        return true;
    }

    // Keeps the step that took a ray from start to end, in place of the one
    // kept in its slot.
    void Keep(const RayMotion& start, const RayState& end)
    {
        if (entries_ == nullptr) {
            // Made with the first step: tracers that never step beams side by side need none.
            entries_ = std::make_unique<Entry[]>(kEntries);
        }
        Entry& entry = entries_[Slot(start)];
        entry.Start = start;
        entry.End = RayMotion::Of(end);
        entry.Interval = end.ProfileInterval;
        entry.Generation = generation_;
    }

    void Forget()
    {
        if (++generation_ == 0) {
            if (entries_ != nullptr) {
                for (std::size_t i = 0; i < kEntries; ++i) {
                    entries_[i].Generation = 0;
                }
            }
            generation_ = 1;
        }
    }

private:
    // 4096 steps (416 KiB): a ray's repeat mostly comes within a few
    // thousand ray steps of the first.
    static constexpr int kSlotBits = 12;
    static constexpr std::size_t kEntries = std::size_t{1} << kSlotBits;

    struct Entry {
        RayMotion Start;
        RayMotion End;
        int Interval = 0;
        std::uint32_t Generation = 0;
    };

    static std::size_t Slot(const RayMotion& motion)
    {
        std::uint64_t range = 0;
        std::uint64_t depth = 0;
        std::uint64_t velDepth = 0;
        std::memcpy(&range, &motion.Range, sizeof range);
        std::memcpy(&depth, &motion.Depth, sizeof depth);
        std::memcpy(&velDepth, &motion.VelDepth, sizeof velDepth);
        const std::uint64_t mixed = range * 0x9E3779B97F4A7C15u ^ depth * 0xC2B2AE3D27D4EB4Fu ^ velDepth * 0x165667B19E3779F9u;
        return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
    }

    std::unique_ptr<Entry[]> entries_;
    std::uint32_t generation_ = 1;
};

} // namespace varnok

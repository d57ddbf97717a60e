/*
 * Edits a profile's points in place and sorts after each edit made, so an index held from before
 * may name another point.
 */
#include "engine/profile_edit.h"

#include <string>

namespace varnok {

Status AddProfilePoint(SoundSpeedProfile& profile, double depth, double speed)
{
    if (!profile.Append(depth, speed)) {
        return Status::Error("The profile holds at most " + std::to_string(SoundSpeedProfile::kCapacity) + " points; the point was not added.");
    }
    SortProfile(profile);
    return Status::Ok();
}

bool RemoveProfilePoint(SoundSpeedProfile& profile, int index)
{
    if (!profile.Holds(index)) {
        return false;
    }
    // With 4 points and index 1, points 2 and 3 move to 1 and 2; removing the last moves nothing.
    for (int k = index; k < profile.Count - 1; ++k) {
        profile.At(k) = profile.At(k + 1);
    }
    --profile.Count;
    SortProfile(profile);
    return true;
}

bool ChangeProfilePoint(SoundSpeedProfile& profile, int index, const PointChange& change)
{
    if (!profile.Holds(index)) {
        return false;
    }
    SSPPoint& point = profile.At(index);
    point.Depth = change.Depth.value_or(point.Depth);
    point.Speed = change.Speed.value_or(point.Speed);
    // Sorting comes last: point refers to a slot, which may then hold another point.
    SortProfile(profile);
    return true;
}

std::optional<int> LastProfilePointAtDepth(const SoundSpeedProfile& profile, double depth)
{
    // Depths 0, 50, 50 searched for 50 give 2.
    for (int k = profile.Count - 1; k >= 0; --k) {
        if (profile.At(k).Depth == depth) {
            return k;
        }
    }
    return std::nullopt;
}

} // namespace varnok

#pragma once

#include "engine/profile.h"
#include "platform/status.h"

#include <optional>

namespace varnok {

// New coordinates for one point: a coordinate left empty keeps the point's.
struct PointChange {
    std::optional<double> Depth;
    std::optional<double> Speed;
};

// The point edits of the profile editor, by index from 0. An edit that is
// made leaves the profile sorted by depth (SortProfile), in the order the
// editor lists it; one that is refused leaves the profile as it was.

// Appends the point and sorts; an error when the profile is full.
[[nodiscard]] Status AddProfilePoint(SoundSpeedProfile& profile, double depth, double speed);

// Takes the point out, the points after it moving up one, and sorts; false
// when there is no point at index. The slot freed at the end keeps what it
// held.
[[nodiscard]] bool RemoveProfilePoint(SoundSpeedProfile& profile, int index);

// Writes the change into the point and sorts; false when there is no point
// at index (it may have been removed since it was picked).
[[nodiscard]] bool ChangeProfilePoint(SoundSpeedProfile& profile, int index, const PointChange& change);

// The index of the last point at exactly this depth, which the editor picks
// after an edit; nothing when no point is there (a NaN depth matches none).
std::optional<int> LastProfilePointAtDepth(const SoundSpeedProfile& profile, double depth);

} // namespace varnok

#pragma once

#include "files/imported_profile.h"

#include <cstddef>
#include <vector>

namespace varnok {

struct ReducedProfile {
    std::vector<ProfilePoint> Points;
    // The largest difference (m/s) between a dropped point's speed and the
    // straight line between the kept points around it.
    double LargestSpeedError = 0;
};

// At most maxCount of the points (sorted by strictly increasing depth, at
// least two kept), the first and the last always among them: the
// Douglas-Peucker split, taken greedily where the curve departs most from
// its chords, on depth and speed each scaled by its span, so a steep
// thermocline and a slow deep gradient weigh alike.
ReducedProfile ReduceProfilePoints(const std::vector<ProfilePoint>& points, std::size_t maxCount);

} // namespace varnok

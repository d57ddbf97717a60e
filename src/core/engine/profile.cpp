/*
 * Orders a profile's points in place, shallowest first.
 */
#include "engine/profile.h"

#include <utility>

namespace varnok {

void SortProfile(SoundSpeedProfile& profile)
{
    for (int i = 0; i < profile.Count - 1; ++i) {
        int m = i;
        for (int j = i + 1; j < profile.Count; ++j) {
            if (profile.At(j).Depth < profile.At(m).Depth) {
                m = j;
            }
        }
        // Can reverse equal depths: 5a, 5b, 2 becomes 2, 5b, 5a.
        std::swap(profile.At(i), profile.At(m));
    }
}

} // namespace varnok

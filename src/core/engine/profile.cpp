#include "engine/profile.h"

#include <utility>

namespace varnok {

void SortProfile(SoundSpeedProfile& profile)
{
    auto& points = profile.Points;
    for (int i = 1; i <= profile.Count - 1; ++i) {
        int m = i;
        for (int j = i + 1; j <= profile.Count; ++j) {
            if (points[static_cast<std::size_t>(j)].Depth < points[static_cast<std::size_t>(m)].Depth) {
                m = j;
            }
        }
        std::swap(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(m)]);
    }
}

} // namespace varnok

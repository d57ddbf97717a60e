#pragma once

#include <array>
#include <cmath>

#include "engine/constants.h"

namespace varnok {

struct SSPPoint {
    double Speed = 0;
    double Depth = 0;
};

// The sound speed profile: points 1 to Count of a fixed array of 100 slots,
// numbered from 1 (slot 0 is never used).
struct SoundSpeedProfile {
    static constexpr int kCapacity = 100;

    std::array<SSPPoint, kCapacity + 1> Points{};
    int Count = 0;

    // Replaces the profile by the single point (depth, speed).
    void SetSinglePoint(double depth, double speed)
    {
        Count = 1;
        Points[1] = SSPPoint{speed, depth};
    }
    // Appends a point; false (and nothing changed) when the profile is full.
    bool Append(double depth, double speed)
    {
        if (Count >= kCapacity) {
            return false;
        }
        ++Count;
        Points[static_cast<std::size_t>(Count)] = SSPPoint{speed, depth};
        return true;
    }
};

// The speed of sound at a depth (metres, any sign). smooth selects the
// S-shaped curve between points (SmoothSSP > 0). Pure, allocation-free.
inline double SoundSpeedAt(const SoundSpeedProfile& profile, bool smooth, double depth)
{
    double d = depth;
    if (d < 0) {
        d = -1 - d;
    }
    const SSPPoint* p = profile.Points.data();
    const int count = profile.Count;
    for (int k = 2; k <= count; ++k) {
        if (p[k - 1].Depth <= d && d < p[k].Depth) {
            double f = (d - p[k - 1].Depth) / (p[k].Depth - p[k - 1].Depth);
            if (smooth) {
                f = (std::sin((f - 0.5) * kPi) + 1) / 2;
            }
            return (p[k].Speed - p[k - 1].Speed) * f + p[k - 1].Speed;
        }
    }
    if (count <= 0) {
        return 1550;
    }
    if (d < p[1].Depth) {
        return p[1].Speed;
    }
    return p[count].Speed;
}

// Selection sort by ascending depth on whole points. Not stable: the order of
// equal-depth points, which decides the speed from their depth on, follows
// exactly this procedure.
void SortProfile(SoundSpeedProfile& profile);

} // namespace varnok

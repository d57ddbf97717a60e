#pragma once

#include <array>
#include <cmath>

#include "engine/constants.h"

namespace varnok {

struct SSPPoint {
    double Speed = 0;
    double Depth = 0;
};

// The sound speed profile: points 0 to Count - 1 of a fixed array of 100
// slots, so a profile is copied and looked up without allocating. The slots
// from Count on keep whatever they last held and are never read.
struct SoundSpeedProfile {
    static constexpr int kCapacity = 100;

    std::array<SSPPoint, kCapacity> Points{};
    int Count = 0;

    bool Holds(int index) const { return index >= 0 && index < Count; }
    bool IsFull() const { return Count >= kCapacity; }
    const SSPPoint& At(int index) const { return Points[static_cast<std::size_t>(index)]; }
    SSPPoint& At(int index) { return Points[static_cast<std::size_t>(index)]; }
    // The points in use, from the first.
    const SSPPoint* begin() const { return Points.data(); }
    const SSPPoint* end() const { return Points.data() + Count; }
    SSPPoint* begin() { return Points.data(); }
    SSPPoint* end() { return Points.data() + Count; }

    // Replaces the profile by the single point (depth, speed).
    void SetSinglePoint(double depth, double speed)
    {
        Count = 1;
        At(0) = SSPPoint{speed, depth};
    }
    // Appends a point; false (and nothing changed) when the profile is full.
    bool Append(double depth, double speed)
    {
        if (IsFull()) {
            return false;
        }
        At(Count) = SSPPoint{speed, depth};
        ++Count;
        return true;
    }
};

// Above the surface the profile is mirrored: -1 m is looked up at 0 m.
inline double MirroredDepth(double depth)
{
    return depth < 0 ? -1 - depth : depth;
}

// The speed at depth d inside the interval from point k - 1 to point k.
[[gnu::always_inline]] inline double SpeedInInterval(const SSPPoint* p, int k, bool smooth, double d)
{
    double f = (d - p[k - 1].Depth) / (p[k].Depth - p[k - 1].Depth);
    if (smooth) {
        f = (std::sin((f - 0.5) * kPi) + 1) / 2;
    }
    return (p[k].Speed - p[k - 1].Speed) * f + p[k - 1].Speed;
}

// The speed where no interval holds the (mirrored) depth d.
inline double SpeedOutsideIntervals(const SoundSpeedProfile& profile, double d)
{
    if (profile.Count <= 0) {
        return 1550;
    }
    if (d < profile.At(0).Depth) {
        return profile.At(0).Speed;
    }
    return profile.At(profile.Count - 1).Speed;
}

// The speed of sound at a depth (metres, any sign). smooth selects the
// S-shaped curve between points (SmoothSSP > 0). Pure, allocation-free.
// The first interval k (from the top) with Points[k - 1].Depth <= d <
// Points[k].Depth is used.
inline double SoundSpeedAt(const SoundSpeedProfile& profile, bool smooth, double depth)
{
    const double d = MirroredDepth(depth);
    const SSPPoint* p = profile.Points.data();
    const int count = profile.Count;
    for (int k = 1; k < count; ++k) {
        if (p[k - 1].Depth <= d && d < p[k].Depth) {
            return SpeedInInterval(p, k, smooth, d);
        }
    }
    return SpeedOutsideIntervals(profile, d);
}

// Whether every point is at least as deep as the one before (a NaN depth
// makes a profile not ascending).
inline bool IsAscending(const SoundSpeedProfile& profile)
{
    const SSPPoint* p = profile.Points.data();
    for (int k = 1; k < profile.Count; ++k) {
        if (!(p[k - 1].Depth <= p[k].Depth)) {
            return false;
        }
    }
    return true;
}

// SoundSpeedAt for an ascending profile, without the scan from the top. In
// ascending depths at most one interval holds d: the one that ends at the
// first point deeper than d, unless that is the first point or there is
// none. interval is the one the previous lookup found (0, which is no
// interval, for none yet): the rays of a step mostly stay in it.
[[gnu::always_inline]] inline double SoundSpeedAtAscending(const SoundSpeedProfile& profile, bool smooth, double depth, int& interval)
{
    const double d = MirroredDepth(depth);
    const SSPPoint* p = profile.Points.data();
    const int count = profile.Count;
    int k = interval;
    if (!(k >= 1 && k < count && p[k - 1].Depth <= d && d < p[k].Depth)) {
        // The first point deeper than d, in 0..count.
        int low = 0;
        int high = count;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (d < p[middle].Depth) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        if (low < 1 || low >= count) {
            return SpeedOutsideIntervals(profile, d);
        }
        k = low;
        interval = k;
    }
    return SpeedInInterval(p, k, smooth, d);
}

// Selection sort by ascending depth on whole points. Not stable: the order of
// equal-depth points, which decides the speed from their depth on, follows
// exactly this procedure.
void SortProfile(SoundSpeedProfile& profile);

} // namespace varnok

#pragma once

#include "platform/status.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace varnok {

// A point of the floor: its depth (m) at a range (m) from the source.
struct BathymetryPoint {
    double Range = 0;
    double Depth = 0;
};

// The unit normal of the floor in (range, depth), pointing down into the
// floor, away from the water.
struct FloorNormal {
    double Range = 0;
    double Depth = 1;
};

// More points than any survey line a run could use; a longer list is not a
// floor of ours.
inline constexpr std::size_t kMostBathymetryPoints = 100000;

// What is wrong with a point that follows previous (none for the first).
enum class BathymetryPointProblem {
    None,
    RangeNotFinite,
    RangeNotIncreasing,
    DepthNotFinite,
    DepthBelowZero,
};

BathymetryPointProblem ProblemOfPoint(const BathymetryPoint& point, const BathymetryPoint* previous);

// Whether points make a floor: 1 to kMostBathymetryPoints of them, at
// strictly increasing, finite ranges and finite depths of 0 or more. The
// message names the first point that does not (from 1).
[[nodiscard]] Status CheckBathymetryPoints(const std::vector<BathymetryPoint>& points);

// The depth of the floor along the range: straight lines between points, and
// beyond the first and the last point their depth. Without points the floor
// is flat, and a bathymetry made by default has no floor at all (an infinite
// depth), as the water had before floors.
//
// A range lies in one of the intervals 0 to n of n points: interval k, for k
// from 1 to n - 1, holds the ranges from point k - 1 up to (not including)
// point k; interval 0 those before the first point and interval n those from
// the last one on. So a range at a point belongs to the segment on its right.
// The lookups that take an interval keep it between calls, as a ray does
// that moves mostly forward (start it at 0); they give what the plain
// lookups give.
class Bathymetry {
public:
    Bathymetry() = default;
    // A flat floor; depth finite and 0 or more.
    explicit Bathymetry(double flatDepth);

    // Replaces the floor by the points; an error, and the floor unchanged,
    // for points that CheckBathymetryPoints refuses.
    [[nodiscard]] Status SetPoints(std::vector<BathymetryPoint> points);

    const std::vector<BathymetryPoint>& Points() const { return points_; }
    bool IsFlat() const { return points_.empty(); }
    bool HasFloor() const { return !IsFlat() || std::isfinite(flatDepth_); }

    int IntervalAt(double range) const;
    int IntervalAt(double range, int& interval) const;

    double DepthAt(double range) const { return DepthInInterval(IntervalAt(range), range); }
    double DepthAt(double range, int& interval) const { return DepthInInterval(IntervalAt(range, interval), range); }
    // The slope of the floor, the depth gained per metre of range.
    double SlopeAt(double range) const { return SlopeOfInterval(IntervalAt(range)); }
    double SlopeAt(double range, int& interval) const { return SlopeOfInterval(IntervalAt(range, interval)); }
    FloorNormal NormalAt(double range) const { return NormalOfSlope(SlopeAt(range)); }
    FloorNormal NormalAt(double range, int& interval) const { return NormalOfSlope(SlopeAt(range, interval)); }
    // No part of the floor within reach metres of range (in range) is
    // shallower than this.
    double ShallowestNear(double range, double reach, int& interval) const { return DepthAt(range, interval) - steepestSlope_ * reach; }

private:
    int Count() const { return static_cast<int>(points_.size()); }
    bool Holds(int interval, double range) const;
    int SearchInterval(double range) const;
    double DepthInInterval(int interval, double range) const;
    double SlopeOfInterval(int interval) const;
    static FloorNormal NormalOfSlope(double slope);

    std::vector<BathymetryPoint> points_;
    double flatDepth_ = std::numeric_limits<double>::infinity();
    // The largest |slope| of the segments between points.
    double steepestSlope_ = 0;
};

inline int Bathymetry::IntervalAt(double range) const
{
    return IsFlat() ? 0 : SearchInterval(range);
}

inline int Bathymetry::IntervalAt(double range, int& interval) const
{
    // A step forward stays in its interval or moves on to the next one;
    // only a longer jump searches.
    if (!Holds(interval, range)) {
        if (Holds(interval + 1, range)) {
            ++interval;
        } else if (Holds(interval - 1, range)) {
            --interval;
        } else {
            interval = IntervalAt(range);
        }
    }
    return interval;
}

inline bool Bathymetry::Holds(int interval, double range) const
{
    const int count = Count();
    if (interval < 0 || interval > count) {
        return false;
    }
    const BathymetryPoint* p = points_.data();
    const bool afterStart = interval == 0 || p[interval - 1].Range <= range;
    const bool beforeEnd = interval == count || range < p[interval].Range;
    return afterStart && beforeEnd;
}

inline double Bathymetry::DepthInInterval(int interval, double range) const
{
    const int count = Count();
    if (count == 0) {
        return flatDepth_;
    }
    const BathymetryPoint* p = points_.data();
    if (interval <= 0) {
        return p[0].Depth;
    }
    if (interval >= count) {
        return p[count - 1].Depth;
    }
    const BathymetryPoint& left = p[interval - 1];
    const BathymetryPoint& right = p[interval];
    return left.Depth + (right.Depth - left.Depth) * ((range - left.Range) / (right.Range - left.Range));
}

inline double Bathymetry::SlopeOfInterval(int interval) const
{
    if (interval <= 0 || interval >= Count()) {
        return 0;
    }
    const BathymetryPoint& left = points_[static_cast<std::size_t>(interval - 1)];
    const BathymetryPoint& right = points_[static_cast<std::size_t>(interval)];
    return (right.Depth - left.Depth) / (right.Range - left.Range);
}

inline FloorNormal Bathymetry::NormalOfSlope(double slope)
{
    // The floor's tangent is (1, slope); its normal (−slope, 1) points to
    // greater depth.
    const double length = std::hypot(slope, 1.0);
    return {-slope / length, 1 / length};
}

} // namespace varnok

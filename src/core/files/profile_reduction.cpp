/*
 * Thins a profile by starting from its two end points and repeatedly adding the point that lies
 * farthest from the chord of its stretch. A priority queue holds the stretches between
 * neighbouring kept points, so each round splits the one that fits worst, until the count is
 * reached or nothing departs from its chord. Distances are compared in scaled units, while the
 * error reported at the end is measured afterwards on the unscaled speeds.
 */
#include "files/profile_reduction.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace varnok {

namespace {

// A stretch between two kept points, given by their indexes, with the inner point farthest from
// its chord. Farthest equals First while Distance is 0, so such a stretch must not be split.
struct Segment {
    std::size_t First = 0;
    std::size_t Last = 0;
    std::size_t Farthest = 0;
    double Distance = 0;

    bool operator<(const Segment& other) const
    {
        // Equal distances split the shallower segment first, so the result
        // does not depend on the queue's order.
        if (Distance != other.Distance) {
            return Distance < other.Distance;
        }
        return First > other.First;
    }
};

class Simplifier {
public:
    // Keeps a reference, so points must outlive this object. The first and last depths must
    // differ, or the depth scale divides by zero.
    Simplifier(const std::vector<ProfilePoint>& points)
        : points_(points)
    {
        double lowest = points.front().Speed;
        double highest = lowest;
        for (const ProfilePoint& point : points) {
            lowest = std::min(lowest, point.Speed);
            highest = std::max(highest, point.Speed);
        }
        depthScale_ = 1 / (points.back().Depth - points.front().Depth);
        // A constant speed has no span to divide by; with a scale of 1 every distance then comes
        // out 0.
        speedScale_ = highest > lowest ? 1 / (highest - lowest) : 1;
    }

    // Takes the perpendicular distance as cross product over chord length. For depth and speed (0,
    // 1500), (50, 1480), (100, 1500) the scales are 1/100 and 1/20, the chord is (1, 0), the
    // middle point lies at (0.5, -1) from the start, and its distance is 1.
    Segment Measure(std::size_t first, std::size_t last) const
    {
        Segment segment{first, last, first, 0};
        const double x0 = points_[first].Depth * depthScale_;
        const double y0 = points_[first].Speed * speedScale_;
        const double dx = points_[last].Depth * depthScale_ - x0;
        const double dy = points_[last].Speed * speedScale_ - y0;
        const double length = std::hypot(dx, dy);
        for (std::size_t i = first + 1; i < last; ++i) {
            const double px = points_[i].Depth * depthScale_ - x0;
            const double py = points_[i].Speed * speedScale_ - y0;
            const double distance = std::abs(dx * py - dy * px) / length;
            // The strict comparison keeps the shallowest of equally distant points, and leaves
            // neighbours with no point between them at distance 0.
            if (distance > segment.Distance) {
                segment.Distance = distance;
                segment.Farthest = i;
            }
        }
        return segment;
    }

private:
    const std::vector<ProfilePoint>& points_;
    double depthScale_ = 1;
    double speedScale_ = 1;
};

} // namespace

ReducedProfile ReduceProfilePoints(const std::vector<ProfilePoint>& points, std::size_t maxCount)
{
    ReducedProfile result;
    // A maxCount of 0 or 1 counts as 2, as both ends are always kept.
    if (points.size() <= std::max<std::size_t>(maxCount, 2)) {
        result.Points = points;
        return result;
    }
    const Simplifier simplifier(points);
    std::vector<bool> kept(points.size(), false);
    kept.front() = true;
    kept.back() = true;
    std::size_t keptCount = 2;
    std::priority_queue<Segment> segments;
    segments.push(simplifier.Measure(0, points.size() - 1));
    while (keptCount < maxCount && !segments.empty()) {
        const Segment widest = segments.top();
        segments.pop();
        // The top has the largest distance, so all the other stretches lie on their chords too;
        // the result may then hold fewer than maxCount points.
        if (widest.Distance <= 0) {
            break;
        }
        kept[widest.Farthest] = true;
        ++keptCount;
        segments.push(simplifier.Measure(widest.First, widest.Farthest));
        segments.push(simplifier.Measure(widest.Farthest, widest.Last));
    }
    std::size_t previous = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!kept[i]) {
            continue;
        }
        result.Points.push_back(points[i]);
        const ProfilePoint& a = points[previous];
        const ProfilePoint& b = points[i];
        // Strictly increasing depths keep the divisor above 0. If only the ends of the example at
        // Measure are kept, the middle point has f = 0.5, line = 1500 and an error of 20 m/s.
        for (std::size_t j = previous + 1; j < i; ++j) {
            const double f = (points[j].Depth - a.Depth) / (b.Depth - a.Depth);
            const double line = a.Speed + (b.Speed - a.Speed) * f;
            result.LargestSpeedError = std::max(result.LargestSpeedError, std::abs(points[j].Speed - line));
        }
        previous = i;
    }
    return result;
}

} // namespace varnok

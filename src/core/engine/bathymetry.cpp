/*
 * Checks the points of a sea floor, and finds which interval between them holds a range. SetPoints
 * takes over a list only after CheckBathymetryPoints has passed it, and that check applies
 * ProblemOfPoint to each point and its predecessor. The interval search and the slope division
 * rely on the strictly increasing ranges this ensures.
 */
#include "engine/bathymetry.h"

#include "platform/shortest_number.h"

#include <algorithm>
#include <string>
#include <utility>

namespace varnok {

namespace {

std::string PointText(const std::vector<BathymetryPoint>& points, std::size_t index)
{
    const BathymetryPoint& point = points[index];
    return "point " + std::to_string(index + 1) + " (range " + ShortestNumberText(point.Range) + " m, depth " + ShortestNumberText(point.Depth) + " m)";
}

std::string ProblemText(BathymetryPointProblem problem, const std::vector<BathymetryPoint>& points, std::size_t index)
{
    switch (problem) {
    case BathymetryPointProblem::None:
        break;
    case BathymetryPointProblem::RangeNotFinite:
        return "its range is not a finite number";
    case BathymetryPointProblem::RangeNotIncreasing:
        // Reading the point before is in bounds: the check passes no predecessor for the first
        // point, so this problem cannot arise at index 0.
        return "its range is not greater than that of the point before, " + ShortestNumberText(points[index - 1].Range) + " m; the ranges must increase";
    case BathymetryPointProblem::DepthNotFinite:
        return "its depth is not a finite number";
    case BathymetryPointProblem::DepthBelowZero:
        return "its depth is above the surface; a floor lies at 0 m or deeper";
    }
    return {};
}

} // namespace

BathymetryPointProblem ProblemOfPoint(const BathymetryPoint& point, const BathymetryPoint* previous)
{
    if (!std::isfinite(point.Range)) {
        return BathymetryPointProblem::RangeNotFinite;
    }
    // Negated so that a NaN range in previous is refused too; equal ranges also fail, as they
    // would make a slope divide by zero.
    if (previous && !(point.Range > previous->Range)) {
        return BathymetryPointProblem::RangeNotIncreasing;
    }
    if (!std::isfinite(point.Depth)) {
        return BathymetryPointProblem::DepthNotFinite;
    }
    if (point.Depth < 0) {
        return BathymetryPointProblem::DepthBelowZero;
    }
    return BathymetryPointProblem::None;
}

Status CheckBathymetryPoints(const std::vector<BathymetryPoint>& points)
{
    if (points.empty()) {
        return Status::Error("The bathymetry has no points; it needs at least one.");
    }
    if (points.size() > kMostBathymetryPoints) {
        return Status::Error("The bathymetry has " + std::to_string(points.size()) + " points, more than the " + std::to_string(kMostBathymetryPoints) + " it may hold.");
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const BathymetryPointProblem problem = ProblemOfPoint(points[i], i > 0 ? &points[i - 1] : nullptr);
        if (problem != BathymetryPointProblem::None) {
            return Status::Error("The bathymetry's " + PointText(points, i) + " cannot be used: " + ProblemText(problem, points, i) + ".");
        }
    }
    return Status::Ok();
}

Bathymetry::Bathymetry(double flatDepth)
    : flatDepth_(flatDepth)
{
}

// Checking comes before the move, so refused points leave both the floor and its steepest slope
// untouched.
Status Bathymetry::SetPoints(std::vector<BathymetryPoint> points)
{
    Status checked = CheckBathymetryPoints(points);
    if (checked) {
        points_ = std::move(points);
        // ShallowestNear relies on this bound, so it is rebuilt with the points. Points (0, 100),
        // (1000, 150) and (2000, 50) give slopes 0.05 and -0.1, hence 0.1; a single point leaves
        // 0.
        steepestSlope_ = 0;
        for (std::size_t i = 1; i < points_.size(); ++i) {
            steepestSlope_ = std::max(steepestSlope_, std::abs(SlopeOfInterval(static_cast<int>(i))));
        }
    }
    return checked;
}

int Bathymetry::SearchInterval(double range) const
{
    // The first point beyond the range is the end of its interval.
    const auto beyond = std::upper_bound(points_.begin(), points_.end(), range, [](double r, const BathymetryPoint& point) { return r < point.Range; });
    // The index of that point is the interval's number. With points at 0, 1000 and 2000 m, a range
    // of -5 gives 0, 1000 gives 2 and 2500 gives 3, the count.
    return static_cast<int>(beyond - points_.begin());
}

} // namespace varnok

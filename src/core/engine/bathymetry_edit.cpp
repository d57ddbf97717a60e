/*
 * Edits a floor's list of points, each edit either taking effect whole or leaving the list alone.
 * Adding and changing both end in InsertAtRange, which tests the point by itself, then the room,
 * then its neighbours and finally the complete list. A change is a removal and an insertion on a
 * copy, which is how a new range moves a point. The insertion relies on the list being in order of
 * range already.
 */
#include "engine/bathymetry_edit.h"

#include "platform/shortest_number.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace varnok {

namespace {

std::string PointText(const BathymetryPoint& point)
{
    return "range " + ShortestNumberText(point.Range) + " m, depth " + ShortestNumberText(point.Depth) + " m";
}

// Why the point can be no point of a floor, whatever the others are; empty
// when it can be one.
std::string ProblemOfPointAlone(const BathymetryPoint& point)
{
    // Order is not judged here: RangeNotIncreasing counts as no problem, as InsertAtRange settles
    // the place itself.
    switch (ProblemOfPoint(point, nullptr)) {
    case BathymetryPointProblem::RangeNotFinite:
        return "its range is not a finite number";
    case BathymetryPointProblem::DepthNotFinite:
        return "its depth is not a finite number";
    case BathymetryPointProblem::DepthBelowZero:
        return "its depth is above the surface; a floor lies at 0 m or deeper";
    case BathymetryPointProblem::None:
    case BathymetryPointProblem::RangeNotIncreasing:
        break;
    }
    return {};
}

// Puts point into others at its range, or says why it cannot go there;
// refusal begins the message. others stay as they were when refused.
Status InsertAtRange(std::vector<BathymetryPoint>& others, const BathymetryPoint& point, const std::string& refusal)
{
    // Must come before the search: a NaN range compares false with everything, so it would land at
    // the front and pass the test for an equal range.
    if (const std::string problem = ProblemOfPointAlone(point); !problem.empty()) {
        return Status::Error(refusal + ": " + problem + ".");
    }
    if (others.size() >= kMostBathymetryPoints) {
        return Status::Error(refusal + ": the bathymetry holds the " + std::to_string(kMostBathymetryPoints) + " points it may hold already.");
    }
    // The first point not nearer than the new one: among 0, 100 and 200, a range of 150 gives
    // index 2, while 100 gives index 1 and is refused as equal.
    const auto at = std::lower_bound(others.begin(), others.end(), point.Range, [](const BathymetryPoint& other, double range) { return other.Range < range; });
    if (at != others.end() && at->Range == point.Range) {
        return Status::Error(refusal + ": another point lies at that range, and the ranges of a floor must increase from point to point.");
    }
    std::vector<BathymetryPoint> edited = others;
    // The iterator belongs to others, so only its offset can be used in the copy.
    edited.insert(edited.begin() + (at - others.begin()), point);
    // Points that made a floor before make one now; should they not have,
    // the check says which one fails.
    if (Status checked = CheckBathymetryPoints(edited); !checked) {
        // This message goes out as the check wrote it, without refusal in front.
        return checked;
    }
    others = std::move(edited);
    return Status::Ok();
}

bool Holds(const std::vector<BathymetryPoint>& points, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < points.size();
}

} // namespace

Status AddBathymetryPoint(std::vector<BathymetryPoint>& points, const BathymetryPoint& point)
{
    return InsertAtRange(points, point, "The point at " + PointText(point) + " was not added");
}

bool RemoveBathymetryPoint(std::vector<BathymetryPoint>& points, int index)
{
    if (!Holds(points, index)) {
        return false;
    }
    points.erase(points.begin() + index);
    return true;
}

Status ChangeBathymetryPoint(std::vector<BathymetryPoint>& points, int index, const BathymetryPointChange& change)
{
    if (!Holds(points, index)) {
        return Status::Error("The bathymetry has no point " + std::to_string(index + 1) + " to change.");
    }
    // A reference into points, good until points is replaced at the end; the erase below touches
    // only the copy.
    const BathymetryPoint& old = points[static_cast<std::size_t>(index)];
    const BathymetryPoint changed{change.Range.value_or(old.Range), change.Depth.value_or(old.Depth)};
    std::vector<BathymetryPoint> others = points;
    // With the old point out first, a change of depth alone does not clash with its own range, and
    // a list at the limit has room for the changed point.
    others.erase(others.begin() + index);
    const std::string refusal = "Point " + std::to_string(index + 1) + " (" + PointText(old) + ") was not changed to " + PointText(changed);
    if (Status inserted = InsertAtRange(others, changed, refusal); !inserted) {
        return inserted;
    }
    points = std::move(others);
    return Status::Ok();
}

std::optional<int> BathymetryPointAtRange(const std::vector<BathymetryPoint>& points, double range)
{
    // Exact equality suffices for a point just edited, as its range is stored unrounded.
    const auto at = std::find_if(points.begin(), points.end(), [range](const BathymetryPoint& point) { return point.Range == range; });
    if (at == points.end()) {
        return std::nullopt;
    }
    return static_cast<int>(at - points.begin());
}

} // namespace varnok

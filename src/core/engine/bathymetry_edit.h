#pragma once

#include "engine/bathymetry.h"
#include "platform/status.h"

#include <optional>
#include <vector>

namespace varnok {

// New coordinates for one point of the floor: a coordinate left empty keeps
// the point's.
struct BathymetryPointChange {
    std::optional<double> Range;
    std::optional<double> Depth;
};

// The bathymetry editor's point edits, by index from 0. The points stay in
// the order of their ranges, so a point goes where its range puts it, and an
// edit is made only when the points after it still make a floor
// (CheckBathymetryPoints): one that would not is refused with a message that
// says why, and the points stay as they were. No points at all is a floor
// too, the flat one at Bottom depth.

// Adds the point at its range; refused for a range or depth that is not a
// finite number, a depth above the surface, a range that another point has
// and a bathymetry that holds kMostBathymetryPoints already.
[[nodiscard]] Status AddBathymetryPoint(std::vector<BathymetryPoint>& points, const BathymetryPoint& point);

// Takes the point out; false when there is no point at index. What is left
// is always a floor: fewer points at increasing ranges, or none.
[[nodiscard]] bool RemoveBathymetryPoint(std::vector<BathymetryPoint>& points, int index);

// Writes the change into the point, which moves to where its new range puts
// it; refused as an added point would be, and when there is no point at
// index (it may have been removed since it was picked).
[[nodiscard]] Status ChangeBathymetryPoint(std::vector<BathymetryPoint>& points, int index, const BathymetryPointChange& change);

// The index of the point at exactly this range, which the editor picks after
// an edit; nothing when no point is there (a NaN range matches none).
std::optional<int> BathymetryPointAtRange(const std::vector<BathymetryPoint>& points, double range);

} // namespace varnok

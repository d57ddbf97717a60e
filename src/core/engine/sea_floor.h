#pragma once

#include "engine/bathymetry.h"
#include "engine/bottom_reflection.h"
#include "field/step_fold.h"
#include "params/engine_settings.h"

#include <vector>

namespace varnok {

// The floor of a run: its depth along the range and the half-space below
// it. A floor made by default is none, the sea of a run without a floor.
struct SeaFloor {
    Bathymetry Shape;
    FluidHalfSpace Bottom;

    bool Exists() const { return Shape.HasFloor(); }

    // The depth at which a ray below the floor finds the speed it travels
    // with: its mirror image about the floor's local line, so that it goes
    // on as the reflected ray will until the beam reflects.
    [[gnu::always_inline]] double MirroredDepth(double range, double depth, int& interval) const
    {
        const double floorDepth = Shape.DepthAt(range, interval);
        if (!(depth > floorDepth)) {
            return depth;
        }
        const FloorNormal normal = Shape.NormalAt(range, interval);
        return depth - 2 * (depth - floorDepth) * normal.Depth * normal.Depth;
    }

    // The floor near a step, as the straight line through its depth at range
    // with its slope there.
    FoldLine LineAt(double range, int& interval) const { return {range, Shape.DepthAt(range, interval), Shape.SlopeAt(range, interval)}; }
};

// The floor of the settings (Bottom depth, the half-space) and of the
// bathymetry points, which when given replace the flat depth: none when
// both are absent (Bottom depth 0, no points).
SeaFloor FloorOfSettings(const EngineSettings& settings, const std::vector<BathymetryPoint>& points);

} // namespace varnok

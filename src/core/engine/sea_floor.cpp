#include "engine/sea_floor.h"

namespace varnok {

SeaFloor FloorOfSettings(const EngineSettings& settings, const std::vector<BathymetryPoint>& points)
{
    SeaFloor floor;
    floor.Bottom = FluidHalfSpace{settings.BottomSpeed, settings.BottomDensity, settings.BottomAttenuation};
    if (!points.empty()) {
        // Points that reach the run were checked when they were read.
        if (floor.Shape.SetPoints(points)) {
            return floor;
        }
    }
    if (settings.BottomDepth > 0 && std::isfinite(settings.BottomDepth)) {
        floor.Shape = Bathymetry(settings.BottomDepth);
    }
    return floor;
}

} // namespace varnok

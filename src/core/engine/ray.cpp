/*
 * Sets a ray's starting state at the source, its velocity being the sound speed there split by
 * angle.
 */
#include "engine/ray.h"

namespace varnok {

void InitRay(RayContext& context, RayState& ray, double angle)
{
    const EngineSettings& s = context.Settings;
    ray.Range = 0;
    ray.Depth = s.SourceDepth;
    ray.PrevRange = 0;
    ray.PrevDepth = s.SourceDepth;
    ray.PathLength = 1.0;
    ray.TravelTime = 0;
    ray.Energy = (s.DeltaAngle * 100) / s.PhaseCount;
    // A speed of 1500 at angle 0 gives 1500 here and 0 below.
    ray.VelRange = std::cos(angle) * context.SpeedAt(s.SourceDepth);
    ray.VelDepth = std::sin(angle) * context.SpeedAt(s.SourceDepth);
}

} // namespace varnok

#pragma once

#include "engine/profile.h"
#include "field/beam_step.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"
#include "platform/rounding.h"

#include <cmath>
#include <cstdint>

namespace varnok {

// One ray in the range-depth plane; changed in place by the operations below.
struct RayState {
    double Range = 0;
    double Depth = 0;
    double PrevRange = 0;
    double PrevDepth = 0;
    double VelRange = 0;
    double VelDepth = 0;
    double PathLength = 0;
    double Energy = 0;
    double TravelTime = 0;
    // Cycles the reflections added to the phase of the travel time: half a
    // cycle at a pressure-release surface, the phase of the reflection
    // coefficient at the floor.
    double Phase = 0;
};

// What the ray operations read: the settings, the profile and the engine's
// gradient step (metres), which StepRay sets to 1 at every call.
// What NoteProfile notes of the profile, whenever it may have changed, lets
// the ray step find its intervals without a scan: whether the depths
// ascend, and whether there is only one speed (fewer than two points).
struct RayContext {
    const EngineSettings& Settings;
    const SoundSpeedProfile& Profile;
    double GradientStep = 1.0;
    bool ProfileAscending = false;
    bool ProfileConstant = false;

    void NoteProfile()
    {
        ProfileAscending = IsAscending(Profile);
        ProfileConstant = Profile.Count < 2;
    }
    double SpeedAt(double depth) const { return SoundSpeedAt(Profile, Settings.SmoothsProfile(), depth); }
    // The same speed; interval carries the interval from one lookup to the
    // next.
    [[gnu::always_inline]] double SpeedAt(double depth, int& interval) const
    {
        if (ProfileConstant) {
            return SpeedOutsideIntervals(Profile, 0);
        }
        if (ProfileAscending) {
            return SoundSpeedAtAscending(Profile, Settings.SmoothsProfile(), depth, interval);
        }
        return SoundSpeedAt(Profile, Settings.SmoothsProfile(), depth);
    }
};

// Launches a ray from the source at angle (radians from the horizontal,
// positive downward).
void InitRay(RayContext& context, RayState& ray, double angle);

// Sub-steps of one display step: floor(display step in metres over the
// simulation step, plus one), as the ray step evaluates it.
inline std::int32_t SubStepCount(const EngineSettings& s)
{
    return WholeToInt32(std::floor((s.DisplayStep / s.DistanceScale / kNominalSoundSpeed) / (s.SimulationStep / kNominalSoundSpeed) + 1));
}

// Advances the ray by one display step, bending it with the vertical speed
// gradient. The order of every float operation is part of the picture.
inline void StepRay(RayContext& context, RayState& ray)
{
    const EngineSettings& s = context.Settings;
    ray.PrevRange = ray.Range;
    ray.PrevDepth = ray.Depth;
    context.GradientStep = 1.0;
    const std::int32_t n = SubStepCount(s);
    if (n < 1) {
        return;
    }
    const double h = s.DisplayStep / s.DistanceScale / kNominalSoundSpeed / n;
    const double gradientStep = context.GradientStep;
    int interval = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        ray.TravelTime += h;
        const double l = std::sqrt(ray.VelRange * ray.VelRange + ray.VelDepth * ray.VelDepth);
        const double uRange = ray.VelRange / l;
        const double uDepth = ray.VelDepth / l;
        const double c0 = context.SpeedAt(ray.Depth, interval);
        const double c1 = context.SpeedAt(ray.Depth + gradientStep * (-uRange), interval);
        const double g = (c0 - c1) / gradientStep;
        const double vRange = ray.VelRange + c0 * uDepth * g * h;
        const double vDepth = ray.VelDepth + c0 * (-uRange) * g * h;
        const double bentLength = std::sqrt(vRange * vRange + vDepth * vDepth);
        ray.VelRange = c0 * vRange / bentLength;
        ray.VelDepth = c0 * vDepth / bentLength;
        ray.Range += h * ray.VelRange;
        ray.Depth += h * ray.VelDepth;
        ray.PathLength += h * bentLength;
    }
}

using RayPair = double __attribute__((vector_size(16)));

inline RayPair SquareRoots(RayPair value)
{
#if defined(__SSE2__)
    return __builtin_ia32_sqrtpd(value);
#else
    return RayPair{std::sqrt(value[0]), std::sqrt(value[1])};
#endif
}

// StepRay on the two rays of a beam at once: each ray's operations are the
// same as StepRay's, in the same order, two at a time in a 2-wide vector
// (whose square root and division are as exact as one at a time). The speed
// of the first ray at (range, depth) is looked up at firstDepth(range,
// depth), the second's at secondDepth(range, depth): the depth itself, or
// below a floor its mirror image.
template <class FirstDepth, class SecondDepth>
[[gnu::always_inline]] inline void StepRayPairWith(RayContext& context, RayState& first, RayState& second, FirstDepth firstDepth, SecondDepth secondDepth)
{
    using Pair = RayPair;
    const EngineSettings& s = context.Settings;
    first.PrevRange = first.Range;
    first.PrevDepth = first.Depth;
    second.PrevRange = second.Range;
    second.PrevDepth = second.Depth;
    context.GradientStep = 1.0;
    const std::int32_t n = SubStepCount(s);
    if (n < 1) {
        return;
    }
    const double h = s.DisplayStep / s.DistanceScale / kNominalSoundSpeed / n;
    const double gradientStep = context.GradientStep;
    const Pair hh = {h, h};
    const Pair steps = {gradientStep, gradientStep};
    Pair travelTime = {first.TravelTime, second.TravelTime};
    Pair velRange = {first.VelRange, second.VelRange};
    Pair velDepth = {first.VelDepth, second.VelDepth};
    Pair range = {first.Range, second.Range};
    Pair depth = {first.Depth, second.Depth};
    Pair pathLength = {first.PathLength, second.PathLength};
    int firstInterval = 0;
    int secondInterval = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        travelTime += hh;
        const Pair l = SquareRoots(velRange * velRange + velDepth * velDepth);
        const Pair uRange = velRange / l;
        const Pair uDepth = velDepth / l;
        const Pair c0 = {context.SpeedAt(firstDepth(range[0], depth[0]), firstInterval), context.SpeedAt(secondDepth(range[1], depth[1]), secondInterval)};
        const Pair normalDepth = depth + steps * (-uRange);
        const Pair c1 = {context.SpeedAt(firstDepth(range[0], normalDepth[0]), firstInterval), context.SpeedAt(secondDepth(range[1], normalDepth[1]), secondInterval)};
        const Pair g = (c0 - c1) / steps;
        const Pair vRange = velRange + c0 * uDepth * g * hh;
        const Pair vDepth = velDepth + c0 * (-uRange) * g * hh;
        const Pair bentLength = SquareRoots(vRange * vRange + vDepth * vDepth);
        velRange = c0 * vRange / bentLength;
        velDepth = c0 * vDepth / bentLength;
        range += hh * velRange;
        depth += hh * velDepth;
        pathLength += hh * bentLength;
    }
    first.TravelTime = travelTime[0];
    second.TravelTime = travelTime[1];
    first.VelRange = velRange[0];
    second.VelRange = velRange[1];
    first.VelDepth = velDepth[0];
    second.VelDepth = velDepth[1];
    first.Range = range[0];
    second.Range = range[1];
    first.Depth = depth[0];
    second.Depth = depth[1];
    first.PathLength = pathLength[0];
    second.PathLength = pathLength[1];
}

// The rays of a sea without a floor: the speed at each ray's own depth.
[[gnu::always_inline]] inline void StepRayPair(RayContext& context, RayState& first, RayState& second)
{
    const auto ownDepth = [](double, double depth) { return depth; };
    StepRayPairWith(context, first, second, ownDepth, ownDepth);
}

// Mirrors the ray at the surface; true when the beam may go on (surface
// bounce not 0).
inline bool ReflectAtSurface(const EngineSettings& settings, RayState& ray)
{
    ray.Depth = -ray.Depth;
    ray.VelDepth = -ray.VelDepth;
    return settings.ReflectsAtSurface();
}

inline BeamPoint PositionOf(const RayState& ray)
{
    return {ray.Range, ray.Depth};
}

// The quadrilateral the beam between two rays swept in their last step.
inline BeamStep StepOf(const RayState& first, const RayState& second)
{
    return {{first.PrevRange, first.PrevDepth}, {first.Range, first.Depth}, {second.Range, second.Depth}, {second.PrevRange, second.PrevDepth}};
}

} // namespace varnok

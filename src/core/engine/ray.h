#pragma once

#include "engine/profile.h"
#include "field/beam_step.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"
#include "platform/rounding.h"

#include <array>
#include <cmath>
#include <cstddef>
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
    // The profile interval of the ray's last speed lookup, where the next
    // lookup looks first; any value gives the same speeds.
    int ProfileInterval = 0;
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

// The two rays of a beam in the 2-wide vectors of a step, first ray in
// lane 0; each ray keeps the profile interval of its last lookup.
struct RayPairLanes {
    RayPair TravelTime;
    RayPair VelRange;
    RayPair VelDepth;
    RayPair Range;
    RayPair Depth;
    RayPair PathLength;
    int FirstInterval = 0;
    int SecondInterval = 0;
};

// Takes the rays into lanes, noting where the step starts.
inline RayPairLanes StartPairStep(RayState& first, RayState& second)
{
    first.PrevRange = first.Range;
    first.PrevDepth = first.Depth;
    second.PrevRange = second.Range;
    second.PrevDepth = second.Depth;
    RayPairLanes lanes;
    lanes.TravelTime = RayPair{first.TravelTime, second.TravelTime};
    lanes.VelRange = RayPair{first.VelRange, second.VelRange};
    lanes.VelDepth = RayPair{first.VelDepth, second.VelDepth};
    lanes.Range = RayPair{first.Range, second.Range};
    lanes.Depth = RayPair{first.Depth, second.Depth};
    lanes.PathLength = RayPair{first.PathLength, second.PathLength};
    lanes.FirstInterval = first.ProfileInterval;
    lanes.SecondInterval = second.ProfileInterval;
    return lanes;
}

inline void EndPairStep(const RayPairLanes& lanes, RayState& first, RayState& second)
{
    first.TravelTime = lanes.TravelTime[0];
    second.TravelTime = lanes.TravelTime[1];
    first.VelRange = lanes.VelRange[0];
    second.VelRange = lanes.VelRange[1];
    first.VelDepth = lanes.VelDepth[0];
    second.VelDepth = lanes.VelDepth[1];
    first.Range = lanes.Range[0];
    second.Range = lanes.Range[1];
    first.Depth = lanes.Depth[0];
    second.Depth = lanes.Depth[1];
    first.PathLength = lanes.PathLength[0];
    second.PathLength = lanes.PathLength[1];
    first.ProfileInterval = lanes.FirstInterval;
    second.ProfileInterval = lanes.SecondInterval;
}

// The speed of the context's profile at a depth, the interval carried
// from one lookup to the next.
struct ProfileSpeed {
    const RayContext& Context;
    [[gnu::always_inline]] double operator()(double depth, int& interval) const { return Context.SpeedAt(depth, interval); }
};

// The same speed of an ascending profile of two or more points, without
// the smooth curve: what ProfileSpeed gives for it.
struct AscendingLinearSpeed {
    const SoundSpeedProfile& Profile;
    [[gnu::always_inline]] double operator()(double depth, int& interval) const { return SoundSpeedAtAscending(Profile, false, depth, interval); }
};

// One sub-step of StepRay on both lanes: each ray's operations are the same
// as StepRay's, in the same order, two at a time (a 2-wide square root and
// division are as exact as one at a time). The speed of the first ray at
// (range, depth) is looked up at firstDepth(range, depth), the second's at
// secondDepth(range, depth): the depth itself, or below a floor its mirror
// image.
template <class SpeedOf, class FirstDepth, class SecondDepth>
[[gnu::always_inline]] inline void SubStepPair(SpeedOf speedOf, RayPairLanes& p, RayPair h, RayPair gradientStep, FirstDepth& firstDepth, SecondDepth& secondDepth)
{
    using Pair = RayPair;
    p.TravelTime += h;
    const Pair l = SquareRoots(p.VelRange * p.VelRange + p.VelDepth * p.VelDepth);
    const Pair uRange = p.VelRange / l;
    const Pair uDepth = p.VelDepth / l;
    const Pair c0 = {speedOf(firstDepth(p.Range[0], p.Depth[0]), p.FirstInterval), speedOf(secondDepth(p.Range[1], p.Depth[1]), p.SecondInterval)};
    const Pair normalDepth = p.Depth + gradientStep * (-uRange);
    const Pair c1 = {speedOf(firstDepth(p.Range[0], normalDepth[0]), p.FirstInterval), speedOf(secondDepth(p.Range[1], normalDepth[1]), p.SecondInterval)};
    const Pair g = (c0 - c1) / gradientStep;
    const Pair vRange = p.VelRange + c0 * uDepth * g * h;
    const Pair vDepth = p.VelDepth + c0 * (-uRange) * g * h;
    const Pair bentLength = SquareRoots(vRange * vRange + vDepth * vDepth);
    p.VelRange = c0 * vRange / bentLength;
    p.VelDepth = c0 * vDepth / bentLength;
    p.Range += h * p.VelRange;
    p.Depth += h * p.VelDepth;
    p.PathLength += h * bentLength;
}

// The speed at a ray's own depth, as in a sea without a floor.
struct OwnDepth {
    double operator()(double, double depth) const { return depth; }
};

// StepRay on the two rays of each of several beams at once, their
// sub-steps interleaved: the beams' chains of square roots and divisions
// overlap, and each ray's operations are still StepRay's in StepRay's
// order. rays holds each beam's first and second ray in turn, depths the
// lookup of each ray's speed (SubStepPair).
template <std::size_t Beams, class SpeedDepth>
[[gnu::always_inline]] inline void StepRayPairsWith(RayContext& context, const std::array<RayState*, 2 * Beams>& rays, std::array<SpeedDepth, 2 * Beams>& depths)
{
    const EngineSettings& s = context.Settings;
    std::array<RayPairLanes, Beams> lanes;
    for (std::size_t b = 0; b < Beams; ++b) {
        lanes[b] = StartPairStep(*rays[2 * b], *rays[2 * b + 1]);
    }
    context.GradientStep = 1.0;
    const std::int32_t n = SubStepCount(s);
    if (n < 1) {
        return;
    }
    const double h = s.DisplayStep / s.DistanceScale / kNominalSoundSpeed / n;
    const RayPair hh = {h, h};
    const RayPair steps = {context.GradientStep, context.GradientStep};
    const auto subSteps = [&](auto speedOf) __attribute__((always_inline))
    {
        for (std::int32_t i = 0; i < n; ++i) {
#pragma GCC unroll 4
            for (std::size_t b = 0; b < Beams; ++b) {
                SubStepPair(speedOf, lanes[b], hh, steps, depths[2 * b], depths[2 * b + 1]);
            }
        }
    };
    // The common profile, its depths ascending and straight lines between
    // them, decided once for the step rather than at every lookup.
    if (context.ProfileAscending && !context.ProfileConstant && !s.SmoothsProfile()) {
        subSteps(AscendingLinearSpeed{context.Profile});
    } else {
        subSteps(ProfileSpeed{context});
    }
    for (std::size_t b = 0; b < Beams; ++b) {
        EndPairStep(lanes[b], *rays[2 * b], *rays[2 * b + 1]);
    }
}

// The beams of a sea without a floor.
template <std::size_t Beams> [[gnu::always_inline]] inline void StepRayPairs(RayContext& context, const std::array<RayState*, 2 * Beams>& rays)
{
    std::array<OwnDepth, 2 * Beams> depths{};
    StepRayPairsWith<Beams>(context, rays, depths);
}

// StepRay on the two rays of one beam.
template <class SpeedDepth>
[[gnu::always_inline]] inline void StepRayPairWith(RayContext& context, RayState& first, RayState& second, SpeedDepth firstDepth, SpeedDepth secondDepth)
{
    std::array<SpeedDepth, 2> depths{firstDepth, secondDepth};
    StepRayPairsWith<1>(context, {&first, &second}, depths);
}

// The rays of a sea without a floor: the speed at each ray's own depth.
[[gnu::always_inline]] inline void StepRayPair(RayContext& context, RayState& first, RayState& second)
{
    StepRayPairWith(context, first, second, OwnDepth{}, OwnDepth{});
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

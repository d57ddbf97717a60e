#include "engine/profile_reach.h"

#include "params/engine_settings.h"
#include "params/param_table.h"

#include <algorithm>
#include <cmath>

namespace varnok {

namespace {

bool Usable(double speed)
{
    return speed > 0 && std::isfinite(speed);
}

bool Usable(const SSPPoint& point)
{
    return Usable(point.Speed) && std::isfinite(point.Depth);
}

bool SortedByDepth(const SoundSpeedProfile& profile)
{
    for (int k = 0; k < profile.Count; ++k) {
        const double depth = profile.At(k).Depth;
        if (!std::isfinite(depth) || (k > 0 && depth < profile.At(k - 1).Depth)) {
            return false;
        }
    }
    return true;
}

} // namespace

DepthSpan ReachableDepths(const EngineSettings& s, const FieldSize& size)
{
    // A beam ends once both rays are below the picture's last row; a ray
    // passes it by at most one display step.
    const double stepLength = s.DisplayStep / s.DistanceScale;
    const double bottom = static_cast<double>(std::max(size.PictureHeight, 1)) / s.DepthScale + stepLength;
    // Above the surface depth d is looked up at -1 - d, inside the span
    // below; only the first metre above it is looked up as itself.
    return DepthSpan{-1, bottom};
}

std::optional<int> PointWithUnusableSpeed(const SoundSpeedProfile& profile, bool smooth, const DepthSpan& span)
{
    const int count = profile.Count;
    if (count <= 0) {
        return std::nullopt;
    }
    if (!SortedByDepth(profile)) {
        for (int k = 0; k < count; ++k) {
            if (!Usable(profile.At(k))) {
                return k;
            }
        }
        return std::nullopt;
    }
    // Above the first point its speed holds, below the last point the last
    // speed; between two points the speed runs monotonically from one to the
    // other (linearly or along the smooth curve), so over the part of an
    // interval inside the span its lowest value is at one end of that part.
    const int deepest = count - 1;
    if (span.Top < profile.At(0).Depth && !Usable(profile.At(0).Speed)) {
        return 0;
    }
    if (span.Bottom >= profile.At(deepest).Depth && !Usable(profile.At(deepest).Speed)) {
        return deepest;
    }
    for (int k = 1; k < count; ++k) {
        const SSPPoint& upper = profile.At(k - 1);
        const SSPPoint& lower = profile.At(k);
        const bool overlaps = upper.Depth < lower.Depth && upper.Depth <= span.Bottom && lower.Depth > span.Top;
        if (!overlaps) {
            continue;
        }
        const bool badUpper = !Usable(upper.Speed);
        const bool badLower = !Usable(lower.Speed);
        if (!badUpper && !badLower) {
            continue;
        }
        // The interval's lower end is never looked up itself, but the speed
        // comes as close to it as the rays like.
        const double first = span.Top <= upper.Depth ? upper.Speed : SoundSpeedAt(profile, smooth, span.Top);
        const double last = span.Bottom >= lower.Depth ? lower.Speed : SoundSpeedAt(profile, smooth, span.Bottom);
        if (!Usable(first) || !Usable(last)) {
            return badUpper ? k - 1 : k;
        }
    }
    return std::nullopt;
}

Status CheckProfileReach(const EngineSettings& s, const ParamTable& params, const SoundSpeedProfile& profile, const FieldSize& size)
{
    const DepthSpan span = ReachableDepths(s, size);
    const std::optional<int> point = PointWithUnusableSpeed(profile, s.SmoothSSP > 0, span);
    if (!point) {
        return Status::Ok();
    }
    const NumberText& numbers = params.Numbers();
    const SSPPoint& bad = profile.At(*point);
    // Users number the points from 1, as the profile editor lists them.
    return Status::Error("the sound speed profile's point " + std::to_string(*point + 1) + " (" + numbers.LocaleText(bad.Depth) + " m, " + numbers.LocaleText(bad.Speed)
        + " m/s) cannot be used in the depths a run reaches (" + numbers.LocaleText(span.Top) + " m to " + numbers.LocaleText(span.Bottom)
        + " m): a run needs a positive, finite speed at every depth there, or its rays stop");
}

} // namespace varnok

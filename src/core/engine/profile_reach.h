#pragma once

#include "engine/profile.h"
#include "field/field.h"
#include "platform/status.h"

#include <optional>
#include <string>

namespace varnok {

class ParamTable;
struct EngineSettings;

// The depths (metres) whose sound speed a run can look up: the band above
// the surface that is mirrored into the water, down to one display step
// below the picture's bottom, where every beam has ended.
struct DepthSpan {
    double Top = 0;
    double Bottom = 0;
};

DepthSpan ReachableDepths(const EngineSettings& settings, const FieldSize& size);

// The index (from 0) of the profile point that gives a speed of 0 or below,
// or one that is not finite (or whose depth is not finite), somewhere in
// span, interpolation between points and the smooth curve (smooth) included;
// nothing when every speed there is positive and finite. A profile out of
// depth order is judged by all its points.
std::optional<int> PointWithUnusableSpeed(const SoundSpeedProfile& profile, bool smooth, const DepthSpan& span);

// An error, naming the point, when the profile cannot be run at these
// settings.
[[nodiscard]] Status CheckProfileReach(const EngineSettings& settings, const ParamTable& params, const SoundSpeedProfile& profile, const FieldSize& size);

} // namespace varnok

#pragma once

#include "field/field.h"
#include "platform/status.h"

#include <optional>
#include <string>

namespace varnok {

class ParamTable;
struct EngineSettings;

// The work of a run before it starts, as the angle loop, the beam tracer and
// the ray step will do it. Splits are left out: the geometry, not Split
// limit, bounds them.
struct RunWorkEstimate {
    double Phases = 0;
    // Beams of one fan, from Angle range and Delta angle.
    double BeamsPerPhase = 0;
    // Display steps of a beam that runs to the range limit.
    double StepsPerBeam = 0;
    // Sub-steps of one display step, from Display step and Simulation step.
    double SubStepsPerStep = 0;
    // Both rays of every beam, every step, every sub-step.
    double RaySubSteps = 0;
};

// More work than this is refused (days of work).
inline constexpr double kMaxRaySubSteps = 1e12;
// More than this is allowed with a warning (many minutes of work).
inline constexpr double kWarnRaySubSteps = 1e10;

RunWorkEstimate EstimateRunWork(const EngineSettings& settings, const FieldSize& size);

// An angle step lost in rounding at the ends of the fan, where the angle is
// largest: the fan would never advance.
bool AngleStepIsLost(double angleRange, double deltaAngle);

// An error when a run of these settings would not end in reasonable time,
// naming the parameter that makes it so and the estimate in words.
[[nodiscard]] Status CheckRunWork(const EngineSettings& settings, const ParamTable& params, const FieldSize& size);

// A warning for a run that is allowed but long, nothing otherwise.
std::optional<std::string> RunWorkWarning(const EngineSettings& settings, const ParamTable& params, const FieldSize& size);

// A count in words for a message: below 10^4 its digits ("1601"), else one
// significant digit and a power of ten ("3 × 10^17", "10^12"); the caller
// says "about".
std::string ApproximateCount(double count);

} // namespace varnok

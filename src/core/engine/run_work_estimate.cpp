/*
 * Estimates the ray sub-steps of a run as a product of fans, beams, steps and sub-steps, and turns
 * the total into a refusal, a warning or nothing. CheckRunWork rules out a lost angle step before
 * it compares the total with the upper limit, and RunWorkWarning covers the band just below that
 * limit. Both take their wording from Cause, which blames the factor that exceeds its typical
 * value by the largest ratio. The counts are doubles, so a huge product can still be compared
 * where an integer would overflow.
 */
#include "engine/run_work_estimate.h"

#include "engine/ray.h"
#include "params/engine_settings.h"
#include "params/param_table.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace varnok {

namespace {

// The work of a default run, to tell which part of an estimate is out of
// proportion: 1601 beams, about 1000 steps, 11 sub-steps.
constexpr double kTypicalBeams = 1601;
constexpr double kTypicalSteps = 1000;
constexpr double kTypicalSubSteps = 11;

std::string ParameterText(const ParamTable& params, std::string_view name, double value)
{
    return std::string(name) + " is " + params.Numbers().LocaleText(value);
}

// The part of the estimate that is furthest out of proportion, in words.
std::string Cause(const RunWorkEstimate& work, const EngineSettings& s, const ParamTable& params)
{
    const double beams = work.BeamsPerPhase / kTypicalBeams;
    // Needs no division, as the ratio is taken against a single fan.
    const double phases = work.Phases;
    const double steps = work.StepsPerBeam / kTypicalSteps;
    const double subSteps = work.SubStepsPerStep / kTypicalSubSteps;
    // With 16010 beams (10 times typical) and 5000 steps (5 times), the beams are blamed. On a tie
    // the factor tested earlier wins.
    if (beams >= phases && beams >= steps && beams >= subSteps) {
        return ParameterText(params, "Delta angle", s.DeltaAngle) + " with Angle range " + params.Numbers().LocaleText(s.AngleRange) + ": the fan would have about "
            + ApproximateCount(work.BeamsPerPhase) + " beams";
    }
    if (phases >= steps && phases >= subSteps) {
        return ParameterText(params, "Phase count", s.PhaseCount) + ": the run would trace about " + ApproximateCount(work.Phases) + " fans";
    }
    if (steps >= subSteps) {
        return ParameterText(params, "Display step", s.DisplayStep) + ": a beam would take about " + ApproximateCount(work.StepsPerBeam) + " display steps";
    }
    return ParameterText(params, "Simulation step", s.SimulationStep) + ": a display step would take about " + ApproximateCount(work.SubStepsPerStep) + " sub-steps";
}

} // namespace

RunWorkEstimate EstimateRunWork(const EngineSettings& s, const FieldSize& size)
{
    RunWorkEstimate work;
    // Rounds to the nearest whole count, so 2.5 gives 3 fans, and a negative count gives none.
    work.Phases = std::max(std::floor(s.PhaseCount + 0.5), 0.0);
    // The angle loop runs from -Angle range to +Angle range by Delta angle.
    work.BeamsPerPhase = s.AngleRange >= 0 ? std::floor(2 * s.AngleRange / s.DeltaAngle) + 1 : 0;
    // A beam ends when its first ray's path reaches the range limit; a step
    // moves it about Display step pixels at the nominal speed.
    const double rangeLimit = static_cast<double>(std::max(size.GridMaxX, 0)) / s.DistanceScale;
    // The distance scale cancels out of the quotient below, apart from rounding: a last column of
    // 1000 and a display step of 2 give about 500 steps at any positive scale.
    const double stepLength = s.DisplayStep / s.DistanceScale;
    work.StepsPerBeam = std::ceil(rangeLimit / stepLength);
    // As the ray step counts them, which stops at the largest 32-bit count.
    const double subSteps = std::floor((s.DisplayStep / s.DistanceScale / kNominalSoundSpeed) / (s.SimulationStep / kNominalSoundSpeed) + 1);
    // A display step 10 metres long with a simulation step of 4 gives floor(2.5 + 1), so 3
    // sub-steps.
    work.SubStepsPerStep = std::clamp(subSteps, 1.0, 2147483647.0);
    // One fan of 1601 beams with 1000 steps of 11 sub-steps comes to about 3.5e7, far below the
    // warning level.
    work.RaySubSteps = 2 * work.Phases * work.BeamsPerPhase * work.StepsPerBeam * work.SubStepsPerStep;
    return work;
}

bool AngleStepIsLost(double angleRange, double deltaAngle)
{
    const double top = std::fabs(angleRange);
    // Near 90 degrees neighbouring doubles lie about 1.4e-14 apart, so a step of 1e-15 rounds back
    // to the same angle. One stuck end is enough to report the step as lost.
    return top + deltaAngle == top || -top + deltaAngle == -top;
}

Status CheckRunWork(const EngineSettings& s, const ParamTable& params, const FieldSize& size)
{
    // Tested before the estimate, which divides by the angle step and counts beams as if the angle
    // did advance.
    if (AngleStepIsLost(s.AngleRange, s.DeltaAngle)) {
        return Status::Error(ParameterText(params, "Delta angle", s.DeltaAngle) + ", too small to change an angle of " + params.Numbers().LocaleText(std::fabs(s.AngleRange))
            + " degrees: the fan would never advance");
    }
    const RunWorkEstimate work = EstimateRunWork(s, size);
    // The negated comparison refuses a NaN total too; a total exactly at the limit passes.
    if (!(work.RaySubSteps <= kMaxRaySubSteps)) {
        return Status::Error(Cause(work, s, params) + ", about " + ApproximateCount(work.RaySubSteps) + " ray sub-steps in all, more than the " + ApproximateCount(kMaxRaySubSteps)
            + " a run may take");
    }
    return Status::Ok();
}

std::optional<std::string> RunWorkWarning(const EngineSettings& s, const ParamTable& params, const FieldSize& size)
{
    const RunWorkEstimate work = EstimateRunWork(s, size);
    // A total of 5e10 warns and exactly 1e10 does not; above the upper limit the refusal of
    // CheckRunWork speaks instead.
    if (work.RaySubSteps > kWarnRaySubSteps && work.RaySubSteps <= kMaxRaySubSteps) {
        return "this run is long: " + Cause(work, s, params) + ", about " + ApproximateCount(work.RaySubSteps) + " ray sub-steps in all";
    }
    return std::nullopt;
}

std::string ApproximateCount(double count)
{
    // Infinity and NaN must leave here, as neither can be rounded to an integer below.
    if (!std::isfinite(count)) {
        return "infinitely many";
    }
    if (count < 1e4) {
        return std::to_string(static_cast<long long>(std::llround(count)));
    }
    int exponent = static_cast<int>(std::floor(std::log10(count)));
    // For 2.6e17 the exponent is 17 and 2.6 rounds to 3, which reads 3 × 10^17.
    long long mantissa = std::llround(count / std::pow(10.0, exponent));
    // Rounding can carry into a second digit: 9.7e5 gives mantissa 10 with exponent 5, which
    // becomes 10^6.
    if (mantissa >= 10) {
        mantissa = 1;
        ++exponent;
    }
    const std::string power = "10^" + std::to_string(exponent);
    return mantissa == 1 ? power : std::to_string(mantissa) + " × " + power;
}

} // namespace varnok

#include "engine/run_settings_check.h"

#include "engine/profile.h"
#include "engine/profile_reach.h"
#include "engine/run_work_estimate.h"
#include "params/engine_settings.h"
#include "params/param_table.h"

#include <cmath>
#include <string_view>

namespace varnok {

namespace {

std::string Range(const ParamTable& params, std::string_view name)
{
    for (int i = 1; i <= params.ParamCount(); ++i) {
        const Param& p = params.Params(i);
        if (p.name == name) {
            const NumberText& numbers = params.Numbers();
            std::string text = numbers.LocaleText(p.Min) + " to " + numbers.LocaleText(p.Max);
            if (!p.Unit.empty()) {
                text += " " + p.Unit;
            }
            return text;
        }
    }
    return {};
}

std::string Refusal(const ParamTable& params, std::string_view name, double value, std::string_view need)
{
    return std::string(name) + " is " + params.Numbers().LocaleText(value) + ", but a run needs " + std::string(need) + " (allowed range " + Range(params, name) + ")";
}

} // namespace

std::optional<std::string> CheckRunSettings(const EngineSettings& s, const ParamTable& params, const SoundSpeedProfile& profile)
{
    struct Check {
        std::string_view Name;
        double Value;
        bool MustBePositive;
    };
    const Check checks[] = {
        {"Distance scale", s.DistanceScale, true},
        {"Depth scale", s.DepthScale, true},
        {"Display step", s.DisplayStep, true},
        {"Simulation step", s.SimulationStep, true},
        {"Delta angle", s.DeltaAngle, true},
        {"Angle range", s.AngleRange, false},
        {"Split beam treshold", s.SplitBeamTreshold, true},
        {"Surface bounce", s.SurfaceBounce, false},
        {"Frequency", s.Frequency, false},
        {"Phase count", s.PhaseCount, false},
        {"Old method", s.OldMethod, false},
        {"Scatter", s.Scatter, false},
        {"Nice pixels", s.NicePixels, false},
        {"Smooth SSP", s.SmoothSSP, false},
        {"Source depth", s.SourceDepth, false},
        {"Brightness", s.Brightness, false},
        {"Exponent", s.Exponent, false},
    };
    for (const Check& check : checks) {
        if (!std::isfinite(check.Value)) {
            return Refusal(params, check.Name, check.Value, "a finite number");
        }
        if (check.MustBePositive && !(check.Value > 0)) {
            return Refusal(params, check.Name, check.Value, "a value greater than 0");
        }
    }
    if (!(s.PhaseCount >= 1)) {
        return Refusal(params, "Phase count", s.PhaseCount, "at least 1");
    }
    // A ray launched at no speed has no direction to travel in.
    const double sourceSpeed = SoundSpeedAt(profile, s.SmoothSSP > 0, s.SourceDepth);
    if (!(sourceSpeed > 0) || !std::isfinite(sourceSpeed)) {
        const NumberText& numbers = params.Numbers();
        return "the sound speed at the source depth of " + numbers.LocaleText(s.SourceDepth) + " m is " + numbers.LocaleText(sourceSpeed)
            + " m/s, but a run needs a positive speed there (check the sound speed profile)";
    }
    return std::nullopt;
}

std::optional<std::string> CheckRunSettings(const EngineSettings& s, const ParamTable& params, const SoundSpeedProfile& profile, const FieldSize& size)
{
    if (auto refusal = CheckRunSettings(s, params, profile)) {
        return refusal;
    }
    if (auto refusal = CheckRunWork(s, params, size)) {
        return refusal;
    }
    return CheckProfileReach(s, params, profile, size);
}

} // namespace varnok

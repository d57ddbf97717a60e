/*
 * Turns settings that a run cannot take into an error text, and stops at the first one found. The
 * shorter check goes through the parameter table, the phase count and the speed at the source; the
 * one with a field size builds on it, then weighs the work and last the reach of the profile. That
 * order matters, since the work estimate divides by settings that the first check has to find
 * finite and, where the table asks for it, positive.
 */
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

std::string Range(const Param& param, const NumberText& numbers)
{
    std::string text = numbers.LocaleText(param.Min) + " to " + numbers.LocaleText(param.Max);
    if (!param.Unit.empty()) {
        text += " " + param.Unit;
    }
    return text;
}

Status Refusal(const ParamTable& params, ParamId id, double value, std::string_view need)
{
    const Param& param = params[id];
    const NumberText& numbers = params.Numbers();
    return Status::Error(param.Name + " is " + numbers.LocaleText(value) + ", but a run needs " + std::string(need) + " (allowed range " + Range(param, numbers) + ")");
}

} // namespace

Status CheckRunSettings(const EngineSettings& s, const ParamTable& params, const SoundSpeedProfile& profile)
{
    for (const ParamDefinition& definition : kParamDefinitions) {
        const double value = SettingValue(s, definition.Field);
        if (!std::isfinite(value)) {
            return Refusal(params, definition.Id, value, "a finite number");
        }
        if (definition.Need == RunNeed::Positive && !(value > 0)) {
            return Refusal(params, definition.Id, value, "a value greater than 0");
        }
    }
    // Stricter than a test for a positive number: a phase count of 0.6 is finite and above 0, yet
    // is refused here.
    if (!(s.PhaseCount >= 1)) {
        return Refusal(params, ParamId::PhaseCount, s.PhaseCount, "at least 1");
    }
    // A ray launched at no speed has no direction to travel in.
    const double sourceSpeed = SoundSpeedAt(profile, s.SmoothsProfile(), s.SourceDepth);
    // NaN fails the first test, as it compares false with 0; the second catches an infinite speed.
    if (!(sourceSpeed > 0) || !std::isfinite(sourceSpeed)) {
        const NumberText& numbers = params.Numbers();
        return Status::Error("the sound speed at the source depth of " + numbers.LocaleText(s.SourceDepth) + " m is " + numbers.LocaleText(sourceSpeed)
            + " m/s, but a run needs a positive speed there (check the sound speed profile)");
    }
    return Status::Ok();
}

Status CheckRunSettings(const EngineSettings& s, const ParamTable& params, const SoundSpeedProfile& profile, const FieldSize& size)
{
    if (Status check = CheckRunSettings(s, params, profile); !check) {
        return check;
    }
    if (Status check = CheckRunWork(s, params, size); !check) {
        return check;
    }
    return CheckProfileReach(s, params, profile, size);
}

} // namespace varnok

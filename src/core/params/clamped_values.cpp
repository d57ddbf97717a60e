#include "params/clamped_values.h"

#include "params/param_table.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace varnok {

namespace {

// The shortest text that reads back as the same number, with a full stop.
std::string NumberWords(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Counts and ratios read better without their unit.
std::string WithUnit(double value, const Param& param)
{
    const std::string_view unit = param.Unit;
    if (unit.empty() || unit == "count" || unit == "ratio") {
        return NumberWords(value);
    }
    return NumberWords(value) + " " + param.Unit;
}

} // namespace

std::vector<std::string> ClampedValueWarnings(const ParamTable& table)
{
    std::vector<std::string> warnings;
    for (const Param& param : table.All()) {
        const double given = param.Value();
        const double used = ValueAsReadBack(param, table.Numbers());
        // A value that is not a number is left to the run's check, which refuses it.
        if (std::isnan(given)) {
            continue;
        }
        std::string why;
        if (given < param.Min) {
            why = "is below its minimum, " + WithUnit(param.Min, param);
        } else if (given > param.Max) {
            why = "is above its maximum, " + WithUnit(param.Max, param);
        } else if (param.IsOnOff() && used != given) {
            why = "is an on/off value, 0 or 1";
        } else {
            continue;
        }
        warnings.push_back(param.Name + " " + NumberWords(given) + " " + why + "; the run uses " + WithUnit(used, param));
    }
    return warnings;
}

} // namespace varnok

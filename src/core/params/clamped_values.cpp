#include "params/clamped_values.h"

#include "params/param_table.h"
#include "platform/shortest_number.h"

#include <cmath>
#include <string_view>

namespace varnok {

namespace {

// Counts and ratios read better without their unit.
std::string WithUnit(double value, const Param& param)
{
    const std::string_view unit = param.Unit;
    if (unit.empty() || unit == "count" || unit == "ratio") {
        return ShortestNumberText(value);
    }
    return ShortestNumberText(value) + " " + param.Unit;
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
        warnings.push_back(param.Name + " " + ShortestNumberText(given) + " " + why + "; the run uses " + WithUnit(used, param));
    }
    return warnings;
}

} // namespace varnok

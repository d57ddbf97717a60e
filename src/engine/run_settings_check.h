#pragma once

#include <optional>
#include <string>

namespace varnok {

class ParamTable;
struct EngineSettings;

// Settings that would make a run hang, recurse without end or divide by
// zero: the message for the user (naming the parameter and its allowed
// range) when the run must be refused, nothing when it may start.
std::optional<std::string> CheckRunSettings(const EngineSettings& settings, const ParamTable& params);

} // namespace varnok

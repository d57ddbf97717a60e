#pragma once

#include <optional>
#include <string>

namespace varnok {

class ParamTable;
struct EngineSettings;
struct SoundSpeedProfile;

// Settings that would make a run hang, recurse without end or divide by
// zero, and a profile without a positive sound speed at the source: why the
// run cannot go on (naming the parameter and its allowed range), nothing
// when it may.
std::optional<std::string> CheckRunSettings(const EngineSettings& settings, const ParamTable& params, const SoundSpeedProfile& profile);

} // namespace varnok

#pragma once

#include "field/field.h"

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

// The same, and for a field of this size also a run that would not end in
// reasonable time (CheckRunWork) and a profile that stops rays somewhere in
// the depths a run reaches (CheckProfileReach).
std::optional<std::string> CheckRunSettings(const EngineSettings& settings, const ParamTable& params, const SoundSpeedProfile& profile, const FieldSize& size);

} // namespace varnok

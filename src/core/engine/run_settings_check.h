#pragma once

#include "field/field.h"
#include "platform/status.h"

namespace varnok {

class ParamTable;
struct EngineSettings;
struct SoundSpeedProfile;

// Settings that would make a run hang, recurse without end or divide by
// zero, and a profile without a positive sound speed at the source: an error
// that says why the run cannot go on (naming the parameter and its allowed
// range), Ok when it may.
Status CheckRunSettings(const EngineSettings& settings, const ParamTable& params, const SoundSpeedProfile& profile);

// The same, and for a field of this size also a run that would not end in
// reasonable time (CheckRunWork) and a profile that stops rays somewhere in
// the depths a run reaches (CheckProfileReach).
Status CheckRunSettings(const EngineSettings& settings, const ParamTable& params, const SoundSpeedProfile& profile, const FieldSize& size);

} // namespace varnok

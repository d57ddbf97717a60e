#pragma once

#include "params/param_definitions.h"

#include <optional>
#include <string>
#include <string_view>

namespace varnok {

// A parameter's name as a Python attribute: its settings name in lower case,
// a space or a hyphen made an underscore, spelt as the files spell it
// ("Split beam treshold": split_beam_treshold, "Pressure-release surface":
// pressure_release_surface).
std::string AttributeNameOf(std::string_view settingsName);

// The parameter of an attribute name, or of a settings name in any letter
// case; none for a name of neither.
std::optional<ParamId> ParamOfName(std::string_view name);

} // namespace varnok

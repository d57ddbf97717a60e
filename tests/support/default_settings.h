#pragma once

#include "params/engine_settings.h"
#include "params/param_definitions.h"

namespace varnok {

// The engine settings of every parameter at its default, from the table.
inline EngineSettings DefaultSettings()
{
    EngineSettings settings;
    for (const ParamDefinition& definition : kParamDefinitions) {
        StoreSetting(settings, definition.Field, definition.Default);
    }
    return settings;
}

} // namespace varnok

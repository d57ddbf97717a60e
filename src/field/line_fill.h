#pragma once

#include "field/field.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"

namespace varnok {

struct RayState;

// The older, cheaper deposit: value spread evenly over samples less than a
// pixel apart on the line between the two rays' current positions, each
// scattered at random by up to Scatter pixels and, with nice pixels on, split
// bilinearly over four cells. Only cells strictly inside the picture's outer
// ring receive a sample.
void FillBeamStepLines(Field& field, const EngineSettings& settings, RandomGenerator& random, const RayState& ray1, const RayState& ray2, double value);

} // namespace varnok

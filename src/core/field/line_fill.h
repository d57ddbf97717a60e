#pragma once

#include "field/beam_step.h"
#include "field/field.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"

namespace varnok {

// The older, cheaper deposit: value spread evenly over samples less than a
// pixel apart on the line between the two rays' positions after a step, each
// scattered at random by up to Scatter pixels and, with nice pixels on, split
// bilinearly over four cells. Only cells strictly inside the picture's outer
// ring receive a sample.
void FillBeamStepLines(Field& field, const EngineSettings& settings, RandomGenerator& random, BeamPoint first, BeamPoint second, double value);

} // namespace varnok

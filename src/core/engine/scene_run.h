#pragma once

#include "engine/scene.h"
#include "field/field.h"
#include "platform/status.h"

namespace varnok {

class RunControl;

// Runs the scene on this many threads (the line method on one), under the
// caller's control, and leaves the loss it traced in field: grids and a
// picture of the scene's receiver grid, the picture shaded with the display
// settings of engine/scene.h. The same scene gives the same field as the
// window and the renderer, bit for bit. A scene the run cannot take (as
// PrepareRun would refuse it) is refused before any beam, the field kept.
// Throws std::bad_alloc, before any beam, when the field cannot be had.
[[nodiscard]] Status RunScene(const Scene& scene, int threads, RunControl& control, Field& field);

} // namespace varnok

#pragma once

#include "field/field.h"
#include "platform/status.h"

namespace varnok {

class Model;

// What a run needs before it starts, the same whichever windows exist: the
// profile sorted by depth, every parameter as its control would hand it
// back (clamped, rounded through its 15-digit text, on/off as 0 or 1), the
// engine settings copied from them, and their check. An error says why the
// run cannot start ("Cannot compute: ..."); the picture is then untouched.
[[nodiscard]] Status PrepareRun(Model& model);

// The same for a field of this size, which a run's work and the depths it
// reaches depend on: also refused are a run that would not end in
// reasonable time and a profile that stops rays where a run reaches.
[[nodiscard]] Status PrepareRun(Model& model, const FieldSize& size);

} // namespace varnok

#pragma once

#include <string>
#include <vector>

namespace varnok {

class ParamTable;

// A run uses every parameter as its control would hand it back: a value
// outside the bounds is clamped to them and an on/off value becomes 0 or 1.
// One line for each parameter whose value a run would change so, in table
// order, naming the parameter, the value given and the value used; none when
// every value is used as given. A window shows the changed value in its
// control; a program without one says it with these lines.
std::vector<std::string> ClampedValueWarnings(const ParamTable& table);

} // namespace varnok

#pragma once

#include <array>
#include <string>

namespace varnok {

class NumberText;
struct EngineSettings;

// The seven lines of the picture's info block: source depth, the two scales
// in metres per pixel, the maximum range, the effective simulation step, the
// angle step and the frequency, in the locale's number text.
std::array<std::string, 7> InfoLines(const EngineSettings& settings, double maxRange, const NumberText& numbers);

} // namespace varnok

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

// Every character the info block of these settings may show, whatever the
// run's range turns out to be, each once: the words of its lines, the
// digits, the sign, the exponent and the decimal separator of a number.
std::string InfoCharacters(const EngineSettings& settings, const NumberText& numbers);

} // namespace varnok

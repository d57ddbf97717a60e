#pragma once

#include <ostream>

namespace varnok {

class Field;
struct EngineSettings;

// The transmission loss of every picture pixel as CSV: a header row of the
// columns' ranges in metres (after an empty corner cell), then one row per
// picture row with its depth in metres and the loss in dB,
// 10 log10(tlReference / intensity), empty where the intensity is 0. Numbers
// are the shortest text that reads back to the same double.
void WriteLossTable(std::ostream& out, const Field& field, const EngineSettings& settings, double tlReference);

} // namespace varnok

#pragma once

#include <string>

namespace varnok {

class Field;
class NumberText;
struct EngineSettings;

// The reference intensity of the transmission-loss readout.
inline constexpr double kTLReference = 5716;

double Log10(double v);

// The mean intensity of the 3 x 3 cells around pixel (x, y); 0 on the
// picture's outer ring of pixels and outside it.
double SampleField(const Field& field, double x, double y);

// The caption a mouse at picture pixel (x, y) shows:
// "Distance: 1000m Depth: 120m TL: 40dB (+20.0dB)", or "TL: ???" where there
// is no energy.
std::string ReadoutCaption(const Field& field, const EngineSettings& settings, const NumberText& numbers, double tlReference, double x, double y);

// The "0" and "0.0" display patterns: halves away from zero, the locale's
// decimal separator, a minus sign only for a value that shows as non-zero.
std::string FormatWhole(double value);
std::string FormatOneDecimal(double value, char decimalSeparator);

} // namespace varnok

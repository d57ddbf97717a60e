/*
 * Turns a picture position into the mouse caption. The intensity averaged around the position is
 * expressed in decibels below a reference, then set against the loss of spherical spreading from
 * the source. The formatters round to a whole number first and build digits and sign from that
 * number.
 */
#include "field/readout.h"

#include "field/field.h"
#include "params/engine_settings.h"
#include "params/number_text.h"
#include "platform/rounding.h"

#include <cmath>

namespace varnok {

double Log10(double v)
{
    return std::log(v) / std::log(10.0);
}

double SampleField(const Field& field, double x, double y)
{
    // The one-pixel margin keeps all nine cells read below inside the picture, since x - 1 and x +
    // 1 then stay within 0 to PictureMaxX.
    if (x < 1 || y < 1 || x > field.PictureMaxX - 1 || y > field.PictureMaxY - 1) {
        return 0;
    }
    double sum = 0;
    for (int e = -1; e <= 1; ++e) {
        for (int f = -1; f <= 1; ++f) {
            const int row = RoundToInt32(y + e);
            const int column = RoundToInt32(x + f);
            sum += field.Intensity(column, row);
        }
    }
    return sum / 9;
}

namespace {

// Whole numbers below 2^53 print exactly; larger magnitudes use the general
// text, which such a loss would never reach in practice.
std::string WholeText(double rounded)
{
    // Negated so that NaN also takes this branch; the cast below then sees only values that long
    // long can hold.
    if (!(std::fabs(rounded) < 9007199254740992.0)) {
        return NumberText('.').LocaleText(rounded);
    }
    const long long whole = static_cast<long long>(rounded);
    return std::to_string(whole);
}

} // namespace

std::string FormatWhole(double value)
{
    const double rounded = RoundHalfAwayFromZero(value);
    if (rounded == 0) {
        return "0";
    }
    return WholeText(rounded);
}

std::string FormatOneDecimal(double value, char decimalSeparator)
{
    const double tenths = RoundHalfAwayFromZero(value * 10);
    if (!(std::fabs(tenths) < 9007199254740992.0)) {
        return NumberText(decimalSeparator).LocaleText(value);
    }
    if (tenths == 0) {
        return std::string("0") + decimalSeparator + "0";
    }
    const long long whole = static_cast<long long>(std::fabs(tenths));
    // The sign comes from tenths because the whole part can lose it: -0.5 gives tenths -5, and
    // whole / 10 is 0.
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(whole / 10);
    text += decimalSeparator;
    text += static_cast<char>('0' + whole % 10);
    return text;
}

std::string ReadoutCaption(const Field& field, const EngineSettings& settings, const NumberText& numbers, double tlReference, double x, double y)
{
    const double a = SampleField(field, x, y);
    std::string lossText;
    if (a > 0) {
        const double tl = 10 * Log10(tlReference / a);
        const double r = std::sqrt(
            (y / settings.DepthScale - settings.SourceDepth) * (y / settings.DepthScale - settings.SourceDepth) + (x / settings.DistanceScale) * (x / settings.DistanceScale));
        // Positive where the field is stronger than spherical spreading: intensity 0.5716 against
        // a reference of 5716 gives tl 40, and 1000 m from the source gives 60, so excess is 20.
        const double excess = 20 * Log10(r) - tl;
        lossText = FormatWhole(tl) + "dB (" + (excess > 0 ? "+" : "") + FormatOneDecimal(excess, numbers.DecimalSeparator()) + "dB)";
    } else {
        lossText = "???";
    }
    return "Distance: " + numbers.LocaleText(x / settings.DistanceScale) + "m Depth: " + numbers.LocaleText(y / settings.DepthScale) + "m TL: " + lossText;
}

} // namespace varnok

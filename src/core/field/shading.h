#pragma once

#include "field/field.h"
#include "params/engine_settings.h"
#include "platform/pixel_buffer.h"
#include "platform/rounding.h"

#include <cmath>
#include <cstdint>

namespace varnok {

// The one shading rule: intensity to gray through Brightness and Exponent,
// clamped to 0..255, halves to even; zero, negative and NaN give black.
inline std::uint8_t GrayLevel(double intensity, double brightness, double exponent)
{
    double v = 0;
    if (intensity > 0) {
        v = std::pow(intensity, exponent) * brightness;
        if (v < 0) {
            v = 0;
        } else if (v > 255) {
            v = 255;
        }
        if (!(v == v)) {
            v = 0;
        }
    }
    return static_cast<std::uint8_t>(RoundHalfEven(v));
}

// Sets pixel (x, y) of the screen bitmap to the gray of the intensity. No
// bounds check: callers keep 0 <= x <= PictureMaxX and 0 <= y <= PictureMaxY.
inline void PutPixel(PixelBuffer& view, int x, int y, double intensity, const EngineSettings& settings)
{
    view.SetGray(x, y, GrayLevel(intensity, settings.Brightness, settings.Exponent));
}

// PhaseGrid(x, y) += value and reshade that pixel; (x, y) inside the picture.
inline void AddToField(Field& field, const EngineSettings& settings, int x, int y, double value)
{
    double& cell = field.Phase(x, y);
    cell += value;
    PutPixel(field.ScreenBitmap, x, y, std::fabs(cell), settings);
}

// Ends one phase of a multi-phase run: every picture cell's |PhaseGrid| moves
// into SumGrid and the picture shows SumGrid.
void AccumulatePhase(Field& field, const EngineSettings& settings);

// Reshades every picture pixel from |PhaseGrid| + SumGrid.
void ReshadeField(Field& field, const EngineSettings& settings);

} // namespace varnok

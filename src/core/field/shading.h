#pragma once

#include "field/field.h"
#include "field/gray_scale.h"
#include "params/engine_settings.h"
#include "platform/pixel_buffer.h"
#include "platform/rounding.h"

#include <cmath>
#include <cstdint>

namespace varnok {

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

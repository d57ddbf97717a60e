#include "field/shading.h"

namespace varnok {

void AccumulatePhase(Field& field, const EngineSettings& settings)
{
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            double& sum = field.Sum(x, y);
            double& phase = field.Phase(x, y);
            sum += std::fabs(phase);
            phase = 0;
            PutPixel(field.ScreenBitmap, x, y, sum, settings);
        }
    }
}

void ReshadeField(Field& field, const EngineSettings& settings)
{
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            PutPixel(field.ScreenBitmap, x, y, field.Intensity(x, y), settings);
        }
    }
}

} // namespace varnok

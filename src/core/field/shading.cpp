/*
 * Banks each cell's phase magnitude in the running sum, or repaints the picture from the stored
 * intensities without changing them.
 */
#include "field/shading.h"

namespace varnok {

void AccumulatePhase(Field& field, const EngineSettings& settings)
{
    const GrayScale& gray = field.GrayScaleFor(settings);
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            double& sum = field.Sum(x, y);
            double& phase = field.Phase(x, y);
            // The magnitude is taken per phase, so phases of -3 and 2 add up to 5; clearing the
            // cell afterwards keeps it from counting again.
            sum += std::fabs(phase);
            phase = 0;
            field.ScreenBitmap.SetGray(x, y, gray.Level(sum));
        }
    }
}

void ReshadeField(Field& field, const EngineSettings& settings)
{
    const GrayScale& gray = field.GrayScaleFor(settings);
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            field.ScreenBitmap.SetGray(x, y, gray.Level(field.Intensity(x, y)));
        }
    }
}

} // namespace varnok

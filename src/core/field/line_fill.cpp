/*
 * Deposits a value along a straight segment in picture cells by walking it in equal steps and
 * passing each sample's share to AddToField. Shares of samples outside the accepted cells are
 * dropped, not redistributed.
 */
#include "field/line_fill.h"

#include "field/shading.h"
#include "platform/rounding.h"

#include <cmath>

namespace varnok {

void FillBeamStepLines(Field& field, const EngineSettings& settings, RandomGenerator& random, BeamPoint first, BeamPoint second, double value)
{
    const double x1 = settings.DistanceScale * first.Range;
    double y1 = settings.DepthScale * first.Depth;
    const double x2 = settings.DistanceScale * second.Range;
    const double y2 = settings.DepthScale * second.Depth;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return;
    }
    const double dx = x2 - x1;
    double dy = y2 - y1;
    // With dx 3 and dy 4 the length is 5 and n is 6, a spacing of 5/6 pixel; coinciding ends still
    // get one sample.
    const std::int32_t n = WholeToInt32(std::floor(std::sqrt(dx * dx + dy * dy)) + 1);
    if (n < 1) {
        return;
    }
    const double v = value / n;
    const double step = 1.0 / n;
    const double scatter = settings.Scatter;
    const bool nicePixels = settings.SplitsLineSamples();
    double t = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double px = x1 + t * dx + scatter * RandomSigned(random);
        double py = y1 + t * dy + scatter * RandomSigned(random);
        if (py < 0) {
            // The line stays negated for the rest of this step's samples.
            y1 = -y1;
            dy = -dy;
            // The scatter is drawn anew, so py can still be negative; the bounds test then drops
            // the sample.
            py = y1 + t * dy + scatter * RandomSigned(random);
        }
        const std::int32_t ix = WholeToInt32(std::floor(px));
        const std::int32_t iy = WholeToInt32(std::floor(py));
        // The lower bounds keep ix - 1 and iy - 1 from going negative.
        if (0 < ix && ix < field.PictureMaxX && 0 < iy && iy < field.PictureMaxY) {
            const double fx = px - ix;
            const double fy = py - iy;
            if (nicePixels) {
                // The four weights sum to 1: fx 0.25 and fy 0.5 give 0.125, 0.375, 0.125 and
                // 0.375.
                AddToField(field, settings, ix, iy, fx * v * fy);
                AddToField(field, settings, ix - 1, iy, (1 - fx) * v * fy);
                AddToField(field, settings, ix, iy - 1, fx * v * (1 - fy));
                AddToField(field, settings, ix - 1, iy - 1, (1 - fx) * v * (1 - fy));
            } else {
                AddToField(field, settings, ix, iy, v);
            }
        }
        t = t + step;
    }
}

} // namespace varnok

#include "field/loss_table.h"

#include "field/field.h"
#include "field/loss_grid.h"
#include "params/engine_settings.h"

#include <charconv>

namespace varnok {

namespace {

void WriteShortest(std::ostream& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.write(buffer, result.ptr - buffer);
}

} // namespace

void WriteLossTable(std::ostream& out, const Field& field, const EngineSettings& settings, double tlReference)
{
    for (int x = 0; x <= field.PictureMaxX; ++x) {
        out << ',';
        WriteShortest(out, x / settings.DistanceScale);
    }
    out << '\n';
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        WriteShortest(out, y / settings.DepthScale);
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            out << ',';
            const double intensity = field.Intensity(x, y);
            if (intensity > 0) {
                WriteShortest(out, LossOfIntensity(tlReference, intensity));
            }
        }
        out << '\n';
    }
}

} // namespace varnok

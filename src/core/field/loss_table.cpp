#include "field/loss_table.h"

#include "field/field.h"
#include "field/loss_grid.h"
#include "params/engine_settings.h"
#include "platform/shortest_number.h"

namespace varnok {

void WriteLossTable(std::ostream& out, const Field& field, const EngineSettings& settings, double tlReference)
{
    for (int x = 0; x <= field.PictureMaxX; ++x) {
        out << ',';
        WriteShortestNumber(out, x / settings.DistanceScale);
    }
    out << '\n';
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        WriteShortestNumber(out, y / settings.DepthScale);
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            out << ',';
            const double intensity = field.Intensity(x, y);
            if (intensity > 0) {
                WriteShortestNumber(out, LossOfIntensity(tlReference, intensity));
            }
        }
        out << '\n';
    }
}

} // namespace varnok

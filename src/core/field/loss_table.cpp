#include "field/loss_table.h"

#include "field/field.h"
#include "field/loss_grid.h"
#include "params/engine_settings.h"
#include "platform/shortest_number.h"

#include <string>

namespace varnok {

void WriteLossTable(std::ostream& out, const Field& field, const EngineSettings& settings, double tlReference)
{
    // Each line is put together first and written at once: a stream's write
    // for every number and comma took longer than making the numbers.
    std::string line;
    const auto writeLine = [&out, &line] {
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
    };
    for (int x = 0; x <= field.PictureMaxX; ++x) {
        line += ',';
        AppendShortestNumber(line, x / settings.DistanceScale);
    }
    writeLine();
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        AppendShortestNumber(line, y / settings.DepthScale);
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            line += ',';
            const double intensity = field.Intensity(x, y);
            if (intensity > 0) {
                AppendShortestNumber(line, LossOfIntensity(tlReference, intensity));
            }
        }
        writeLine();
    }
}

} // namespace varnok

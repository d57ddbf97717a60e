// Feeds arbitrary bytes to the bathymetry reader, once as a BELLHOP .bty file
// and once as a table, and checks what every read promises: a floor that
// CheckBathymetryPoints takes, or an error that leaves the floor as it was
// and shows nothing else; messages fit to be shown (fuzz_check.h); and
// lookups with a kept interval that give what the plain ones give.

#include "engine/bathymetry.h"
#include "files/bathymetry_file.h"
#include "fuzz_check.h"
#include "platform/message_sink.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CheckedSink final : public varnok::MessageSink {
public:
    void Show(const std::string& text) override
    {
        varnok::CheckMessage(text);
        ++Count;
    }
    int Count = 0;
};

void CheckLookups(const varnok::Bathymetry& floor)
{
    const std::vector<varnok::BathymetryPoint>& points = floor.Points();
    int interval = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double next = i + 1 < points.size() ? points[i + 1].Range : points[i].Range + 1;
        for (const double range : {points[i].Range, points[i].Range + (next - points[i].Range) / 2}) {
            const double depth = floor.DepthAt(range, interval);
            varnok::FuzzCheck(depth == floor.DepthAt(range) && interval == floor.IntervalAt(range), "a kept interval gives what the search gives");
            varnok::FuzzCheck(std::isfinite(depth) && depth >= 0, "the floor lies below the surface");
        }
    }
}

void CheckRead(const std::string& text, varnok::BathymetryFormat format, const char* fileName)
{
    std::istringstream in(text);
    CheckedSink sink;
    varnok::Bathymetry floor(50);
    const varnok::Status read = varnok::ReadBathymetry(in, format, fileName, sink, floor);
    if (!read) {
        varnok::CheckMessage(read.Message());
        varnok::FuzzCheck(floor.IsFlat() && floor.DepthAt(0) == 50, "a refused file keeps the floor");
        varnok::FuzzCheck(sink.Count == 0, "a refused file says nothing but why");
        return;
    }
    varnok::FuzzCheck(!floor.IsFlat(), "a file read gives points");
    varnok::FuzzCheck(varnok::CheckBathymetryPoints(floor.Points()).IsOk(), "the points make a floor");
    varnok::FuzzCheck(sink.Count <= 2, "at most a note of the interpolation and one of the format");
    CheckLookups(floor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRead(text, varnok::BathymetryFormat::Bellhop, "fuzz.bty");
    CheckRead(text, varnok::BathymetryFormat::Table, "fuzz.csv");
    return 0;
}

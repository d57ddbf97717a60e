// Feeds arbitrary bytes to the profile table importer (CSV, text columns,
// CTD casts), with the columns named by the first byte or left to the
// header, and checks what every import promises: finite points sorted by
// depth, at most a profile's capacity, that a profile takes, and messages
// fit to be shown (fuzz_check.h).

#include "engine/profile.h"
#include "files/column_profile_reader.h"
#include "files/imported_profile.h"
#include "fuzz_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

void CheckImport(const varnok::ImportedProfile& imported)
{
    varnok::FuzzCheck(imported.Points.size() <= static_cast<std::size_t>(varnok::SoundSpeedProfile::kCapacity), "at most a profile's capacity");
    for (std::size_t i = 0; i < imported.Points.size(); ++i) {
        const varnok::ProfilePoint& point = imported.Points[i];
        varnok::FuzzCheck(std::isfinite(point.Depth) && std::isfinite(point.Speed), "finite points");
        varnok::FuzzCheck(i == 0 || imported.Points[i - 1].Depth <= point.Depth, "sorted by depth");
    }
    varnok::SoundSpeedProfile profile;
    profile.SetSinglePoint(0, 1550);
    const varnok::Status applied = varnok::ApplyProfilePoints(imported.Points, profile);
    varnok::FuzzCheck(applied.IsOk() == imported.HasPoints(), "a profile takes every import with points");
    varnok::FuzzCheck(applied.IsOk() || (profile.Count == 1 && profile.At(0).Speed == 1550), "a failed import keeps the profile");
    for (const std::string& message : imported.Messages) {
        varnok::CheckMessage(message);
        varnok::CheckNumbersAreShort(message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    using varnok::ColumnRole;
    varnok::ColumnOptions options;
    switch (data[0] % 4) {
    case 1:
        options.Columns = {ColumnRole::Depth, ColumnRole::Speed};
        break;
    case 2:
        options.Columns = {ColumnRole::Depth, ColumnRole::Temperature, ColumnRole::Salinity};
        break;
    case 3:
        options.Columns = {ColumnRole::Pressure, ColumnRole::Temperature, ColumnRole::Salinity};
        options.Latitude = (data[0] / 4) * 1.5 - 90;
        break;
    default:
        break;
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    CheckImport(varnok::ReadProfileColumns(in, options, "fuzz.csv"));
    return 0;
}

// Feeds arbitrary bytes to the reader of Acoustics Toolbox environment files
// (BELLHOP's .env, Fortran list input) and checks what every import
// promises: finite points sorted by depth, at most a profile's capacity,
// messages fit to be shown (fuzz_check.h).

#include "engine/profile.h"
#include "files/environment_profile_reader.h"
#include "files/fortran_list_input.h"
#include "files/imported_profile.h"
#include "fuzz_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    const varnok::ImportedProfile imported = varnok::ReadEnvironmentProfile(in, "fuzz.env");
    varnok::FuzzCheck(imported.Points.size() <= static_cast<std::size_t>(varnok::SoundSpeedProfile::kCapacity), "at most a profile's capacity");
    for (std::size_t i = 0; i < imported.Points.size(); ++i) {
        const varnok::ProfilePoint& point = imported.Points[i];
        varnok::FuzzCheck(std::isfinite(point.Depth) && std::isfinite(point.Speed), "finite points");
        varnok::FuzzCheck(i == 0 || imported.Points[i - 1].Depth <= point.Depth, "sorted by depth");
    }
    for (const std::string& message : imported.Messages) {
        varnok::CheckMessage(message);
        varnok::CheckNumbersAreShort(message);
    }
    // The Fortran number reader on the first word, as the reader meets it.
    double value = 0;
    (void)varnok::ParseFortranNumber(text.substr(0, text.find_first_of(" \t\r\n,/")), value);
    return 0;
}

// Feeds arbitrary bytes to the reader of whole BELLHOP scenes (an .env, and
// after a form feed the .bty beside it) and checks what every read promises:
// an error that names the file and leaves the scene as it was, or a scene the
// program can take (a profile within a profile's capacity, finite and sorted,
// a floor that CheckBathymetryPoints takes, a picture within the limits, the
// scales within their bounds, finite settings) that applies to a table and a
// profile; messages fit to be shown (fuzz_check.h).

#include "engine/bathymetry.h"
#include "files/bathymetry_file.h"
#include "files/bellhop_scene_reader.h"
#include "fuzz_check.h"
#include "params/param_table.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Small enough that the fuzzer meets the limits of the picture.
constexpr varnok::PictureLimits kLimits{300, 200};

void CheckScene(const varnok::BellhopScene& scene)
{
    varnok::FuzzCheck(!scene.Profile.empty() && scene.Profile.size() <= static_cast<std::size_t>(varnok::SoundSpeedProfile::kCapacity), "a profile within its capacity");
    for (std::size_t i = 0; i < scene.Profile.size(); ++i) {
        const varnok::ProfilePoint& point = scene.Profile[i];
        varnok::FuzzCheck(std::isfinite(point.Depth) && std::isfinite(point.Speed) && point.Speed > 0, "finite points of a speed above 0");
        varnok::FuzzCheck(i == 0 || scene.Profile[i - 1].Depth <= point.Depth, "sorted by depth");
    }
    varnok::FuzzCheck(scene.FloorPoints.empty() || varnok::CheckBathymetryPoints(scene.FloorPoints).IsOk(), "the points make a floor");
    varnok::FuzzCheck(scene.PictureWidth >= 1 && scene.PictureWidth <= kLimits.MostColumns, "a picture within its width");
    varnok::FuzzCheck(scene.PictureHeight >= 1 && scene.PictureHeight <= kLimits.MostRows, "a picture within its height");
    for (const varnok::SceneSetting& setting : scene.Settings) {
        varnok::FuzzCheck(std::isfinite(setting.Value), "finite settings");
        if (setting.Id == varnok::ParamId::DistanceScale || setting.Id == varnok::ParamId::DepthScale) {
            const varnok::ParamDefinition& definition = varnok::DefinitionOf(setting.Id);
            varnok::FuzzCheck(setting.Value >= definition.Min && setting.Value <= definition.Max, "scales within their bounds");
        }
        if (setting.Id == varnok::ParamId::BottomSpeed || setting.Id == varnok::ParamId::BottomDensity) {
            varnok::FuzzCheck(setting.Value > 0, "a half-space of a speed and a density above 0");
        }
        if (setting.Id == varnok::ParamId::BottomAttenuation) {
            varnok::FuzzCheck(setting.Value >= 0, "an attenuation of 0 or more");
        }
    }
    for (const std::string& note : scene.Notes) {
        varnok::CheckMessage(note);
        varnok::FuzzCheck(note.rfind("fuzz.env: ", 0) == 0 || note.rfind("fuzz.bty: ", 0) == 0, "a note names its file");
    }
    varnok::ParamTable table;
    varnok::SoundSpeedProfile profile;
    std::vector<varnok::BathymetryPoint> floor;
    varnok::FuzzCheck(varnok::ApplyBellhopScene(scene, table, profile, floor).IsOk(), "the scene applies");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\f');
    std::istringstream in(text.substr(0, split));
    const bool hasBathymetry = split != std::string::npos;
    const std::string bathymetry = hasBathymetry ? text.substr(split + 1) : std::string();
    const varnok::BathymetryOpener opener = [&](varnok::MessageSink& notes, varnok::Bathymetry& floor) {
        if (!hasBathymetry) {
            return varnok::Status::Error("Could not open the bathymetry file fuzz.bty: No such file or directory.");
        }
        std::istringstream bty(bathymetry);
        return varnok::ReadBathymetry(bty, varnok::BathymetryFormat::Bellhop, "fuzz.bty", notes, floor);
    };
    varnok::BellhopScene scene;
    scene.Notes.push_back("fuzz.env: untouched");
    const varnok::Status read = varnok::ReadBellhopScene(in, "fuzz.env", opener, kLimits, scene);
    if (!read) {
        varnok::CheckMessage(read.Message());
        varnok::FuzzCheck(read.Message().rfind("fuzz.env: ", 0) == 0, "an error names the file");
        varnok::FuzzCheck(scene.Notes.size() == 1 && scene.Notes[0] == "fuzz.env: untouched" && scene.Settings.empty(), "a refused file leaves the scene");
        return 0;
    }
    CheckScene(scene);
    return 0;
}

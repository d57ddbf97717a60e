#pragma once

#include "engine/bathymetry.h"
#include "engine/profile.h"
#include "files/imported_profile.h"
#include "params/param_definitions.h"
#include "params/param_table.h"
#include "platform/message_sink.h"
#include "platform/status.h"

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace varnok {

// A value that a scene gives a parameter.
struct SceneSetting {
    ParamId Id = ParamId::DistanceScale;
    double Value = 0;
};

// The largest picture, in pixels a side, that the receivers of a scene may
// be made into: the caller's (the renderer's --size, a window's screen).
struct PictureLimits {
    int MostColumns = 16288;
    int MostRows = 16380;
};

// A BELLHOP environment read as a scene of the program: the parameters it
// sets, the profile, the floor, and the picture whose pixels are BELLHOP's
// receivers.
struct BellhopScene {
    // In the order the file gives them; the parameters it says nothing of
    // keep their values.
    std::vector<SceneSetting> Settings;
    // The water's profile, sorted by depth, at most a profile's capacity.
    std::vector<ProfilePoint> Profile;
    // The floor's points from the .bty file; none for a flat floor (Bottom
    // depth) or none at all.
    std::vector<BathymetryPoint> FloorPoints;
    // The picture: its column x at x / Distance scale metres of range, its
    // row y at y / Depth scale metres of depth. ReceiversArePixels says
    // whether every receiver is one of its pixels; when not, a note says why.
    int PictureWidth = 1;
    int PictureHeight = 1;
    bool ReceiversArePixels = true;
    // The file's one frequency (Hz). With Thorp's absorption ('T') it is
    // the Absorption frequency; otherwise it served only to turn a bottom
    // attenuation per metre into one per wavelength, since the picture is
    // incoherent (Frequency 0) and its loss does not depend on it then.
    double Frequency = 0;
    // What the user should know of the file, one sentence each, naming it:
    // what the program cannot take and how it was read instead.
    std::vector<std::string> Notes;
};

// Reads the floor of a bottom option with '*' or '~' (the .bty file beside
// the environment), its notes to notes.
using BathymetryOpener = std::function<Status(MessageSink& notes, Bathymetry& floor)>;

// Reads a whole BELLHOP environment (2-D, one medium) into scene: the title,
// the frequency, the options, the profile, the bottom and its half-space,
// the source, the receivers, the run type, the fan and the box. An error
// names the file (fileName, as shown) and the line or the setting and what
// was wrong there, and leaves scene as it was: a file that is cut short,
// holds a wrong count or something other than numbers, a bottom speed or
// density of 0 or less, a negative attenuation, an absorption frequency
// above 1 MHz.
[[nodiscard]] Status ReadBellhopScene(std::istream& in, const std::string& fileName, const BathymetryOpener& openBathymetry, const PictureLimits& limits, BellhopScene& scene);

// Opens path and reads it, with the .bty file that BELLHOP would read beside
// it (BellhopBathymetryPath) for a '*' bottom.
[[nodiscard]] Status ReadBellhopSceneFile(const std::string& path, const PictureLimits& limits, BellhopScene& scene);

// Puts the scene into the parameters (as given; a window's controls or the
// renderer's warnings clamp them), the profile and the floor's points. An
// error, and nothing changed, for a profile that does not fit.
[[nodiscard]] Status ApplyBellhopScene(const BellhopScene& scene, ParamTable& table, SoundSpeedProfile& profile, std::vector<BathymetryPoint>& floorPoints);

} // namespace varnok

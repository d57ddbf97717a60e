#pragma once

#include "engine/bathymetry.h"
#include "engine/profile.h"
#include "field/field.h"
#include "files/imported_profile.h"
#include "params/param_table.h"
#include "platform/message_sink.h"
#include "platform/status.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnok {

class Model;

// The client size the renderer's --size has by default: the picture is 96
// pixels narrower and 4 lower.
inline constexpr int kDefaultClientWidth = 688;
inline constexpr int kDefaultClientHeight = 561;

// A scene as the Python module keeps it between runs: the parameters, the
// profile, the floor's points, the client size of the window whose picture a
// run makes, and the settings file it was read from. Every value is held as
// a run would use it, so that what is read back is what runs and what a
// settings file it saves holds.
class SceneState {
public:
    // The program's start-up: every parameter at its default and the
    // single-point profile, 1550 m/s.
    SceneState();
    SceneState(const SceneState& other);
    SceneState& operator=(const SceneState&) = delete;

    // Why a settings file could not be read into the scene.
    enum class LoadFailure { None, File, NoSettings };

    // Reads a settings file into a scene at the start-up values, as the
    // renderer reads its settings file. The lines it skips are told to
    // messages, the values it clamps to warnings. An error when the file
    // cannot be read or holds no settings, which failure tells apart.
    [[nodiscard]] Status Load(const std::string& path, MessageSink& messages, std::vector<std::string>& warnings, LoadFailure& failure);

    // Reads a BELLHOP environment (and the .bty beside it for a floor of
    // points) into a scene at the start-up values, as the renderer's --env
    // reads one: its notes (what the program cannot take and how it was read
    // instead) go to messages, and the size becomes the one that puts a
    // picture pixel at each of its receivers.
    [[nodiscard]] Status LoadEnvironment(const std::string& path, MessageSink& messages, std::vector<std::string>& warnings, LoadFailure& failure);

    double Value(ParamId id) const { return params_[id].Value(); }
    // Stores the value a run would use: clamped to the bounds, an on/off
    // value as 0 or 1, through its 15-digit text; warning says what changed
    // (empty when nothing did). An error naming the parameter and its
    // bounds for a value that is not a finite number.
    [[nodiscard]] Status SetValue(ParamId id, double value, std::string& warning);
    // The same from a number's text, read as a settings line reads it.
    [[nodiscard]] Status SetValueText(ParamId id, std::string_view text, std::string& warning);
    // "Source depth must be a number from 0 to 1000 m".
    std::string BoundsText(ParamId id) const;
    const ParamTable& Params() const { return params_; }

    const SoundSpeedProfile& Profile() const { return profile_; }
    // An error, and the profile kept, for no points, more than a profile
    // holds or a number that is not finite.
    [[nodiscard]] Status SetProfile(const std::vector<ProfilePoint>& points);

    const std::vector<BathymetryPoint>& FloorPoints() const { return floorPoints_; }
    // None: the flat floor of Bottom depth, or no floor. An error, and the
    // points kept, for points that make no floor.
    [[nodiscard]] Status SetFloorPoints(const std::vector<BathymetryPoint>& points);

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    // An error, and the size kept, outside the renderer's --size bounds.
    [[nodiscard]] Status SetClientSize(int width, int height);
    FieldSize Size() const;

    // The settings file the scene was read from, which a figure's title
    // names; empty for none.
    const std::string& SettingsPath() const { return settingsPath_; }
    // The settings file or the BELLHOP environment the scene was read from.
    const std::string& SourcePath() const { return sourcePath_; }

    // Writes the settings file the window writes for these values.
    [[nodiscard]] Status Save(const std::string& path) const;

    // A model started up as the renderer's is, holding the scene, prepared
    // for a run of the scene's size (PrepareRun): an error says why the run
    // cannot start.
    [[nodiscard]] Status PrepareModel(Model& model) const;

private:
    ParamTable params_;
    SoundSpeedProfile profile_;
    std::vector<BathymetryPoint> floorPoints_;
    int clientWidth_ = kDefaultClientWidth;
    int clientHeight_ = kDefaultClientHeight;
    std::string settingsPath_;
    std::string sourcePath_;
};

} // namespace varnok

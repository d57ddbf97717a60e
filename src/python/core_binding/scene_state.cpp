/*
 * Holds an editable scene: parameters, sound speed profile, floor points and client size, filled
 * from defaults, a settings file or a BELLHOP environment. Each setter checks its input before it
 * stores anything and returns a Status, so a refused value leaves the old one standing. Parameter
 * values are kept in the form a run uses, which lets SetValue tie a clamping warning to the value
 * just set. PrepareModel copies everything into a run's model, so the scene itself is not changed
 * by a run.
 */
#include "core_binding/scene_state.h"

#include "engine/model.h"
#include "engine/run_preparation.h"
#include "field/client_field_size.h"
#include "files/bellhop_scene_reader.h"
#include "files/input_file.h"
#include "files/settings_file.h"
#include "files/text_lines.h"
#include "params/clamped_values.h"
#include "platform/locale_number.h"
#include "platform/shortest_number.h"

#include <cmath>
#include <fstream>

namespace varnok {

namespace {

// As the renderer's warnings write it: counts and ratios without their unit.
std::string WithUnit(double value, const Param& param)
{
    const std::string_view unit = param.Unit;
    if (unit.empty() || unit == "count" || unit == "ratio") {
        return ShortestNumberText(value);
    }
    return ShortestNumberText(value) + " " + param.Unit;
}

} // namespace

SceneState::SceneState()
{
    // The separator the renderer starts with: the overlays of the picture
    // print numbers in it.
    params_.CreateParams(SystemDecimalSeparator());
    // The default profile is a single point: speed 1550 at depth 0.
    profile_.SetSinglePoint(0, 1550);
}

SceneState::SceneState(const SceneState& other)
    : profile_(other.profile_)
    , floorPoints_(other.floorPoints_)
    , clientWidth_(other.clientWidth_)
    , clientHeight_(other.clientHeight_)
    , settingsPath_(other.settingsPath_)
    , sourcePath_(other.sourcePath_)
{
    // The table has to be created before values can be set by id. The file names are not
    // parameters, so they are copied separately below.
    params_.CreateParams(other.params_.DecimalSeparator());
    for (const Param& param : other.params_.All()) {
        params_[param.Id].SetValue(param.Value());
    }
    params_.SettingsFileName = other.params_.SettingsFileName;
    params_.SSPFileName = other.params_.SSPFileName;
}

Status SceneState::Load(const std::string& path, MessageSink& messages, std::vector<std::string>& warnings, LoadFailure& failure)
{
    failure = LoadFailure::None;
    params_.SettingsFileName = path;
    SettingsReadSummary read;
    if (const Status loaded = LoadSettingsFile(path, params_, floorPoints_, profile_, messages, &read); !loaded) {
        failure = LoadFailure::File;
        return loaded;
    }
    // A file that opens but yields nothing usable is refused; otherwise an unrelated text file
    // would pass as a scene of defaults.
    if (!read.AnythingUsable()) {
        failure = LoadFailure::NoSettings;
        return Status::Error(EscapeControlCharacters(path) + " holds no settings (no parameter line and no profile section)");
    }
    // Collected while the values still stand as the file gave them, because TidyValues changes
    // them next.
    warnings = ClampedValueWarnings(params_);
    params_.TidyValues();
    settingsPath_ = path;
    sourcePath_ = path;
    return Status::Ok();
}

Status SceneState::LoadEnvironment(const std::string& path, MessageSink& messages, std::vector<std::string>& warnings, LoadFailure& failure)
{
    // Set ahead of each stage, so an early return already carries the right kind: File while
    // opening, NoSettings while reading and applying, None at the end.
    failure = LoadFailure::File;
    std::ifstream in;
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Status::Error("Could not open the BELLHOP environment " + EscapeControlCharacters(path) + ": " + opened.Message());
    }
    // Opened just to tell a file that cannot be opened from one that cannot be used; the reader
    // below takes the path, not this stream.
    in.close();
    failure = LoadFailure::NoSettings;
    // The largest picture is the largest client less the space beside the picture, so the client
    // size computed from it below stays within kMaxClientSize.
    const PictureLimits limits{kMaxClientSize - kClientWidthBesidePicture, kMaxClientSize - kClientHeightBesidePicture};
    BellhopScene scene;
    if (Status read = ReadBellhopSceneFile(path, limits, scene); !read) {
        return read;
    }
    if (Status applied = ApplyBellhopScene(scene, params_, profile_, floorPoints_); !applied) {
        return Status::Error(EscapeControlCharacters(path) + ": " + applied.Message());
    }
    for (const std::string& note : scene.Notes) {
        messages.Show(note);
    }
    clientWidth_ = scene.PictureWidth + kClientWidthBesidePicture;
    clientHeight_ = scene.PictureHeight + kClientHeightBesidePicture;
    warnings = ClampedValueWarnings(params_);
    params_.TidyValues();
    // The settings path is left alone, since an environment is not a settings file; the source
    // path is what names it.
    sourcePath_ = path;
    failure = LoadFailure::None;
    return Status::Ok();
}

std::string SceneState::BoundsText(ParamId id) const
{
    const Param& param = params_[id];
    if (param.IsOnOff()) {
        return param.Name + " must be 0 (off) or 1 (on)";
    }
    // The unit follows the upper bound alone, as in "from 0 to 5000 m".
    return param.Name + " must be a number from " + ShortestNumberText(param.Min) + " to " + WithUnit(param.Max, param);
}

Status SceneState::SetValue(ParamId id, double value, std::string& warning)
{
    warning.clear();
    // Refused before the parameter is touched: NaN compares false with both bounds, so a range
    // comparison could not place it.
    if (!std::isfinite(value)) {
        return Status::Error(BoundsText(id) + ", not " + ShortestNumberText(value));
    }
    Param& param = params_[id];
    // The raw value goes in first so that the check can see it is out of bounds. With bounds 0 to
    // 100, setting 250 gives the warning, and the last step then replaces it with the clamped
    // value.
    param.SetValue(value);
    // Every other value is already as a run uses it.
    const std::vector<std::string> warnings = ClampedValueWarnings(params_);
    if (!warnings.empty()) {
        warning = warnings.front();
    }
    // Keeps the rule stated above: no raw value stays behind to cause a warning at the next call
    // for another parameter.
    param.SetValue(ValueAsReadBack(param, params_.Numbers()));
    return Status::Ok();
}

Status SceneState::SetValueText(ParamId id, std::string_view text, std::string& warning)
{
    double value = 0;
    if (!params_.Numbers().TextToNumber(text, value)) {
        // This return does not reach SetValue, so an old warning has to be cleared here.
        warning.clear();
        return Status::Error(BoundsText(id) + ", not '" + ShownText(text) + "'");
    }
    return SetValue(id, value, warning);
}

Status SceneState::SetProfile(const std::vector<ProfilePoint>& points)
{
    // The index in the message counts from 0, matching the row of the Python array.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].Depth) || !std::isfinite(points[i].Speed)) {
            return Status::Error("profile point " + std::to_string(i) + " (" + ShortestNumberText(points[i].Depth) + " m, " + ShortestNumberText(points[i].Speed)
                + " m/s) is not a finite depth and speed; the profile was kept");
        }
    }
    return ApplyProfilePoints(points, profile_);
}

Status SceneState::SetFloorPoints(const std::vector<BathymetryPoint>& points)
{
    // An empty list skips the check and removes the floor points.
    if (!points.empty()) {
        if (Status check = CheckBathymetryPoints(points); !check) {
            return Status::Error(check.Message() + "; the floor's points were kept");
        }
    }
    floorPoints_ = points;
    return Status::Ok();
}

Status SceneState::SetClientSize(int width, int height)
{
    // Both sides are checked before either is stored, so a bad height cannot leave a new width
    // behind.
    if (width < kMinClientWidth || width > kMaxClientSize || height < kMinClientHeight || height > kMaxClientSize) {
        return Status::Error("the size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range: the width must be " + std::to_string(kMinClientWidth) + " to "
            + std::to_string(kMaxClientSize) + " and the height " + std::to_string(kMinClientHeight) + " to " + std::to_string(kMaxClientSize) + " pixels");
    }
    clientWidth_ = width;
    clientHeight_ = height;
    return Status::Ok();
}

FieldSize SceneState::Size() const
{
    return FieldSizeForClient(clientWidth_, clientHeight_);
}

Status SceneState::Save(const std::string& path) const
{
    return SaveSettingsFile(path, params_, floorPoints_, profile_);
}

Status SceneState::PrepareModel(Model& model) const
{
    // StartUp comes before the values are copied in, and takes the scene's separator so that both
    // tables write numbers alike.
    model.StartUp(params_.DecimalSeparator());
    for (const Param& param : params_.All()) {
        model.Params[param.Id].SetValue(param.Value());
    }
    model.Params.SettingsFileName = params_.SettingsFileName;
    model.Profile = profile_;
    model.BathymetryPoints = floorPoints_;
    // Comes last because it prepares the run from the parameters, profile and floor points just
    // copied.
    return PrepareRun(model, Size());
}

} // namespace varnok

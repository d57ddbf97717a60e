#pragma once

#include "engine/model.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "platform/status.h"

#include <memory>
#include <string>
#include <vector>

namespace varnok {

class SceneState;

// What a finished run leaves: the model it was prepared in (the parameters
// and settings as the run used them, the profile, the floor's points) with
// the field it traced, shaded as the renderer shades it, and the loss of
// every picture cell. The picture and the figures are made from it later,
// by the part of the module that links Qt.
struct RunResult {
    RunResult();
    RunResult(const RunResult&) = delete;
    RunResult& operator=(const RunResult&) = delete;

    std::unique_ptr<Model> RunModel;
    LossGrid Loss;
    // The settings file of the scene, which the figures' title names; empty
    // for none.
    std::string SettingsPath;
    int Threads = 1;

    const Field& RunField() const { return RunModel->Field; }
    const EngineSettings& Settings() const { return RunModel->Settings; }
    int Columns() const { return RunModel->Field.PictureMaxX + 1; }
    int Rows() const { return RunModel->Field.PictureMaxY + 1; }
};

// After the run of the result's model ended: the picture shaded with the
// scene's own brightness and exponent (a scene run shades with the
// defaults), the range the overlays print and the loss of every cell.
void FinishRunResult(RunResult& result);

// The slice along the row nearest a depth or down the column nearest a
// range (metres), as the renderer's --slice-depth and --slice-range find
// them; an error, naming the position and the picture's span, outside it.
[[nodiscard]] Status FindSlice(const RunResult& result, SliceAxis axis, double metres, LossSlice& slice);

// Every slice at the depths and then the ranges, in order, as the
// renderer's slice table and figure hold them; the first error.
[[nodiscard]] Status FindSlices(const RunResult& result, const std::vector<double>& depths, const std::vector<double>& ranges, std::vector<LossSlice>& slices);

} // namespace varnok

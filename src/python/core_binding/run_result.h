#pragma once

#include "engine/model.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "platform/status.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnok {

// What a finished run leaves: the model it was prepared in (the parameters
// and settings as the run used them, the profile, the floor's points) with
// the field it traced. The loss of every cell and the picture shaded as the
// renderer shades it are made when first asked for, once, also when two
// threads ask at once; a caller that holds a lock another asker may wait for
// (Python's) lets it go first. The picture and the figures are made from it
// by the part of the module that links Qt.
class RunResult {
public:
    RunResult();
    RunResult(const RunResult&) = delete;
    RunResult& operator=(const RunResult&) = delete;

    // The model to prepare and run into.
    Model& RunModel() { return *model_; }
    // After the run into the model ended: the range the overlays print.
    void Finish();

    const Field& RunField() const { return model_->Field; }
    const EngineSettings& Settings() const { return model_->Settings; }
    const ParamTable& Params() const { return model_->Params; }
    double TLReference() const { return model_->TLReference; }
    int Columns() const { return model_->Field.PictureMaxX + 1; }
    int Rows() const { return model_->Field.PictureMaxY + 1; }

    // The loss of every picture cell, as the loss table writes it.
    const LossGrid& Loss() const;
    // The model with its screen bitmap shaded with the scene's own
    // brightness and exponent: a scene run shades with the defaults.
    const Model& ShadedModel() const;

    // The settings file of the scene, which the figures' title names; empty
    // for none.
    std::string SettingsPath;
    int Threads = 1;

private:
    std::unique_ptr<Model> model_;
    mutable std::once_flag lossMade_;
    mutable LossGrid loss_;
    mutable std::once_flag shaded_;
};

// The slice along the row nearest a depth or down the column nearest a
// range (metres), as the renderer's --slice-depth and --slice-range find
// them; an error, naming the position and the picture's span, outside it.
[[nodiscard]] Status FindSlice(const RunResult& result, SliceAxis axis, double metres, LossSlice& slice);

// Every slice at the depths and then the ranges, in order, as the
// renderer's slice table and figure hold them; the first error.
[[nodiscard]] Status FindSlices(const RunResult& result, const std::vector<double>& depths, const std::vector<double>& ranges, std::vector<LossSlice>& slices);

} // namespace varnok

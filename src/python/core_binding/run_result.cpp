/*
 * Keeps the model of one run and derives the loss grid, the shaded bitmap and single slices from
 * it when they are asked for. The run fills the model, Finish completes it, and the const getters
 * come after that, since each computes once and would keep a result made too early. FindSlices
 * collects what FindSlice cuts from the shared grid.
 */
#include "core_binding/run_result.h"

#include "field/shading.h"
#include "platform/message_sink.h"
#include "platform/shortest_number.h"

#include <optional>
#include <utility>

namespace varnok {

namespace {

// A run's model shows no messages: what a run refuses is returned.
class NoMessages final : public MessageSink {
public:
    void Show(const std::string&) override { }
};

NoMessages silentMessages;

} // namespace

RunResult::RunResult()
    : model_(std::make_unique<Model>(silentMessages))
{
}

void RunResult::Finish()
{
    // The division undoes the grid's scale: 500 grid units at a scale of 0.05 give a range of
    // 10000.
    model_->Run.MaxRange = model_->Field.GridMaxX / model_->Settings.DistanceScale;
}

const LossGrid& RunResult::Loss() const
{
    std::call_once(lossMade_, [this] { loss_ = MakeLossGrid(model_->Field, model_->Settings, model_->TLReference); });
    return loss_;
}

const Model& RunResult::ShadedModel() const
{
    // Shades the model's own field in place; the const method can do so because the pointer does
    // not pass its constness on.
    std::call_once(shaded_, [this] { ReshadeField(model_->Field, model_->Settings); });
    return *model_;
}

Status FindSlice(const RunResult& result, SliceAxis axis, double metres, LossSlice& slice)
{
    const std::optional<int> index = IndexOfPosition(result.Loss(), axis, metres);
    if (!index) {
        const bool atDepth = axis == SliceAxis::AtDepth;
        return Status::Error(std::string(atDepth ? "depth " : "range ") + ShortestNumberText(metres) + " is outside the picture: its " + (atDepth ? "depths" : "ranges")
            + " run from 0 to " + ShortestNumberText(atDepth ? result.Loss().MaxDepth() : result.Loss().MaxRange()) + " m");
    }
    slice = SliceAt(result.Loss(), axis, *index);
    return Status::Ok();
}

Status FindSlices(const RunResult& result, const std::vector<double>& depths, const std::vector<double>& ranges, std::vector<LossSlice>& slices)
{
    // Gathered apart, so an error at a later position leaves the caller's slices as they were.
    std::vector<LossSlice> found;
    const std::pair<SliceAxis, const std::vector<double>*> requests[] = {{SliceAxis::AtDepth, &depths}, {SliceAxis::AtRange, &ranges}};
    for (const auto& [axis, positions] : requests) {
        for (const double position : *positions) {
            LossSlice slice;
            if (Status status = FindSlice(result, axis, position, slice); !status) {
                return status;
            }
            found.push_back(std::move(slice));
        }
    }
    slices = std::move(found);
    return Status::Ok();
}

} // namespace varnok

#include "engine/run_controller.h"

#include "engine/model.h"
#include "engine/run_controller_view.h"
#include "engine/run_preparation.h"
#include "engine/run_settings_check.h"
#include "engine/worker_pool.h"
#include "field/memory_estimate.h"
#include "field/readout.h"
#include "field/shading.h"
#include "platform/message_sink.h"
#include "platform/version.h"

#include <cstdint>
#include <new>

namespace varnok {

RunController::RunController(Model& model, RunControllerView& view, std::function<double()> clockSeconds)
    : RunControl(model.Run.BreakRequested)
    , model_(model)
    , view_(view)
    , clockSeconds_(std::move(clockSeconds))
    , simulation_(model, *this)
{
    // Beams are traced on every core between the redraws; events run only
    // in the redraws, while no worker runs.
    simulation_.SetThreads(WorkerPool::AvailableThreads());
}

void RunController::ReportProgress(const std::string& text)
{
    view_.ShowCaption(text);
}

double RunController::ClockSeconds()
{
    return clockSeconds_ ? clockSeconds_() : clock_.Seconds();
}

void RunController::Compute()
{
    if (model_.Run.Running) {
        RequestCancel();
        return;
    }
    view_.ShowRunning(true);
    view_.TakeOverControls();
    const FieldSize size = view_.CurrentFieldSize();
    const Status prepared = PrepareRun(model_, size);
    if (prepared) {
        try {
            simulation_.Simulate(size);
        } catch (const std::bad_alloc&) {
            // Only the new field's allocation can fail, before any beam.
            model_.Run.Running = false;
            ClearCancel();
            // Asked for by a click: said again even at a size already reported.
            memoryReported_.reset();
            ReportMemory(size);
        }
    } else {
        ReportFailure(prepared);
    }
    if (ending_) {
        return;
    }
    view_.ShowCaption(ProgramCaption());
    view_.ShowRunning(false);
}

void RunController::Refresh()
{
    ReadParams();
    view_.ShowCaption("Refreshing ..");
    ReshadeField(model_.Field, model_.Settings);
    Redraw();
    view_.ShowCaption(ProgramCaption());
}

void RunController::OptionsChanged()
{
    ReadParams();
    Redraw();
}

void RunController::SettingsLoaded(const Status& read)
{
    ReportFailure(read);
    // The field goes also after a failed read, as after any load.
    const FieldSize size = view_.CurrentFieldSize();
    try {
        model_.Field.ResetField(size);
    } catch (const std::bad_alloc&) {
        ReportMemory(size);
    }
    view_.ProfileReplaced();
    ReadParams();
    Redraw();
}

void RunController::PointerMoved(double x, double y)
{
    if (model_.Run.Running) {
        return;
    }
    // The readout has always taken the pointer's position in single precision.
    const float pointerX = static_cast<float>(x);
    const float pointerY = static_cast<float>(y);
    view_.ShowCaption(ReadoutCaption(model_.Field, model_.Settings, model_.Params.Numbers(), model_.TLReference, pointerX, pointerY));
}

void RunController::End()
{
    ending_ = true;
    RequestCancel();
    model_.Field.ReleaseScreenBitmap();
}

void RunController::Redraw()
{
    if (ending_) {
        return;
    }
    const FieldSize size = view_.CurrentFieldSize();
    bool fitted = true;
    try {
        model_.EnsureField(size);
    } catch (const std::bad_alloc&) {
        fitted = false;
    }
    // Else the picture of the old size stays, drawn at the top left.
    fitted = view_.ResizePicture(size.PictureWidth, size.PictureHeight) && fitted;
    if (fitted) {
        memoryReported_.reset();
    } else {
        ReportMemory(size);
    }
    view_.ShowPicture();
    // Outside a run the window's event loop shows the picture; inside one
    // this is where pending events, a Break click among them, get their turn.
    if (model_.Run.Running) {
        view_.LetEventsIn();
    }
}

void RunController::ReportFailure(const Status& status)
{
    if (!status) {
        model_.Messages.Show(status.Message());
    }
}

// Settings read while a run is in progress reach the beams being traced. A
// value the run cannot work with (a simulation step of 0 would never finish
// a step) stops the run instead, which keeps tracing with what it had.
void RunController::ReadParams()
{
    const EngineSettings previous = model_.Settings;
    view_.TakeOverControls();
    model_.Params.ReadParams(model_.Settings);
    if (!model_.Run.Running) {
        return;
    }
    const Status check = CheckRunSettings(model_.Settings, model_.Params, model_.Profile, view_.CurrentFieldSize());
    if (!check) {
        model_.Settings = previous;
        RequestCancel();
        model_.Messages.Show("The run was stopped: " + check.Message() + ". The picture traced so far is kept.");
    }
}

void RunController::ReportMemory(const FieldSize& size)
{
    // A window dragged bigger asks again at every step; one message will do.
    const std::pair<int, int> pictureSize{size.PictureWidth, size.PictureHeight};
    if (memoryReported_ == pictureSize) {
        return;
    }
    memoryReported_ = pictureSize;
    // Besides the field the window holds the picture it shows, 32 bits a pixel.
    constexpr std::uint64_t kShownPictureBytesPerPixel = 4;
    model_.Messages.Show("Not enough " + PictureMemoryText(size, kShownPictureBytesPerPixel) + ". The picture shown is kept.");
}

} // namespace varnok

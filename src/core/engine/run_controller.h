#pragma once

#include "engine/run_control.h"
#include "engine/simulation.h"
#include "field/field.h"
#include "platform/clock.h"
#include "platform/status.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace varnok {

class Model;
class RunControllerView;

// The main window's runs and what its commands do to them, without Qt: a
// Compute starts a run on the window's field size or breaks the one in
// progress; at every pause of a run the field is shown and the window's
// events run, so a Refresh, a settings file loaded or a profile edited
// reshade or rebuild the grids there; a setting the run cannot use stops it;
// the end of the program cancels it. The controller is the run's control and
// reaches the window only through its view.
class RunController final : public RunControl {
public:
    // clockSeconds stands in for the steady clock when given.
    RunController(Model& model, RunControllerView& view, std::function<double()> clockSeconds = {});

    // Every core unless told otherwise.
    void SetThreads(int threads) { simulation_.SetThreads(threads); }

    // RunControl: progress in the caption, the redraw at every pause.
    void ReportProgress(const std::string& text) override;
    double ClockSeconds() override;
    void Pause() override { Redraw(); }

    // Runs with the controls as they are on a new field of the window's
    // size, and returns once the run has ended; during a run it breaks it.
    void Compute();
    // Reshades the field with the brightness and exponent the controls hold.
    void Refresh();
    // The options changed: their values reach the run in progress, if any.
    void OptionsChanged();
    // After a settings file was read, whether or not that succeeded: the
    // field goes, and the controls and the picture follow the file.
    void SettingsLoaded(const Status& read);
    // The readout of picture pixel (x, y) in the caption, outside a run.
    void PointerMoved(double x, double y);
    // The program ends: a run in progress unwinds at its next check, and
    // nothing more is drawn.
    void End();

    // Shows the field, a new one when there is none, in a picture of the
    // window's size; during a run also lets the window's events in.
    void Redraw();
    // The message of a failed status.
    void ReportFailure(const Status& status);

private:
    // Takes over the controls and copies the parameters into the engine.
    void ReadParams();
    // Says once per size that the field or picture of this size does not
    // fit in memory; what is shown stays.
    void ReportMemory(const FieldSize& size);

    Model& model_;
    RunControllerView& view_;
    std::function<double()> clockSeconds_;
    SteadyClock clock_;
    Simulation simulation_;
    bool ending_ = false;
    // The picture size last said not to fit, as width and height.
    std::optional<std::pair<int, int>> memoryReported_;
};

} // namespace varnok

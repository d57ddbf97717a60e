#include "render/render_command.h"

#include "engine/headless_run_host.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/run_work_estimate.h"
#include "engine/simulation.h"
#include "engine/worker_pool.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "field/loss_table.h"
#include "field/main_window_layout.h"
#include "field/readout.h"
#include "files/bellhop_environment.h"
#include "files/output_file.h"
#include "files/profile_import.h"
#include "files/settings_file.h"
#include "params/clamped_values.h"
#include "params/stream_message_sink.h"
#include "picture/picture_image.h"
#include "platform/locale_number.h"
#include "render/render_options.h"
#include "render/signal_watch.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>

namespace varnok {

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitFailure = 2;

// The run's host without a window: nothing to show until the end, progress
// as text on standard error.
class RenderHost final : public HeadlessRunHost {
public:
    RenderHost(const FieldSize& size, bool quiet, std::ostream& err, bool terminal, RunState& run, SignalWatch* interrupts)
        : HeadlessRunHost(size)
        , run_(run)
        , interrupts_(interrupts)
        , quiet_(quiet)
        , err_(err)
        , terminal_(terminal)
    {
    }

    // The run comes here every redraw interval and after every beam, which
    // is often enough to stop soon after a signal.
    void Redraw() override { StopOnSignal(); }

    void SetCaption(const std::string& text) override
    {
        StopOnSignal();
        if (quiet_) {
            return;
        }
        const double now = ClockSeconds();
        // A terminal line is rewritten often; a log gets a line a second.
        const double interval = terminal_ ? 0.1 : 1.0;
        const bool done = text.size() >= 4 && text.compare(text.size() - 4, 4, "100%") == 0;
        if (text == lastShown_ || (now < nextReport_ && !done)) {
            return;
        }
        nextReport_ = now + interval;
        lastShown_ = text;
        if (terminal_) {
            err_ << '\r' << text << "\x1b[K";
            written_ = true;
        } else {
            err_ << text << '\n';
        }
        err_.flush();
    }

    void Finish()
    {
        if (terminal_ && written_) {
            err_ << '\n';
            err_.flush();
        }
    }

private:
    void StopOnSignal()
    {
        if (interrupts_ != nullptr && interrupts_->Caught() != 0) {
            run_.BreakRequested = true;
        }
    }

    RunState& run_;
    SignalWatch* interrupts_;
    bool quiet_;
    std::ostream& err_;
    bool terminal_;
    bool written_ = false;
    double nextReport_ = 0;
    std::string lastShown_;
};

// What a run and its picture hold in memory at once: the field, the picture
// and its encoding.
std::uint64_t RenderMemoryMiB(const FieldSize& size)
{
    const std::uint64_t pixels = static_cast<std::uint64_t>(std::max(size.PictureWidth, 0)) * static_cast<std::uint64_t>(std::max(size.PictureHeight, 0));
    return (FieldBytes(size) + (4 + 3) * pixels + (1u << 20) - 1) >> 20;
}

// Every slice asked for, in the order given, depths first; the message names
// the option of a position outside the picture.
Status FindSlices(const RenderOptions& options, const LossGrid& grid, std::vector<LossSlice>* slices)
{
    for (const double depth : options.SliceDepths) {
        const auto row = RowOfDepth(grid, depth);
        if (!row) {
            return Status::Error("--slice-depth " + ShortestText(depth) + " is outside the picture: its depths run from 0 to " + ShortestText(grid.MaxDepth()) + " m");
        }
        if (slices != nullptr) {
            slices->push_back(SliceAtRow(grid, *row));
        }
    }
    for (const double range : options.SliceRanges) {
        const auto column = ColumnOfRange(grid, range);
        if (!column) {
            return Status::Error("--slice-range " + ShortestText(range) + " is outside the picture: its ranges run from 0 to " + ShortestText(grid.MaxRange()) + " m");
        }
        if (slices != nullptr) {
            slices->push_back(SliceAtColumn(grid, *column));
        }
    }
    return Status::Ok();
}

// The slice table and the figures of the finished run.
Status WriteLossOutputs(const RenderOptions& options, const Model& model, const FigureWriter& figures)
{
    const bool wantsFigures = options.NeedsWidgets();
    if (!wantsFigures && !options.HasSlices()) {
        return Status::Ok();
    }
    const LossGrid grid = MakeLossGrid(model.Field, model.Settings, model.TLReference);
    std::vector<LossSlice> slices;
    if (Status status = FindSlices(options, grid, &slices); !status) {
        return status;
    }
    if (!options.SliceTablePath.empty()) {
        const Status written = WriteOutputFile(options.SliceTablePath, [&slices](std::ostream& file) { WriteSliceTable(file, slices); });
        if (!written) {
            return Status::Error("Could not write the slice table " + options.SliceTablePath + ": " + written.Message() + ". Nothing was written.");
        }
    }
    if (!wantsFigures) {
        return Status::Ok();
    }
    FigureRequest request;
    request.LossFigurePath = options.FigurePath;
    request.SliceFigurePath = options.SliceFigurePath;
    request.Width = options.FigureWidth;
    request.Height = options.FigureHeight;
    request.ColourRange = options.ColourRange;
    request.Title = options.FigureTitle;
    request.SettingsPath = options.SettingsPath;
    request.Frequency = model.Settings.Frequency;
    request.PhaseCount = model.Settings.PhaseCount;
    request.SourceDepth = model.Settings.SourceDepth;
    request.Grid = &grid;
    request.Slices = &slices;
    return figures(request);
}

} // namespace

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, const FigureWriter& figures, SignalWatch* interrupts,
    const std::function<void()>& startQt)
{
    if (options.Help) {
        out << RenderUsage();
        return 0;
    }
    if (options.Version) {
        out << RenderVersion();
        return 0;
    }
    if (!options.NeedsRun() && options.WriteSettingsPath.empty() && options.EnvironmentPath.empty()) {
        err << "varnok-render: nothing to do; give -o, --tl, --probe, --figure, --slice-depth, --slice-range, --write-settings or --write-env (see --help)\n";
        return kExitFailure;
    }

    if (options.NeedsWidgets() && !figures) {
        err << "varnok-render: this program draws no figures\n";
        return kExitFailure;
    }

    StreamMessageSink messages(err);
    Model model(messages);
    model.StartUp(SystemDecimalSeparator());
    if (!options.SettingsPath.empty()) {
        model.Params.SettingsFileName = options.SettingsPath;
        SettingsReadSummary read;
        const Status loaded = LoadSettingsFile(options.SettingsPath, model.Params, model.Profile, messages, &read);
        if (!loaded) {
            messages.Show(loaded.Message());
            return kExitFailure;
        }
        if (!read.AnythingUsable()) {
            err << "varnok-render: " << options.SettingsPath << " holds no settings (no parameter line and no profile section); nothing was rendered or written\n";
            return kExitFailure;
        }
    }
    if (!options.ProfilePath.empty()) {
        const ImportedProfile imported = ImportProfileFile(options.ProfilePath, options.ProfileColumns);
        if (imported.NeedsColumns) {
            err << imported.MessageText()
                << "\nSay which column is which with --profile-columns depth,speed (or depth,temperature,salinity or "
                   "pressure,temperature,salinity).\n";
            return kExitFailure;
        }
        if (!imported.Messages.empty()) {
            messages.Show(imported.MessageText());
        }
        if (!imported.HasPoints()) {
            err << "varnok-render: no profile could be imported from " << options.ProfilePath << "; nothing was rendered or written\n";
            return kExitFailure;
        }
        if (const Status applied = ApplyProfilePoints(imported.Points, model.Profile); !applied) {
            err << "varnok-render: " << applied.Message() << "\n";
            return kExitFailure;
        }
    }
    for (const std::string& assignment : options.Assignments) {
        const std::size_t equals = assignment.find('=');
        if (!SetParamFromText(model.Params, std::string_view(assignment).substr(0, equals), std::string_view(assignment).substr(equals + 1), messages)) {
            return kExitFailure;
        }
    }
    // The window shows a clamped value in its control; here nothing would,
    // and a sweep could repeat a value unnoticed.
    for (const std::string& warning : ClampedValueWarnings(model.Params)) {
        err << "varnok-render: " << warning << "\n";
    }
    // Also what --write-settings and --write-env write: sorted and tidied as
    // for a run.
    const FieldSize size = FieldSizeForClient(options.ClientWidth, options.ClientHeight);
    const Status prepared = PrepareRun(model, size);

    // Made now, so that a scene BELLHOP cannot take is refused before the
    // run; written with the other outputs.
    BellhopEnvironment environment;
    std::vector<std::string> environmentWarnings;
    if (!options.EnvironmentPath.empty()) {
        const EngineSettings& settings = model.Settings;
        const std::string title = "Varnok " + (options.SettingsPath.empty() ? std::string("default settings") : std::filesystem::path(options.SettingsPath).filename().string());
        if (const Status made = MakeBellhopEnvironment(settings, model.Profile, size.PictureWidth, size.PictureHeight, title, environment); !made) {
            err << "Cannot write the BELLHOP environment " << options.EnvironmentPath << ": " << made.Message() << "\n";
            return kExitRefused;
        }
        environmentWarnings = BellhopEnvironmentWarnings(settings, environment);
    }

    const auto interrupted = [&]() -> int {
        const int signal = interrupts != nullptr ? interrupts->Caught() : 0;
        if (signal != 0) {
            err << "varnok-render: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << "; nothing was written\n";
            return 128 + signal;
        }
        return 0;
    };

    // Qt and the picture's font take tens of milliseconds to start: that
    // happens on this thread while another one runs the scene.
    std::optional<PictureImage> picture;
    const auto startPicture = [&] {
        if (startQt) {
            startQt();
        }
        picture.emplace();
        if (!options.PicturePath.empty()) {
            picture->PrepareToSave(PictureFormatFor(options.PicturePath));
            if (!picture->SetSize(size.PictureWidth, size.PictureHeight)) {
                throw std::bad_alloc();
            }
        }
    };
    try {
        if (!options.NeedsRun()) {
            startPicture();
        } else {
            if (!prepared) {
                messages.Show(prepared.Message());
                return kExitRefused;
            }
            // A slice outside the picture is refused before the run, not after it.
            if (Status status = FindSlices(options, LossGridShape(size.PictureWidth, size.PictureHeight, model.Settings), nullptr); !status) {
                err << "varnok-render: " << status.Message() << "\n";
                return kExitFailure;
            }
            if (const auto warning = RunWorkWarning(model.Settings, model.Params, size)) {
                err << "varnok-render: " << *warning << "\n";
            }
            RenderHost host(size, options.Quiet, err, errIsTerminal, model.Run, interrupts);
            Simulation simulation(model, host);
            simulation.SetThreads(options.Threads > 0 ? options.Threads : WorkerPool::AvailableThreads());
            // In a sweep that runs one renderer per core, this line shows a
            // renderer that would take more than its share.
            if (!options.Quiet) {
                const int threads = simulation.TracingThreads();
                err << "varnok-render: tracing on " << threads << (threads == 1 ? " thread" : " threads") << "\n";
            }
            std::exception_ptr runFailure;
            {
                const std::jthread run([&] {
                    try {
                        simulation.Simulate();
                    } catch (...) {
                        runFailure = std::current_exception();
                    }
                });
                startPicture();
            }
            if (runFailure) {
                std::rethrow_exception(runFailure);
            }
            host.Finish();
            if (const int status = interrupted()) {
                return status;
            }
            if (!options.PicturePath.empty()) {
                picture->Compose(model);
            }
        }
    } catch (const std::bad_alloc&) {
        err << "varnok-render: not enough memory for a " << size.PictureWidth << " × " << size.PictureHeight << " picture (about " << RenderMemoryMiB(size) << " MiB needed)\n";
        return kExitFailure;
    }

    if (const int status = interrupted()) {
        return status;
    }
    // From here a signal ends the program at once; the writer leaves no
    // temporary file, and the outputs not yet written stay as they were.
    if (interrupts != nullptr) {
        interrupts->Release();
    }
    if (!options.EnvironmentPath.empty()) {
        if (const Status written = WriteOutputFile(options.EnvironmentPath, [&](std::ostream& file) { WriteBellhopEnvironment(file, environment); }); !written) {
            err << "Could not write the BELLHOP environment " << options.EnvironmentPath << ": " << written.Message() << "\n";
            return kExitFailure;
        }
        for (const std::string& warning : environmentWarnings) {
            messages.Show(options.EnvironmentPath + ": " + warning);
        }
    }
    if (options.NeedsRun()) {
        if (!options.PicturePath.empty()) {
            const Status saved = SavePicture(picture->Image(), options.PicturePath);
            if (!saved) {
                err << "Could not write the picture " << options.PicturePath << ": " << saved.Message() << ". The file was not changed.\n";
                return kExitFailure;
            }
        }
        if (!options.LossTablePath.empty()) {
            const auto write = [&](std::ostream& file) { WriteLossTable(file, model.Field, model.Settings, model.TLReference); };
            const Status saved = WriteOutputFile(options.LossTablePath, write);
            if (!saved) {
                err << "Could not write the loss table " << options.LossTablePath << ": " << saved.Message() << ". The file was not changed.\n";
                return kExitFailure;
            }
        }
        if (Status status = WriteLossOutputs(options, model, figures); !status) {
            err << status.Message() << "\n";
            return kExitFailure;
        }
        for (const ProbePoint& probe : options.Probes) {
            out << ReadoutCaption(model.Field, model.Settings, model.Params.Numbers(), model.TLReference, probe.X, probe.Y) << '\n';
        }
    }
    if (!options.WriteSettingsPath.empty()) {
        const Status saved = SaveSettingsFile(options.WriteSettingsPath, model.Params, model.Profile);
        if (!saved) {
            messages.Show(saved.Message());
            return kExitFailure;
        }
    }
    return 0;
}

} // namespace varnok

#include "render/render_command.h"

#include "engine/headless_run_host.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/run_work_estimate.h"
#include "engine/simulation.h"
#include "engine/worker_pool.h"
#include "field/client_field_size.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "field/loss_table.h"
#include "field/memory_estimate.h"
#include "field/readout.h"
#include "files/bathymetry_file.h"
#include "files/bellhop_environment.h"
#include "files/bellhop_scene_reader.h"
#include "files/output_file.h"
#include "files/profile_import.h"
#include "files/settings_file.h"
#include "params/clamped_values.h"
#include "params/engine_settings.h"
#include "params/number_text.h"
#include "platform/locale_number.h"
#include "platform/shortest_number.h"
#include "platform/stream_message_sink.h"
#include "render/escaping_stream.h"
#include "render/output_paths.h"
#include "render/output_set.h"
#include "render/picture_load.h"
#include "render/picture_maker.h"
#include "render/render_options.h"
#include "render/signal_watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace varnok {

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitFailure = 2;

// The run's control without a window: nothing to show until the end,
// progress as text on standard error, a cancel on a signal.
class RenderHost final : public HeadlessRunHost {
public:
    RenderHost(bool quiet, std::ostream& err, bool terminal, std::atomic<bool>& cancel, SignalWatch* interrupts)
        : HeadlessRunHost(cancel)
        , interrupts_(interrupts)
        , quiet_(quiet)
        , err_(err)
        , terminal_(terminal)
    {
    }

    // The run comes here every redraw interval and after every beam, which
    // is often enough to stop soon after a signal.
    void Pause() override { StopOnSignal(); }

    void ReportProgress(const std::string& text) override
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
            RequestCancel();
        }
    }

    SignalWatch* interrupts_;
    bool quiet_;
    std::ostream& err_;
    bool terminal_;
    bool written_ = false;
    double nextReport_ = 0;
    std::string lastShown_;
};

// What a run holds of its picture besides the field, for each pixel: the
// picture and its encoding.
constexpr std::uint64_t kPictureBytesPerPixel = 4 + 3;

// Every slice asked for, in the order given, depths first; the message names
// the option of a position outside the picture.
Status FindSlices(const RenderOptions& options, const LossGrid& grid, std::vector<LossSlice>* slices)
{
    struct Request {
        SliceAxis Axis;
        const std::vector<double>& Positions;
        const char* Option;
        const char* PositionsName;
        double Last;
    };
    const Request requests[] = {
        {SliceAxis::AtDepth, options.SliceDepths, "--slice-depth", "depths", grid.MaxDepth()},
        {SliceAxis::AtRange, options.SliceRanges, "--slice-range", "ranges", grid.MaxRange()},
    };
    for (const Request& request : requests) {
        for (const double position : request.Positions) {
            const auto index = IndexOfPosition(grid, request.Axis, position);
            if (!index) {
                return Status::Error(std::string(request.Option) + " " + ShortestNumberText(position) + " is outside the picture: its " + request.PositionsName + " run from 0 to "
                    + ShortestNumberText(request.Last) + " m");
            }
            if (slices != nullptr) {
                slices->push_back(SliceAt(grid, request.Axis, *index));
            }
        }
    }
    return Status::Ok();
}

// What the renderer was doing, for the message when memory runs out.
struct RenderStep {
    std::string Doing;
    bool InRun = false;
    bool PuttingInPlace = false;
    // The field's size, once a scene may have chosen it.
    FieldSize Size;
};

// One render: the inputs read, the run, every output prepared in full, and
// then all put in place together. The outputs wait in temporary files until
// the end, so that a refusal, a lack of memory or a signal before then
// leaves every old file as it was.
class Render {
public:
    Render(const RenderOptions& options, std::ostream& out, std::ostream& err, std::ostream& progress, bool errIsTerminal, const FigureWriter& figures, SignalWatch* interrupts,
        PictureLoad* pictures, RenderStep& step)
        : options_(options)
        , out_(out)
        , err_(err)
        , progress_(progress)
        , errIsTerminal_(errIsTerminal)
        , figures_(figures)
        , interrupts_(interrupts)
        , pictures_(pictures)
        , step_(step)
        , messages_(err)
        , model_(messages_)
        , size_(step.Size)
    {
    }
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;
    // The run's thread may still be ending the workers.
    ~Render()
    {
        if (runEnded_.valid()) {
            runEnded_.wait();
        }
    }

    // The exit status.
    int Run()
    {
        if (const int status = LoadInputs()) {
            return status;
        }
        if (const int status = MakeEnvironment()) {
            return status;
        }
        // Before any thread starts, so that every one inherits the waiting
        // signals: from here a signal is asked about, not acted on.
        if (interrupts_ != nullptr) {
            interrupts_->Hold();
        }
        if (const int status = RunScene()) {
            return status;
        }
        if (const int status = PrepareOutputs()) {
            return status;
        }
        return PutInPlace();
    }

private:
    int LoadInputs()
    {
        model_.StartUp(SystemDecimalSeparator());
        if (!options_.SettingsPath.empty()) {
            step_.Doing = "reading the settings file " + options_.SettingsPath;
            model_.Params.SettingsFileName = options_.SettingsPath;
            SettingsReadSummary read;
            const Status loaded = LoadSettingsFile(options_.SettingsPath, model_.Params, model_.BathymetryPoints, model_.Profile, messages_, &read);
            if (!loaded) {
                messages_.Show(loaded.Message());
                return kExitFailure;
            }
            if (!read.AnythingUsable()) {
                err_ << "varnok-render: " << options_.SettingsPath << " holds no settings (no parameter line and no profile section); nothing was rendered or written\n";
                return kExitFailure;
            }
        }
        if (const int status = LoadScene()) {
            return status;
        }
        if (!options_.ProfilePath.empty()) {
            step_.Doing = "importing the profile " + options_.ProfilePath;
            const ImportedProfile imported = ImportProfileFile(options_.ProfilePath, options_.ProfileColumns);
            if (imported.NeedsColumns) {
                err_ << imported.MessageText()
                     << "\nSay which column is which with --profile-columns depth,speed (or depth,temperature,salinity or "
                        "pressure,temperature,salinity).\n";
                return kExitFailure;
            }
            if (!imported.Messages.empty()) {
                messages_.Show(imported.MessageText());
            }
            if (!imported.HasPoints()) {
                err_ << "varnok-render: no profile could be imported from " << options_.ProfilePath << "; nothing was rendered or written\n";
                return kExitFailure;
            }
            if (const Status applied = ApplyProfilePoints(imported.Points, model_.Profile); !applied) {
                err_ << "varnok-render: " << applied.Message() << "\n";
                return kExitFailure;
            }
        }
        if (const int status = LoadBathymetry()) {
            return status;
        }
        step_.Doing = "applying the settings";
        for (const std::string& assignment : options_.Assignments) {
            const std::size_t equals = assignment.find('=');
            if (!SetParamFromText(model_.Params, std::string_view(assignment).substr(0, equals), std::string_view(assignment).substr(equals + 1), messages_)) {
                return kExitFailure;
            }
        }
        // The window shows a clamped value in its control; here nothing would,
        // and a sweep could repeat a value unnoticed.
        for (const std::string& warning : ClampedValueWarnings(model_.Params)) {
            err_ << "varnok-render: " << warning << "\n";
        }
        // Also what --write-settings and --write-env write: sorted and tidied as
        // for a run.
        prepared_ = PrepareRun(model_, size_);
        return 0;
    }

    // A BELLHOP scene in place of the settings file's, and without --size the
    // picture whose pixels are its receivers.
    int LoadScene()
    {
        if (options_.ScenePath.empty()) {
            return 0;
        }
        step_.Doing = "reading the BELLHOP environment " + options_.ScenePath;
        const PictureLimits limits{kMaxClientSize - kClientWidthBesidePicture, kMaxClientSize - kClientHeightBesidePicture};
        BellhopScene scene;
        if (const Status read = ReadBellhopSceneFile(options_.ScenePath, limits, scene); !read) {
            messages_.Show(read.Message());
            return kExitFailure;
        }
        if (const Status applied = ApplyBellhopScene(scene, model_.Params, model_.Profile, model_.BathymetryPoints); !applied) {
            err_ << "varnok-render: " << options_.ScenePath << ": " << applied.Message() << "\n";
            return kExitFailure;
        }
        for (const std::string& note : scene.Notes) {
            messages_.Show(note);
        }
        if (!options_.SizeGiven) {
            size_ = FieldSizeForClient(scene.PictureWidth + kClientWidthBesidePicture, scene.PictureHeight + kClientHeightBesidePicture);
            step_.Size = size_;
        } else if (size_.PictureWidth != scene.PictureWidth || size_.PictureHeight != scene.PictureHeight) {
            err_ << "varnok-render: --size " << options_.ClientWidth << "x" << options_.ClientHeight << " gives a picture of " << size_.PictureWidth << "x" << size_.PictureHeight
                 << " pixels, not the " << scene.PictureWidth << "x" << scene.PictureHeight << " of the receivers of " << options_.ScenePath
                 << ": the loss table's cells are not BELLHOP's receivers\n";
        }
        return 0;
    }

    // The floor's points in place of those of the settings file and the scene.
    int LoadBathymetry()
    {
        if (options_.BathymetryPath.empty()) {
            return 0;
        }
        step_.Doing = "reading the bathymetry " + options_.BathymetryPath;
        Bathymetry floor;
        if (const Status read = ReadBathymetryFile(options_.BathymetryPath, messages_, floor); !read) {
            messages_.Show(read.Message());
            return kExitFailure;
        }
        model_.BathymetryPoints = floor.Points();
        return 0;
    }

    // Made now, so that a scene BELLHOP cannot take is refused before the
    // run; written with the other outputs.
    int MakeEnvironment()
    {
        if (options_.EnvironmentPath.empty()) {
            return 0;
        }
        step_.Doing = "making the BELLHOP environment";
        const EngineSettings& settings = model_.Settings;
        const std::string& named = options_.SettingsPath.empty() ? options_.ScenePath : options_.SettingsPath;
        const std::string title = "Varnok " + (named.empty() ? std::string("default settings") : std::filesystem::path(named).filename().string());
        if (const Status made = MakeBellhopEnvironment(settings, model_.Profile, model_.BathymetryPoints, size_.PictureWidth, size_.PictureHeight, title, environment_); !made) {
            err_ << "Cannot write the BELLHOP environment " << options_.EnvironmentPath << ": " << made.Message() << "\n";
            return kExitRefused;
        }
        if (!environment_.Bathymetry.empty() && options_.EnvironmentPath == kStandardOutputName) {
            err_ << "varnok-render: the floor's points go to a .bty file beside the BELLHOP environment, and --write-env - names no file to put it beside\n";
            return kExitFailure;
        }
        environmentWarnings_ = BellhopEnvironmentWarnings(settings, environment_);
        return 0;
    }

    int Interrupted()
    {
        const int signal = interrupts_ != nullptr ? interrupts_->Caught() : 0;
        if (signal != 0) {
            err_ << SignalWatch::EndText(signal, "nothing was written");
            return 128 + signal;
        }
        return 0;
    }

    bool DrawsPictures() const { return options_.DrawsPictures(); }

    // Loads what draws, and waits for it.
    int LoadPictureMaker()
    {
        if (!DrawsPictures()) {
            return 0;
        }
        pictures_->Start();
        std::string error;
        maker_ = pictures_->Maker(error);
        if (maker_ == nullptr) {
            err_ << "varnok-render: " << error << "; nothing was written\n";
            return kExitFailure;
        }
        return 0;
    }

    // Starts Qt on this thread and opens the picture.
    void StartPicture()
    {
        if (maker_ == nullptr) {
            return;
        }
        maker_->StartApplication();
        pictures_->Finish();
        if (!options_.PicturePath.empty()) {
            maker_->Open(options_.PicturePath, infoSettings_, infoNumbers_, size_.PictureWidth, size_.PictureHeight);
        }
    }

    // Qt and the picture's font take tens of milliseconds to start: that
    // happens on this thread while another one runs the scene.
    int RunScene()
    {
        // Kept here, as the run thread may change the model later on.
        infoSettings_ = model_.Settings;
        infoNumbers_ = model_.Params.Numbers();
        step_.InRun = true;
        if (!options_.NeedsRun()) {
            const int status = LoadPictureMaker();
            if (status == 0) {
                StartPicture();
            }
            step_.InRun = false;
            return status;
        }
        if (!prepared_) {
            messages_.Show(prepared_.Message());
            return kExitRefused;
        }
        // A slice outside the picture is refused before the run, not after it.
        if (Status status = FindSlices(options_, LossGridShape(size_.PictureWidth, size_.PictureHeight, model_.Settings), nullptr); !status) {
            err_ << "varnok-render: " << status.Message() << "\n";
            return kExitFailure;
        }
        if (const auto warning = RunWorkWarning(model_.Settings, model_.Params, size_)) {
            err_ << "varnok-render: " << *warning << "\n";
        }
        RenderHost& host = host_.emplace(options_.Quiet, progress_, errIsTerminal_, model_.Run.BreakRequested, interrupts_);
        Simulation& simulation = simulation_.emplace(model_, host);
        // Threads given are threads used; by default a small run leaves
        // out the workers it would wait longer for than they help.
        simulation.SetThreads(options_.Threads > 0 ? options_.Threads : Simulation::ThreadsWorthStarting(model_.Settings, size_, WorkerPool::AvailableThreads()));
        // In a sweep that runs one renderer per core, this line shows a
        // renderer that would take more than its share.
        if (!options_.Quiet) {
            const int threads = simulation.TracingThreads();
            err_ << "varnok-render: tracing on " << threads << (threads == 1 ? " thread" : " threads") << "\n";
        }
        // Loading a library changes the process's mappings a few hundred
        // times, and each change interrupts every processor that runs one of
        // its threads: beside a fan of workers the load took 30 ms instead
        // of 12 and slowed the run as much (and while it loads, no thread
        // can start). So, unless it loads in a process of its own, the
        // workers start once it is loaded; a run on one thread goes on
        // beside it. Qt's start and the font configuration go on beside the
        // run in both.
        const bool loadsBesideRun = simulation.TracingThreads() == 1 || pictures_->LoadsApart();
        if (!loadsBesideRun) {
            if (const int status = LoadPictureMaker()) {
                return status;
            }
        }
        // The run shades straight into the memory the picture's process
        // composes from.
        if (!options_.PicturePath.empty()) {
            pictures_->ShareBitmap(model_.Field.ScreenBitmap, size_.PictureWidth, size_.PictureHeight);
        }
        std::exception_ptr runFailure;
        std::promise<void> ranPromise;
        std::promise<void> endedPromise;
        const std::future<void> ran = ranPromise.get_future();
        runEnded_ = endedPromise.get_future();
        // Not joined but waited for: a signal may end the program while the
        // thread ends the workers, and a thread that has ended unjoined is
        // one the sanitizers call leaked.
        std::thread([this, &runFailure, ranPromise = std::move(ranPromise), endedPromise = std::move(endedPromise)]() mutable {
            try {
                simulation_->Simulate(size_);
            } catch (...) {
                runFailure = std::current_exception();
            }
            ranPromise.set_value();
            // Ending the workers takes milliseconds (the polygon pool's
            // pages unmapped on every core): here that happens while Qt may
            // still be starting, or the picture is composed and written.
            simulation_.reset();
            endedPromise.set_value();
        }).detach();
        int loaded = 0;
        try {
            if (loadsBesideRun) {
                loaded = LoadPictureMaker();
            }
            if (loaded == 0) {
                StartPicture();
            }
        } catch (...) {
            // The run would otherwise go on to its end before the wait.
            host.RequestCancel();
            ran.wait();
            throw;
        }
        if (loaded != 0) {
            host.RequestCancel();
            ran.wait();
            return loaded;
        }
        ran.wait();
        if (runFailure) {
            std::rethrow_exception(runFailure);
        }
        host.Finish();
        if (const int status = Interrupted()) {
            return status;
        }
        if (!options_.PicturePath.empty()) {
            maker_->Compose(model_);
        }
        step_.InRun = false;
        return 0;
    }

    // Refused with a message that names the output; nothing was written then.
    int Added(const Status& staged)
    {
        if (!staged) {
            err_ << staged.Message() << "\n";
            return kExitFailure;
        }
        return Interrupted();
    }

    // Every output in full in a temporary file beside it (a device, a FIFO
    // and "-" only checked), in the order of the old writes; a signal
    // meanwhile leaves them all unwritten.
    int PrepareOutputs()
    {
        if (const int status = Interrupted()) {
            return status;
        }
        // Drawing a large figure takes seconds: until the files are put in
        // place a signal ends the program at once, which leaves the old
        // files, and no temporary file where the system gives them no name
        // (a named one holds the signals while it exists).
        if (interrupts_ != nullptr) {
            interrupts_->EndAtOnce("nothing was written");
        }
        if (!options_.EnvironmentPath.empty()) {
            step_.Doing = "writing the BELLHOP environment " + options_.EnvironmentPath;
            const auto write = [this](std::ostream& file) { WriteBellhopEnvironment(file, environment_); };
            if (const int status = Added(outputs_.Add("BELLHOP environment", options_.EnvironmentPath, write))) {
                return status;
            }
            if (!environment_.Bathymetry.empty()) {
                const auto writeFloor = [this](std::ostream& file) { WriteBellhopBathymetry(file, environment_); };
                if (const int status = Added(outputs_.Add("BELLHOP bathymetry", BellhopBathymetryPath(options_.EnvironmentPath), writeFloor))) {
                    return status;
                }
            }
        }
        if (options_.NeedsRun()) {
            if (const int status = PrepareRunOutputs()) {
                return status;
            }
        }
        if (!options_.WriteSettingsPath.empty()) {
            step_.Doing = "writing the settings " + options_.WriteSettingsPath;
            const auto write = [this](std::ostream& file) { SettingsToText(file, model_.Params, model_.BathymetryPoints, model_.Profile); };
            if (const int status = Added(outputs_.Add("settings", options_.WriteSettingsPath, write))) {
                return status;
            }
        }
        return 0;
    }

    int PrepareRunOutputs()
    {
        if (!options_.PicturePath.empty()) {
            step_.Doing = "encoding the picture " + options_.PicturePath;
            std::string error;
            if (!maker_->Encode(error)) {
                err_ << "Could not write the picture " << options_.PicturePath << ": " << error << ". Nothing was written.\n";
                return kExitFailure;
            }
            // Written from the picture kept here, also when that is at the end.
            const auto write = [this](std::ostream& file) { maker_->Write(file); };
            if (const int status = Added(outputs_.Add("picture", options_.PicturePath, write))) {
                return status;
            }
        }
        if (!options_.LossTablePath.empty()) {
            step_.Doing = "writing the loss table " + options_.LossTablePath;
            const auto write = [this](std::ostream& file) { WriteLossTable(file, model_.Field, model_.Settings, model_.TLReference); };
            if (const int status = Added(outputs_.Add("loss table", options_.LossTablePath, write))) {
                return status;
            }
        }
        return PrepareLossOutputs();
    }

    // The slice table and the figures of the finished run.
    int PrepareLossOutputs()
    {
        const bool wantsFigures = options_.NeedsWidgets();
        if (!wantsFigures && !options_.HasSlices()) {
            return 0;
        }
        step_.Doing = "finding the slices";
        grid_.emplace(MakeLossGrid(model_.Field, model_.Settings, model_.TLReference));
        if (Status status = FindSlices(options_, *grid_, &slices_); !status) {
            err_ << status.Message() << "\n";
            return kExitFailure;
        }
        if (!options_.SliceTablePath.empty()) {
            step_.Doing = "writing the slice table " + options_.SliceTablePath;
            const auto write = [this](std::ostream& file) { WriteSliceTable(file, slices_); };
            if (const int status = Added(outputs_.Add("slice table", options_.SliceTablePath, write))) {
                return status;
            }
        }
        if (!wantsFigures) {
            return 0;
        }
        step_.Doing = "drawing the figures";
        FigureRequest request;
        request.LossFigurePath = options_.FigurePath;
        request.SliceFigurePath = options_.SliceFigurePath;
        request.Width = options_.FigureWidth;
        request.Height = options_.FigureHeight;
        request.ColourRange = options_.ColourRange;
        request.Title = options_.FigureTitle;
        request.SettingsPath = options_.SettingsPath;
        request.Frequency = model_.Settings.Frequency;
        request.PhaseCount = model_.Settings.PhaseCount;
        request.SourceDepth = model_.Settings.SourceDepth;
        request.Floor = model_.Floor;
        request.Grid = &*grid_;
        request.Slices = &slices_;
        // Each figure waits with the other outputs; the figure writer names
        // the file in its message.
        request.WriteBytes = [this](const std::string& path, std::string_view bytes) { return outputs_.Stage("figure", path, bytes); };
        if (const int status = Added(figures_(request))) {
            return status;
        }
        return 0;
    }

    // The files one rename after the other, with the signals waiting; then
    // what could not be prepared (devices, FIFOs, "-") and the probes.
    int PutInPlace()
    {
        if (interrupts_ != nullptr) {
            interrupts_->Hold();
        }
        if (const int status = Interrupted()) {
            return status;
        }
        std::string streams = outputs_.StreamNames();
        if (!options_.Probes.empty()) {
            streams += std::string(streams.empty() ? "" : ", ") + "the probes' readouts";
        }
        const std::string afterTheFiles = streams.empty() ? "every output was written" : "the files were written, but " + streams + " may be cut short";
        // A signal that comes during the renames acts once they are done.
        if (interrupts_ != nullptr) {
            interrupts_->WhenEnded(afterTheFiles);
        }
        step_.Doing = "putting the outputs in place";
        step_.PuttingInPlace = true;
        if (const Status committed = outputs_.CommitFiles(); !committed) {
            err_ << committed.Message() << "\n";
            return kExitFailure;
        }
        for (const std::string& warning : environmentWarnings_) {
            messages_.Show(options_.EnvironmentPath + ": " + warning);
        }
        // From here a signal ends the program at once again: writing to a
        // FIFO or a pipe may wait for ever for its reader.
        if (interrupts_ != nullptr) {
            interrupts_->EndAtOnce(afterTheFiles);
        }
        const bool probesToError = WritesToStandardOutput(options_);
        if (const Status written = outputs_.CommitStreams(); !written) {
            err_ << written.Message() << "\n";
            return kExitFailure;
        }
        return WriteProbes(probesToError ? err_ : out_);
    }

    // The readouts, the last output; a stream that fails (a full disk behind
    // standard output) fails the program, with the system's reason.
    int WriteProbes(std::ostream& probes)
    {
        if (options_.Probes.empty()) {
            return 0;
        }
        errno = 0;
        for (const ProbePoint& probe : options_.Probes) {
            probes << ReadoutCaption(model_.Field, model_.Settings, model_.Params.Numbers(), model_.TLReference, probe.X, probe.Y) << '\n';
        }
        probes.flush();
        if (!probes) {
            const int error = errno;
            err_ << "varnok-render: the probes' readouts could not be written" << (error != 0 ? ": " + SystemErrorText(error, "") : std::string()) << "\n";
            return kExitFailure;
        }
        return 0;
    }

    const RenderOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostream& progress_;
    bool errIsTerminal_;
    const FigureWriter& figures_;
    SignalWatch* interrupts_;
    PictureLoad* pictures_;
    RenderStep& step_;
    StreamMessageSink messages_;
    Model model_;
    FieldSize size_;
    Status prepared_ = Status::Ok();
    BellhopEnvironment environment_;
    std::vector<std::string> environmentWarnings_;
    // What the picture's info block shows, as the run starts.
    EngineSettings infoSettings_;
    NumberText infoNumbers_;
    PictureMaker* maker_ = nullptr;
    std::optional<LossGrid> grid_;
    std::vector<LossSlice> slices_;
    // The run's control and the run, which its thread ends on its own once
    // the field is done, while the outputs are made; the destructor waits
    // for that before either goes.
    std::optional<RenderHost> host_;
    std::optional<Simulation> simulation_;
    std::future<void> runEnded_;
    // Last: its outputs write from what the members above hold.
    OutputSet outputs_;
};

std::string OutOfMemoryMessage(const RenderStep& step, const FieldSize& size)
{
    if (step.InRun) {
        return "not enough " + PictureMemoryText(size, kPictureBytesPerPixel);
    }
    const std::string doing = step.Doing.empty() ? std::string() : " while " + step.Doing;
    return "not enough memory" + doing + (step.PuttingInPlace ? "; the outputs may be incomplete" : "; nothing was written");
}

} // namespace

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& errorStream, bool errIsTerminal, const FigureWriter& figures, SignalWatch* interrupts,
    PictureLoad* pictures, RenderEnd end)
{
    // Messages quote file names and text from files; progress moves the
    // terminal's cursor on purpose.
    EscapingStream err(errorStream);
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
    // Before anything is read: one of two outputs of one file would be lost.
    if (const Status files = CheckRenderFiles(options); !files) {
        err << "varnok-render: " << files.Message() << "\n";
        return kExitFailure;
    }
    if (options.NeedsWidgets() && !figures) {
        err << "varnok-render: this program draws no figures\n";
        return kExitFailure;
    }
    if (options.DrawsPictures() && pictures == nullptr) {
        err << "varnok-render: this program draws no pictures\n";
        return kExitFailure;
    }
    RenderStep step;
    step.Size = FieldSizeForClient(options.ClientWidth, options.ClientHeight);
    try {
        auto render = std::make_unique<Render>(options, out, err, errorStream, errIsTerminal, figures, interrupts, pictures, step);
        const int status = render->Run();
        if (end == RenderEnd::ProcessEnds) {
            // Left to the process's end, which comes next.
            (void)render.release();
        }
        return status;
    } catch (const std::bad_alloc&) {
        err << "varnok-render: " << OutOfMemoryMessage(step, step.Size) << "\n";
    } catch (const std::length_error&) {
        // What a container says when asked for more than it can hold.
        err << "varnok-render: " << OutOfMemoryMessage(step, step.Size) << "\n";
    }
    return kExitFailure;
}

} // namespace varnok

/*
 * Exposes the scene to Python as varnok.Scene: its parameters, profile, floor points and size as
 * attributes, and the run that turns it into a result. Values from Python are converted here and
 * checked by SceneState, whose Status comes back as a Python exception and whose warnings go
 * through Warn. A run copies the scene into the result's own model, traces into that model's field
 * on other threads while the calling thread watches for signals and progress, and hands the result
 * over once the outcome is good. The interpreter lock is released just around the waits.
 */
#include "core_binding/attribute_names.h"
#include "core_binding/bindings.h"
#include "core_binding/python_helpers.h"
#include "core_binding/run_result.h"
#include "core_binding/scene_state.h"
#include "core_binding/watched_run.h"
#include "engine/run_work_estimate.h"
#include "engine/scene.h"
#include "engine/simulation.h"
#include "engine/worker_pool.h"
#include "files/profile_import.h"
#include "platform/shortest_number.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace varnok {

namespace {

// How often the waiting thread looks for a signal when the run does not
// pause: well within a redraw interval.
constexpr std::chrono::milliseconds kSignalLook{20};

// Messages about the lines of a file, kept to be told as warnings once the
// file is read.
class MessageList final : public MessageSink {
public:
    void Show(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

using PointArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Points as an (n, 2) array of floats, from an array or a list of pairs.
PointArray PointsOf(const py::handle& points, const char* what, const char* pair)
{
    // The conversion gives doubles in row order; input it cannot convert leaves a null array with
    // the Python error cleared, so the clearer message below can be raised.
    PointArray array = PointArray::ensure(points);
    if (!array) {
        throw py::value_error(std::string(what) + " must be (" + pair + ") pairs of numbers: an (n, 2) array or a list of pairs");
    }
    // An empty list converts to the shape (0), with one dimension, while the callers read the
    // array through a two-dimensional view. Empty input of whatever shape therefore becomes (0,
    // 2).
    if (array.size() == 0) {
        return PointArray(std::vector<py::ssize_t>{0, 2});
    }
    if (array.ndim() != 2 || array.shape(1) != 2) {
        // Spells the shape for the message: a 4 by 3 array gives "4, 3".
        std::string shape;
        for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
            shape += (axis == 0 ? "" : ", ") + std::to_string(array.shape(axis));
        }
        throw py::value_error(std::string(what) + " must be (" + pair + ") pairs of numbers, an (n, 2) array, not one of the shape (" + shape + ")");
    }
    return array;
}

py::array_t<double> ArrayOfPairs(const std::vector<std::pair<double, double>>& pairs)
{
    py::array_t<double> array(std::vector<py::ssize_t>{static_cast<py::ssize_t>(pairs.size()), 2});
    auto cells = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        cells(static_cast<py::ssize_t>(i), 0) = pairs[i].first;
        cells(static_cast<py::ssize_t>(i), 1) = pairs[i].second;
    }
    return array;
}

py::array_t<double> ProfileArray(const SceneState& scene)
{
    std::vector<std::pair<double, double>> pairs;
    for (const SSPPoint& point : scene.Profile()) {
        pairs.emplace_back(point.Depth, point.Speed);
    }
    return ArrayOfPairs(pairs);
}

void SetProfile(SceneState& scene, const py::handle& points)
{
    const PointArray array = PointsOf(points, "the profile", "depth, speed");
    const auto cells = array.unchecked<2>();
    std::vector<ProfilePoint> profile;
    for (py::ssize_t i = 0; i < cells.shape(0); ++i) {
        profile.push_back(ProfilePoint{cells(i, 0), cells(i, 1)});
    }
    // The points are all converted before the scene is touched, so a failed conversion leaves the
    // old profile in place.
    RaiseValueErrorUnless(scene.SetProfile(profile));
}

py::array_t<double> BathymetryArray(const SceneState& scene)
{
    std::vector<std::pair<double, double>> pairs;
    for (const BathymetryPoint& point : scene.FloorPoints()) {
        pairs.emplace_back(point.Range, point.Depth);
    }
    return ArrayOfPairs(pairs);
}

void SetBathymetry(SceneState& scene, const py::handle& points)
{
    std::vector<BathymetryPoint> floor;
    // None leaves the list empty, which SetFloorPoints takes as having no floor points, the same
    // as an empty array.
    if (!points.is_none()) {
        const PointArray array = PointsOf(points, "the bathymetry", "range, depth");
        const auto cells = array.unchecked<2>();
        for (py::ssize_t i = 0; i < cells.shape(0); ++i) {
            floor.push_back(BathymetryPoint{cells(i, 0), cells(i, 1)});
        }
    }
    RaiseValueErrorUnless(scene.SetFloorPoints(floor));
}

// A number, or a number's text read as a settings line reads it; anything
// else is refused with the parameter's bounds.
void SetParameter(SceneState& scene, ParamId id, const py::handle& value)
{
    std::string warning;
    // Text goes to the scene unparsed, because the decimal separator to read it with belongs to
    // the scene's parameters.
    if (py::isinstance<py::str>(value)) {
        RaiseValueErrorUnless(scene.SetValueText(id, value.cast<std::string>(), warning));
    } else {
        const double number = PyFloat_AsDouble(value.ptr());
        // The call returns -1 both for a failure and for the number -1, so the error flag has to
        // decide. The pending error is cleared before repr runs Python code and the ValueError
        // takes its place.
        if (number == -1 && PyErr_Occurred() != nullptr) {
            PyErr_Clear();
            throw py::value_error(scene.BoundsText(id) + ", not " + py::repr(value).cast<std::string>());
        }
        RaiseValueErrorUnless(scene.SetValue(id, number, warning));
    }
    // The value is already stored here, so a warning that Python turns into an exception does not
    // undo the assignment.
    if (!warning.empty()) {
        Warn(warning);
    }
}

SceneState SceneFromFile(const py::handle& path)
{
    const std::string name = PathBytes(path);
    SceneState scene;
    MessageList messages;
    std::vector<std::string> warnings;
    SceneState::LoadFailure failure = SceneState::LoadFailure::None;
    // The name's ending alone picks the reader. Both fill the same scene and report through the
    // same three outputs, so what follows need not know which one ran.
    const Status loaded = IsEnvironmentFileName(name) ? scene.LoadEnvironment(name, messages, warnings, failure) : scene.Load(name, messages, warnings, failure);
    // Told before the status is looked at, so notes on single lines reach the user even when the
    // file as a whole is refused.
    for (const std::string& text : messages.Texts) {
        Warn(text);
    }
    // A file that could not be read raises a file error; one that was read but cannot be used
    // falls through to the ValueError.
    if (failure == SceneState::LoadFailure::File) {
        RaiseFileErrorUnless(loaded);
    }
    RaiseValueErrorUnless(loaded);
    // The warnings on clamped values matter only for a scene that is returned, so they wait until
    // both failures are ruled out.
    for (const std::string& text : warnings) {
        Warn(text);
    }
    return scene;
}

// Waits for the run with the GIL released, waking at every pause to give
// the progress and between them to let Python take a signal. A signal's
// exception, or one from progress, cancels the run, waits for it to end and
// goes on.
void WatchRun(WatchedRun& run, const py::object& progress)
{
    // The wait also wakes without a new pause, so the count tells whether there is news. If it
    // goes from 2 to 5 while the callback runs, the callback is called once more, with the latest
    // fraction, and not three times.
    std::uint64_t pausesTold = 0;
    for (;;) {
        WatchedRun::Progress now;
        {
            // This inner block ends before the signal check and the callback, both of which need
            // the lock held.
            const py::gil_scoped_release released;
            now = run.WaitForProgress(kSignalLook);
        }
        try {
            // Runs the pending Python signal handlers; a nonzero return means one raised, and
            // error_already_set carries that exception through the C++ frames.
            if (PyErr_CheckSignals() != 0) {
                throw py::error_already_set();
            }
            if (!progress.is_none() && now.Pauses != pausesTold) {
                pausesTold = now.Pauses;
                progress(now.Fraction);
            }
        } catch (...) {
            // The run must have ended before the exception leaves, because it writes into a field
            // that the caller frees while unwinding. The lock is released for the join so other
            // Python threads go on, and is taken back as the rethrow leaves this block.
            const py::gil_scoped_release released;
            run.CancelAndJoin();
            throw;
        }
        // Looked at after the callback, so a last pause that arrives together with the end is
        // still told.
        if (now.Finished) {
            return;
        }
    }
}

std::unique_ptr<RunResult> RunFromPython(const SceneState& scene, const py::object& threads, const py::object& progress)
{
    int threadCount = WorkerPool::AvailableThreads();
    if (!threads.is_none()) {
        // In Python a bool is an int, so True would otherwise pass as one thread.
        if (!py::isinstance<py::int_>(threads) || py::isinstance<py::bool_>(threads)) {
            throw py::type_error("threads must be a whole number of threads, or None for one per CPU");
        }
        // Read wide, so the bounds are checked before the count is narrowed to int.
        const long long count = threads.cast<long long>();
        if (count < 1 || count > kMostTracingThreads) {
            throw py::value_error("threads must be 1 to " + std::to_string(kMostTracingThreads) + ", not " + std::to_string(count));
        }
        threadCount = static_cast<int>(count);
    }
    // Checked up front: otherwise a wrong argument would show itself only at the first pause, with
    // the trace under way.
    if (!progress.is_none() && PyCallable_Check(progress.ptr()) == 0) {
        throw py::type_error("progress must be a callable that takes the fraction done, or None");
    }
    // Made before the run because the trace writes straight into this model's field, which has to
    // stay at one address until the run is over.
    auto result = std::make_unique<RunResult>();
    Model& model = result->RunModel();
    // Has to come first: the work warning and the traced scene below both read the model's
    // prepared settings, not the scene's.
    RaiseValueErrorUnless(scene.PrepareModel(model));
    if (const auto warning = RunWorkWarning(model.Settings, model.Params, scene.Size())) {
        Warn(*warning);
    }
    result->SettingsPath = scene.SettingsPath();
    // With line fill the result records one thread, whatever count was asked for.
    result->Threads = model.Settings.UsesLineFill() ? 1 : threadCount;
    const Scene traced = SceneOfRun(model.Settings, model.Profile, scene.Size(), model.BathymetryPoints);
    Status outcome = Status::Ok();
    {
        // The inner block destroys the run before Finish reads the field it wrote. WatchRun
        // returns normally only once the run has finished, so the outcome is asked for after the
        // end.
        WatchedRun run(traced, threadCount, model.Field);
        WatchRun(run, progress);
        const py::gil_scoped_release released;
        outcome = run.Outcome();
    }
    // A failed run raises here, and the unfinished result is freed with its pointer.
    RaiseValueErrorUnless(outcome);
    result->Finish();
    return result;
}

py::dict ParameterValues(const SceneState& scene)
{
    // A dict keeps the order of insertion, which makes the table's order the one Python sees.
    py::dict values;
    for (const Param& param : scene.Params().All()) {
        values[py::str(AttributeNameOf(param.Name))] = param.Value();
    }
    return values;
}

std::string ParameterDoc(const Param& param)
{
    std::string doc = param.Name;
    // Count and ratio are kinds of number rather than units to print. A parameter in m with bounds
    // 0 to 5000 and default 50 reads "(m), 0 to 5000, default 50".
    if (!param.Unit.empty() && param.Unit != "count" && param.Unit != "ratio") {
        doc += " (" + param.Unit + ")";
    }
    if (param.IsOnOff()) {
        doc += ", 0 (off) or 1 (on)";
    } else {
        doc += ", " + ShortestNumberText(param.Min) + " to " + ShortestNumberText(param.Max);
    }
    doc += ", default " + ShortestNumberText(param.Default) + ". A value outside the bounds is clamped, with a SceneWarning.";
    if (!param.Hint.empty()) {
        doc += "\n\n" + param.Hint;
    }
    return doc;
}

std::string SceneText(const SceneState& scene)
{
    // Shows the last part of the path alone: data/deep.vnk appears as deep.vnk.
    const std::string from = scene.SourcePath().empty() ? std::string("default settings") : std::filesystem::path(scene.SourcePath()).filename().string();
    return "<varnok.Scene of " + from + ", size " + std::to_string(scene.ClientWidth()) + "x" + std::to_string(scene.ClientHeight()) + ">";
}

} // namespace

void BindScene(py::module_& module)
{
    py::class_<SceneState> scene(module, "Scene",
        "A scene: the parameters (as attributes named after the settings file's keys, scene.source_depth), the sound speed profile, the floor's points and the "
        "size of the window whose picture a run makes. Scene() holds the program's defaults; Scene.from_file reads a settings file.");
    scene.def(py::init<>());
    scene.def_static("from_file", &SceneFromFile, py::arg("path"),
        "The scene of a settings file (.vnk), read as the renderer reads it: lines that cannot be used and values outside their bounds are told as "
        "SceneWarning, and the values clamped. A name ending in .env is a BELLHOP environment, read as varnok-render --env reads one: its notes are "
        "SceneWarning, and the size is the one that puts a picture pixel at each of its receivers.");
    scene.def(
        "copy", [](const SceneState& self) { return SceneState(self); }, "An independent copy of the scene.");
    scene.def("__copy__", [](const SceneState& self) { return SceneState(self); });
    // Python passes a memo of objects already copied; the scene's copy constructor has no use for
    // it.
    scene.def(
        "__deepcopy__", [](const SceneState& self, const py::dict&) { return SceneState(self); }, py::arg("memo"));
    scene.def(
        "save", [](const SceneState& self, const py::handle& path) { RaiseFileErrorUnless(self.Save(PathBytes(path))); }, py::arg("path"),
        "Writes the scene as the settings file the window writes.");
    scene.def_property(
        "profile", &ProfileArray, &SetProfile, "The sound speed profile: an (n, 2) array of depth (m) and speed (m/s), 1 to 100 points. Set it from an array or a list of pairs.");
    scene.def_property("bathymetry", &BathymetryArray, &SetBathymetry,
        "The floor's points: an (n, 2) array of range and depth in metres, at increasing ranges; none (empty) for the flat floor of bottom_depth or no floor. "
        "Set it from an array, a list of pairs, or None.");
    scene.def_property(
        "size", [](const SceneState& self) { return py::make_tuple(self.ClientWidth(), self.ClientHeight()); },
        [](SceneState& self, const std::pair<int, int>& size) { RaiseValueErrorUnless(self.SetClientSize(size.first, size.second)); },
        "The client size (width, height) of the window whose picture a run makes, as varnok-render --size: 688 x 561 by default, a picture 96 pixels narrower "
        "and 4 lower.");
    scene.def_property_readonly(
        "picture_size",
        [](const SceneState& self) {
            // Derived from the client size on each call, so it follows a change of size: the
            // default 688 x 561 gives 592 x 557.
            const FieldSize size = self.Size();
            return py::make_tuple(size.PictureWidth, size.PictureHeight);
        },
        "The picture's (width, height) in pixels: the columns and rows of a run's arrays.");
    scene.def_property_readonly(
        "path",
        [](const SceneState& self) -> py::object {
            if (self.SourcePath().empty()) {
                return py::none();
            }
            // The path is kept as raw bytes; fsdecode turns it into text by the file system's
            // rules, so names that are not valid UTF-8 still come through.
            return py::module_::import("os").attr("fsdecode")(py::bytes(self.SourcePath()));
        },
        "The settings file or the BELLHOP environment the scene was read from, or None.");
    scene.def("parameters", &ParameterValues, "Every parameter's value by its attribute name, in the settings file's order.");
    scene.def("run", &RunFromPython, py::arg("threads") = py::none(), py::arg("progress") = py::none(),
        "Traces the scene and returns its Result. threads: how many threads trace (default: one per CPU the process may use); the result is the same for every "
        "count. progress: called with the fraction done (0 to 1) at every redraw interval, on the calling thread. Ctrl-C (KeyboardInterrupt) ends the run "
        "within a redraw interval. Python's other threads run meanwhile.");
    scene.def("__repr__", &SceneText);

    py::list names;
    // A scene of defaults serves as the list of parameters and supplies the bounds and defaults
    // for the doc texts.
    const SceneState defaults;
    for (const Param& param : defaults.Params().All()) {
        const std::string name = AttributeNameOf(param.Name);
        // The accessors capture the id by value, since the table this loop walks is gone when the
        // function returns.
        const ParamId id = param.Id;
        names.append(name);
        scene.def_property(
            name.c_str(), [id](const SceneState& self) { return self.Value(id); }, [id](SceneState& self, const py::handle& value) { SetParameter(self, id, value); },
            ParameterDoc(param).c_str());
    }
    scene.attr("parameter_names") = py::tuple(names);
    // Makes the type present itself as varnok.Scene instead of under the name of the binding
    // module.
    scene.attr("__module__") = "varnok";
}

} // namespace varnok

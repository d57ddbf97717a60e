/*
 * Gives Python the classes Result and Slice over a finished run. Array properties copy the run's
 * numbers into new numpy arrays, the loss and the gray picture being fetched through LossOf and
 * ShadedModelOf, which let the GIL go while they are made. Tables are written here through
 * WriteOutputFile, whereas pictures and figures are passed to varnok._qt, imported on demand. A
 * failed Status becomes a ValueError for a bad slice position and an OSError for a file.
 */
#include "core_binding/bindings.h"
#include "core_binding/python_helpers.h"
#include "core_binding/run_result.h"
#include "field/loss_slice.h"
#include "field/loss_table.h"
#include "field/readout.h"
#include "files/output_file.h"
#include "platform/shortest_number.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace varnok {

namespace {

// Copies, so the array stays valid after the vector, often a temporary, is gone.
py::array_t<double> Vector(const std::vector<double>& values)
{
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// A rows x columns array of the picture's cells, filled by cell(x, y).
template <typename Value, typename CellValue> py::array_t<Value> PictureArray(const RunResult& result, CellValue cell)
{
    py::array_t<Value> array(std::vector<py::ssize_t>{result.Rows(), result.Columns()});
    // Unchecked access skips the bounds test for each cell; the loops stay inside because they run
    // over the same Rows and Columns that shaped the array.
    auto cells = array.template mutable_unchecked<2>();
    for (int y = 0; y < result.Rows(); ++y) {
        for (int x = 0; x < result.Columns(); ++x) {
            // The order of the indices turns round here: numpy takes the row first, the picture's
            // own accessors take x first.
            cells(y, x) = cell(x, y);
        }
    }
    return array;
}

py::array_t<double> LossArray(const RunResult& result)
{
    // Fetched once, before the loop, so that the GIL is let go a single time and not for every
    // cell.
    const LossGrid& loss = LossOf(result);
    return PictureArray<double>(result, [&loss](int x, int y) { return loss.At(x, y); });
}

py::array_t<double> IntensityArray(const RunResult& result)
{
    return PictureArray<double>(result, [&field = result.RunField()](int x, int y) { return field.Intensity(x, y); });
}

// The screen bitmap is gray: its three channels hold one level.
py::array_t<std::uint8_t> GrayArray(const RunResult& result)
{
    const PixelBuffer& bitmap = ShadedModelOf(result).Field.ScreenBitmap;
    return PictureArray<std::uint8_t>(result, [&bitmap](int x, int y) {
        // The bitmap's rows run from the bottom up, three bytes to a pixel: with a height of 480,
        // picture row 0 is bitmap row 479, and x = 10 starts at byte 30 of it. Stride is the step
        // from row to row, which may be more than three times the width. Reading the first channel
        // is enough for a gray pixel.
        return bitmap.Bits()[static_cast<std::size_t>(bitmap.Height() - 1 - y) * static_cast<std::size_t>(bitmap.Stride()) + 3 * static_cast<std::size_t>(x)];
    });
}

py::array_t<double> Ranges(const RunResult& result)
{
    // Built from the picture's size and the settings alone, so reading an axis does not have to go
    // through LossOf and wait for the loss.
    const LossGrid shape = LossGridShape(result.Columns(), result.Rows(), result.Settings());
    std::vector<double> ranges;
    for (int x = 0; x < result.Columns(); ++x) {
        ranges.push_back(shape.RangeOfColumn(x));
    }
    return Vector(ranges);
}

py::array_t<double> Depths(const RunResult& result)
{
    const LossGrid shape = LossGridShape(result.Columns(), result.Rows(), result.Settings());
    std::vector<double> depths;
    for (int y = 0; y < result.Rows(); ++y) {
        depths.push_back(shape.DepthOfRow(y));
    }
    return Vector(depths);
}

LossSlice Slice(const RunResult& result, const std::optional<double>& depth, const std::optional<double>& range)
{
    // Equal when both are given or neither is, and both cases are refused. Presence is what
    // counts, not the value, so depth=0 is a proper request for a row.
    if (depth.has_value() == range.has_value()) {
        throw py::type_error("slice takes one of depth= (a row: loss against range) and range= (a column: loss against depth), in metres");
    }
    // Called for its effect: the loss is made now, with the GIL let go, before FindSlice works on
    // the result with the GIL held.
    LossOf(result);
    LossSlice slice;
    RaiseValueErrorUnless(depth ? FindSlice(result, SliceAxis::AtDepth, *depth, slice) : FindSlice(result, SliceAxis::AtRange, *range, slice));
    return slice;
}

// The slice's cells as the rows of --slice-csv give them: a range, a depth
// and a loss each.
py::array_t<double> SliceRanges(const LossSlice& slice)
{
    // Along holds the coordinate that varies and Position the fixed one. For a slice at depth 1000
    // with three cells, the ranges are Along and the depths are 1000, 1000, 1000, so both arrays
    // match the loss in length.
    return slice.Axis == SliceAxis::AtDepth ? Vector(slice.Along) : Vector(std::vector<double>(slice.Along.size(), slice.Position));
}

py::array_t<double> SliceDepths(const LossSlice& slice)
{
    return slice.Axis == SliceAxis::AtRange ? Vector(slice.Along) : Vector(std::vector<double>(slice.Along.size(), slice.Position));
}

void SaveLossTable(const RunResult& result, const py::handle& path)
{
    // Converted before the output is started, so an argument that is no path raises without
    // touching a file.
    const std::string name = PathBytes(path);
    RaiseFileErrorUnless(WriteOutputFile(name, [&result](std::ostream& out) { WriteLossTable(out, result.RunField(), result.Settings(), result.TLReference()); }));
}

void SaveSliceTable(const RunResult& result, const py::handle& path, const std::vector<double>& depths, const std::vector<double>& ranges)
{
    // As in Slice, makes the loss with the GIL let go before the search needs it.
    LossOf(result);
    std::vector<LossSlice> slices;
    // Every slice is found before WriteOutputFile is called, so a position that is refused raises
    // ValueError and leaves an existing file as it was.
    RaiseValueErrorUnless(FindSlices(result, depths, ranges, slices));
    const std::string name = PathBytes(path);
    RaiseFileErrorUnless(WriteOutputFile(name, [&slices](std::ostream& out) { WriteSliceTable(out, slices); }));
}

std::string Probe(const RunResult& result, double x, double y)
{
    return ReadoutCaption(result.RunField(), result.Settings(), result.Params().Numbers(), result.TLReference(), x, y);
}

// The picture and the figures draw with Qt, in the module's second part,
// loaded only when one is asked for.
py::object QtPart(const char* what)
{
    try {
        return py::module_::import("varnok._qt");
    } catch (py::error_already_set& error) {
        // An ImportError, which includes a module that is not found, is turned into a RuntimeError
        // naming the call that needed Qt. Anything else raised during the import is passed on
        // unchanged.
        if (!error.matches(PyExc_ImportError)) {
            throw;
        }
        // raise_from sets the new error with the import's own error as its cause, so the traceback
        // still shows why loading failed. It does not throw; the next line does.
        py::raise_from(error, PyExc_RuntimeError, (std::string(what) + " needs the part of varnok that draws with Qt, varnok._qt, which could not be loaded").c_str());
        throw py::error_already_set();
    }
}

} // namespace

void BindResult(py::module_& module)
{
    // Registered before Result, so that pybind11 already knows the type when it writes the
    // signature of Result.slice. Neither class gets a constructor, so Python code obtains them
    // from a run and from Result.slice.
    py::class_<LossSlice> slice(module, "Slice", "One row (at a depth) or one column (at a range) of a result's loss, as varnok-render --slice-csv writes it.");
    slice.def_property_readonly("name", &LossSlice::Name, "\"Depth 1000 m\" or \"Range 30000 m\", as the slice table names it.");
    slice.def_property_readonly(
        "axis", [](const LossSlice& self) { return self.Axis == SliceAxis::AtDepth ? "depth" : "range"; }, "\"depth\" for a row, \"range\" for a column.");
    slice.def_property_readonly(
        "index", [](const LossSlice& self) { return self.Index; }, "The picture row or column.");
    slice.def_property_readonly(
        "position_m", [](const LossSlice& self) { return self.Position; }, "The depth of the row or the range of the column, in metres.");
    slice.def_property_readonly("ranges_m", &SliceRanges, "The range of every cell, in metres.");
    slice.def_property_readonly("depths_m", &SliceDepths, "The depth of every cell, in metres.");
    slice.def_property_readonly(
        "loss_db", [](const LossSlice& self) { return Vector(self.Loss); }, "The loss of every cell in dB, NaN where no energy arrived.");
    // Also decides truth in Python: a slice without cells would count as false.
    slice.def("__len__", [](const LossSlice& self) { return self.Loss.size(); });
    slice.def("__repr__", [](const LossSlice& self) { return "<varnok.Slice " + self.Name() + ", " + std::to_string(self.Loss.size()) + " cells>"; });
    // Shows the class as varnok.Slice, the name users import, and not as a member of varnok._core.
    slice.attr("__module__") = "varnok";

    py::class_<RunResult> result(
        module, "Result", "The field of a finished run. Arrays are rows (depth) x columns (range) of the picture's cells, copies that the result keeps no hold on.");
    result.def_property_readonly(
        "loss_db", &LossArray, "The transmission loss of every cell in dB re 1 m (float64, rows x columns), NaN where no energy arrived: the numbers of varnok-render --tl.");
    result.def_property_readonly("ranges_m", &Ranges, "The range of every column, in metres.");
    result.def_property_readonly("depths_m", &Depths, "The depth of every row, in metres.");
    result.def_property_readonly("intensity", &IntensityArray, "The intensity of every cell (float64, rows x columns), 0 where no energy arrived.");
    result.def_property_readonly("gray", &GrayArray, "The gray picture without its overlays (uint8, rows x columns).");
    result.def_property_readonly(
        "shape", [](const RunResult& self) { return py::make_tuple(self.Rows(), self.Columns()); }, "(rows, columns) of the arrays.");
    result.def_property_readonly(
        "threads", [](const RunResult& self) { return self.Threads; }, "The threads that traced the run (one for the line method).");
    // Keywords are required because a bare number would not say whether it is a depth or a range.
    // None arrives in Slice as an empty optional.
    result.def("slice", &Slice, py::kw_only(), py::arg("depth") = py::none(), py::arg("range") = py::none(),
        "The loss along the picture row nearest depth= metres, or down the column nearest range= metres, as varnok-render --slice-depth and --slice-range "
        "take them; ValueError outside the picture.");
    // The path is taken as any Python object and left to PathBytes, so str, bytes and os.PathLike
    // all work.
    result.def("save_tl", &SaveLossTable, py::arg("path"), "Writes the loss table, byte for byte varnok-render --tl.");
    // Python sequences are copied into new vectors on each call, so the empty defaults are never
    // shared between calls.
    result.def("save_slices", &SaveSliceTable, py::arg("path"), py::kw_only(), py::arg("depths") = std::vector<double>{}, py::arg("ranges") = std::vector<double>{},
        "Writes the slices at these depths and ranges (metres) as one table, byte for byte varnok-render --slice-csv.");
    result.def("probe", &Probe, py::arg("x"), py::arg("y"), "The readout a mouse at picture pixel (x, y) shows, as varnok-render --probe prints it.");
    // Takes self as a Python object, not a RunResult, because it is handed straight on to a Python
    // function in varnok._qt.
    result.def(
        "picture", [](const py::object& self) { return QtPart("picture()").attr("picture")(self); },
        "The picture with its overlays (the floor, the profile and the scales): RGB uint8, rows x columns x 3, the pixels of varnok-render -o.");
    result.def(
        "save_bmp", [](const py::object& self, const py::handle& path) { QtPart("save_bmp()").attr("save_picture")(self, path); }, py::arg("path"),
        "Writes the picture as varnok-render -o writes it: a 24-bit BMP, or a PNG of the same pixels for a name ending in .png.");
    result.def(
        "figure",
        [](const py::object& self, const py::handle& path, const py::object& size, const py::object& tlRange, const py::object& title) {
            // Passed by position, so the order must agree with the parameters of loss_figure in
            // varnok._qt. Options left out go on as None, which leaves the choice of a default to
            // that function.
            QtPart("figure()").attr("loss_figure")(self, path, size, tlRange, title);
        },
        py::arg("path"), py::kw_only(), py::arg("size") = py::none(), py::arg("tl_range") = py::none(), py::arg("title") = py::none(),
        "Draws the loss figure as varnok-render --figure: PNG or PDF by the name's ending; size (width, height) as --figure-size, tl_range (low, high) in dB as "
        "--tl-range, title as --figure-title.");
    result.def(
        "slice_figure",
        [](const py::object& self, const py::handle& path, const std::vector<double>& depths, const std::vector<double>& ranges, const py::object& size, const py::object& title) {
            // Here depths and ranges have been through C++ vectors, so a value that is not a
            // number is refused with a TypeError before Qt is loaded; they reach slice_figure as
            // new lists.
            QtPart("slice_figure()").attr("slice_figure")(self, path, depths, ranges, size, title);
        },
        py::arg("path"), py::kw_only(), py::arg("depths") = std::vector<double>{}, py::arg("ranges") = std::vector<double>{}, py::arg("size") = py::none(),
        py::arg("title") = py::none(), "Draws the slices at these depths and ranges (metres) as varnok-render --slice-figure.");
    result.def("__repr__", [](const RunResult& self) { return "<varnok.Result " + std::to_string(self.Rows()) + " x " + std::to_string(self.Columns()) + " cells>"; });
    result.attr("__module__") = "varnok";
}

} // namespace varnok

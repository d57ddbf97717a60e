// varnok._qt: the picture of a run and its figures, drawn with Qt as the
// renderer draws them. varnok._core loads it when one is first asked for.
#include "core_binding/python_helpers.h"
#include "core_binding/run_result.h"
#include "engine/sea_floor.h"
#include "figure/figure_file.h"
#include "files/figure_request.h"
#include "picture/picture_file.h"
#include "picture/picture_image.h"
#include "platform/shortest_number.h"
#include "qt_binding/qt_application.h"

#include <QImage>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace varnok {

namespace {

// The picture with its overlays, as the renderer composes it after a run.
QImage ComposedPicture(const RunResult& result)
{
    PictureImage picture;
    if (!picture.SetSize(result.Columns(), result.Rows())) {
        // pybind11 hands this to Python as a MemoryError.
        throw std::bad_alloc();
    }
    picture.Compose(ShadedModelOf(result));
    return picture.Image();
}

py::array_t<std::uint8_t> Picture(const RunResult& result)
{
    const QImage image = ComposedPicture(result);
    // Rows come first, as numpy images have them: a picture 592 wide and 557 high gives the shape
    // (557, 592, 3).
    py::array_t<std::uint8_t> array(std::vector<py::ssize_t>{image.height(), image.width(), 3});
    // Unchecked access tests no index; the loops stay in range because their limits are the sizes
    // the array was made with.
    auto pixels = array.mutable_unchecked<3>();
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb needs an image of 32 bits a pixel. Lines are fetched one by one,
        // so padding between them does not matter, and the alpha value is dropped.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            pixels(y, x, 0) = static_cast<std::uint8_t>(qRed(row[x]));
            pixels(y, x, 1) = static_cast<std::uint8_t>(qGreen(row[x]));
            pixels(y, x, 2) = static_cast<std::uint8_t>(qBlue(row[x]));
        }
    }
    return array;
}

void SavePictureFile(const RunResult& result, const py::handle& path)
{
    const std::string name = PathBytes(path);
    RaiseFileErrorUnless(SavePicture(ComposedPicture(result), name));
}

// A request for the figures of the result, checked as the renderer checks
// its options: a name ending in .png or .pdf, a size within the format's
// bounds, a colour range the colour bar can show.
FigureRequest RequestOf(const RunResult& result, const std::string& path, const py::object& size, const py::object& title)
{
    const std::optional<FigureFormat> format = FigureFormatOfPath(path);
    if (!format) {
        throw py::value_error("the figure " + path + " must be named .png or .pdf");
    }
    FigureRequest request;
    if (!size.is_none()) {
        const auto [width, height] = size.cast<std::pair<int, int>>();
        // The bounds depend on the format because the units do: pixels for a PNG, points of 1/72
        // inch for a PDF, where (720, 360) is a page of 10 x 5 inches. Without a size the request
        // keeps the width and height it was made with.
        RaiseValueErrorUnless(CheckFigureSize(*format, width, height));
        request.Width = width;
        request.Height = height;
    }
    if (!title.is_none()) {
        request.Title = title.cast<std::string>();
    }
    request.SettingsPath = result.SettingsPath;
    request.Frequency = result.Settings().Frequency;
    request.PhaseCount = result.Settings().PhaseCount;
    request.SourceDepth = result.Settings().SourceDepth;
    request.Floor = FloorOfSettings(result.Settings(), result.ShadedModel().BathymetryPoints);
    // A pointer and not a copy: the grid must stay alive until the figures are written.
    request.Grid = &LossOf(result);
    return request;
}

void LossFigure(const RunResult& result, const py::handle& path, const py::object& size, const py::object& colourRange, const py::object& title)
{
    const std::string name = PathBytes(path);
    FigureRequest request = RequestOf(result, name, size, title);
    request.LossFigurePath = name;
    if (!colourRange.is_none()) {
        const auto [low, high] = colourRange.cast<std::pair<double, double>>();
        const LossRange range{low, high};
        // WriteRequestedFigures checks the range too, but a bad one found here is a ValueError
        // that names the Python argument and both its numbers.
        if (const Status checked = CheckColourRange(range); !checked) {
            throw py::value_error("tl_range (LO, HI) = (" + ShortestNumberText(low) + ", " + ShortestNumberText(high) + "): " + checked.Message());
        }
        request.ColourRange = range;
    }
    // The request only points to this list, so it is declared here to live until the write below
    // is done.
    const std::vector<LossSlice> none;
    request.Slices = &none;
    EnsureQtApplication();
    RaiseFileErrorUnless(WriteRequestedFigures(request));
}

void SliceFigure(
    const RunResult& result, const py::handle& path, const std::vector<double>& depths, const std::vector<double>& ranges, const py::object& size, const py::object& title)
{
    // Depths and ranges share one limit: 3 depths and 2 ranges count as 5 slices.
    // WriteRequestedFigures refuses too many as well, but not none at all.
    const std::size_t count = depths.size() + ranges.size();
    if (count == 0 || count > static_cast<std::size_t>(kMaxSlicesPerFigure)) {
        throw py::value_error("a slice figure shows 1 to " + std::to_string(kMaxSlicesPerFigure) + " slices, not " + std::to_string(count));
    }
    LossOf(result);
    std::vector<LossSlice> slices;
    RaiseValueErrorUnless(FindSlices(result, depths, ranges, slices));
    const std::string name = PathBytes(path);
    FigureRequest request = RequestOf(result, name, size, title);
    request.SliceFigurePath = name;
    // Only the address is kept, so slices must not change or go out of scope before the write.
    request.Slices = &slices;
    // WriteRequestedFigures returns an error without a widget application. The call returns at
    // once when there is one already.
    EnsureQtApplication();
    RaiseFileErrorUnless(WriteRequestedFigures(request));
}

} // namespace

} // namespace varnok

PYBIND11_MODULE(_qt, module)
{
    module.doc() = "The picture and the figures of varnok's results, drawn with Qt.";
    // The result's type is the core part's.
    py::module_::import("varnok._core");
    // Picture and SavePictureFile do not ask for the application themselves, so it is made as the
    // module loads.
    varnok::EnsureQtApplication();
    module.def("picture", &varnok::Picture, py::arg("result"));
    module.def("save_picture", &varnok::SavePictureFile, py::arg("result"), py::arg("path"));
    // No argument has a default here: a caller passes None for size, tl_range or title to leave it
    // open.
    module.def("loss_figure", &varnok::LossFigure, py::arg("result"), py::arg("path"), py::arg("size"), py::arg("tl_range"), py::arg("title"));
    module.def("slice_figure", &varnok::SliceFigure, py::arg("result"), py::arg("path"), py::arg("depths"), py::arg("ranges"), py::arg("size"), py::arg("title"));
}

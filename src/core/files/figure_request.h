#pragma once

#include "engine/sea_floor.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "platform/status.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

enum class FigureFormat { Png, Pdf };

// A figure's size is pixels for a PNG and points (1/72 inch) for a PDF's
// page; a width and height of 0 ask for the format's own default.
inline constexpr int kFigureWidth = 0;
inline constexpr int kFigureHeight = 0;

// A PNG's default size, in pixels.
inline constexpr int kPngFigureWidth = 1200;
inline constexpr int kPngFigureHeight = 700;

// A PDF's default page: the width of a report's text column, so that the
// figure prints at 100 % with its text at 8 to 10 points.
inline constexpr double kPdfPageWidthMillimetres = 160;
inline constexpr double kPdfPageHeightMillimetres = 100;

// The smallest figure that still has room for its axes and colour bar, in
// pixels or points.
inline constexpr int kMinFigureWidth = 200;
inline constexpr int kMinFigureHeight = 150;

// The largest figure a side may be. A PNG of 8192 pixels prints 1.4 m wide
// at the figure's 144 pixels to the inch and holds 256 MiB of image while it
// is drawn, which keeps a figure well under a gigabyte; a PDF page of 3370
// points is 1189 mm, the long side of A0, the largest paper a plot is
// printed on. A PDF's colour map is embedded at the field's own resolution,
// so its page size costs no memory, but its text of 8 to 10 points would be
// lost on anything larger.
inline constexpr int kMaxPngFigureSide = 8192;
inline constexpr int kMaxPdfPageSidePoints = 3370;

// The most slices one figure shows: ten curves in colours that stay apart
// and two more dashed; a legend of more squeezes the plot and more curves
// cannot be told apart.
inline constexpr int kMaxSlicesPerFigure = 12;

// The colour range a loss figure may be given: ends from -100 dB (ten
// thousand million times the intensity at 1 m, which no cell reaches) to
// 1000 dB, at least 0.1 dB apart, the finest step the colour bar labels. On
// a narrower range the colour index of a cell overflows, so that high loss
// is drawn bright, and QCustomPlot quietly keeps a bar of its own for ends
// beyond about 1e250 or closer than about 1e-280.
inline constexpr double kMinColourRangeLoss = -100;
inline constexpr double kMaxColourRangeLoss = 1000;
inline constexpr double kMinColourRangeSpan = 0.1;

// The format a figure file's name asks for: ".png" or ".pdf", in any case.
std::optional<FigureFormat> FigureFormatOfPath(const std::string& path);

// "pixels" for a PNG, "points" for a PDF.
std::string FigureSizeUnits(FigureFormat format);

// The largest side a figure of that format may have: kMaxPngFigureSide or
// kMaxPdfPageSidePoints.
int MaxFigureSide(FigureFormat format);

// Whether a figure of width x height (0 x 0: the format's default) may be
// drawn; the message says the bounds in the format's units ("the width must
// be 200 to 8192 and the height 150 to 8192 pixels for a PNG").
Status CheckFigureSize(FigureFormat format, int width, int height);

// Whether a loss figure can show this colour range (see
// kMinColourRangeLoss); the message says what is wrong with LO and HI.
Status CheckColourRange(const LossRange& range);

// The title of a figure of a scene: its name (the settings file's name
// without its folder and ".vnk", or "Default settings" without a file) and
// what the loss is of: "deep-ocean-munk — incoherent" when Frequency is 0,
// "lloyd-mirror — 50 Hz, interference of 4 phases" above.
std::string DefaultFigureTitle(const std::string& settingsPath, double frequency, double phaseCount);

// The figures asked of one finished field: the loss figure and the slice
// figure (each only when its path is set), at one size, titled by Title or,
// when that is empty, by the scene's DefaultFigureTitle. Grid and Slices
// stay the caller's.
struct FigureRequest {
    std::string LossFigurePath;
    std::string SliceFigurePath;
    int Width = kFigureWidth;
    int Height = kFigureHeight;
    std::optional<LossRange> ColourRange;
    std::string Title;
    std::string SettingsPath;
    double Frequency = 0;
    double PhaseCount = 1;
    double SourceDepth = 0;
    // The floor of the run: the loss figure fills the area below it and the
    // slices shade where they run below it. None by default.
    SeaFloor Floor;
    const LossGrid* Grid = nullptr;
    const std::vector<LossSlice>* Slices = nullptr;
    // Where each figure's encoded bytes go; empty: straight to its file
    // through WriteOutputFile. The renderer keeps them with its other
    // outputs, to put them all in place together.
    std::function<Status(const std::string& path, std::string_view bytes)> WriteBytes;
};

// The title the request's figures carry, on the figure and in a PDF's Title.
std::string FigureTitle(const FigureRequest& request);

// Draws and writes the figures of a request. The drawing needs the widget
// libraries, which only some programs link: they hand one of these in.
using FigureWriter = std::function<Status(const FigureRequest& request)>;

} // namespace varnok

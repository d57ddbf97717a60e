#pragma once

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

// The format a figure file's name asks for: ".png" or ".pdf", in any case.
std::optional<FigureFormat> FigureFormatOfPath(const std::string& path);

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

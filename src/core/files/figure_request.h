#pragma once

#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "platform/status.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnok {

enum class FigureFormat { Png, Pdf };

// The size figures are drawn at unless another is asked for.
inline constexpr int kFigureWidth = 1200;
inline constexpr int kFigureHeight = 700;

// The format a figure file's name asks for: ".png" or ".pdf", in any case.
std::optional<FigureFormat> FigureFormatOfPath(const std::string& path);

// The figures asked of one finished field: the loss figure and the slice
// figure (each only when its path is set), at one size, titled by the
// settings file loaded ("" for none). Grid and Slices stay the caller's.
struct FigureRequest {
    std::string LossFigurePath;
    std::string SliceFigurePath;
    int Width = kFigureWidth;
    int Height = kFigureHeight;
    std::optional<LossRange> ColourRange;
    std::string SettingsPath;
    double SourceDepth = 0;
    const LossGrid* Grid = nullptr;
    const std::vector<LossSlice>* Slices = nullptr;
};

// Draws and writes the figures of a request. The drawing needs the widget
// libraries, which only some programs link: they hand one of these in.
using FigureWriter = std::function<Status(const FigureRequest& request)>;

} // namespace varnok

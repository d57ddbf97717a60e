/*
 * Settles what a figure may look like and what it is called before it is drawn. A path's extension
 * picks the format, and the format sets the units and the largest side against which a size is
 * checked. The colour range is checked apart from the format. A title comes from the request or,
 * when that gives none, from the scene's file name, frequency and phase count. The functions share
 * no state, so they can be called in whatever order suits.
 */
#include "files/figure_request.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace varnok {

namespace {

std::string LowerCase(std::string text)
{
    // The unsigned char parameter keeps bytes of 128 and above, as in UTF-8 names, from reaching
    // tolower as negative values, which it does not accept.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scene's name: the file's name, its ".vnk" (in any case) left off
// unless nothing else is left.
std::string SceneName(const std::string& settingsPath)
{
    if (settingsPath.empty()) {
        return "Default settings";
    }
    std::string name = std::filesystem::path(settingsPath).filename().string();
    if (name.empty()) {
        return settingsPath;
    }
    constexpr std::string_view kExtension = ".vnk";
    // The strict > keeps a file called just ".vnk" from losing its whole name: its size is 4, not
    // above 4. "Munk.VNK" has 8 characters, so the last 4 go and "Munk" is left.
    if (name.size() > kExtension.size() && LowerCase(name.substr(name.size() - kExtension.size())) == kExtension) {
        name.resize(name.size() - kExtension.size());
    }
    return name;
}

// Up to 6 significant digits with a full stop, as the figures write lengths.
std::string CompactNumber(double value)
{
    char text[32];
    // to_chars ignores the locale, so a title reads the same on a system that writes a decimal
    // comma.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

} // namespace

std::optional<FigureFormat> FigureFormatOfPath(const std::string& path)
{
    // Looking for the slash too keeps a dot in a folder's name out of it: in "run.png/plot" the
    // last hit is the slash, so there is no format.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') {
        return std::nullopt;
    }
    const std::string extension = LowerCase(path.substr(dot + 1));
    if (extension == "png") {
        return FigureFormat::Png;
    }
    if (extension == "pdf") {
        return FigureFormat::Pdf;
    }
    return std::nullopt;
}

std::string FigureSizeUnits(FigureFormat format)
{
    return format == FigureFormat::Png ? "pixels" : "points";
}

int MaxFigureSide(FigureFormat format)
{
    return format == FigureFormat::Png ? kMaxPngFigureSide : kMaxPdfPageSidePoints;
}

Status CheckFigureSize(FigureFormat format, int width, int height)
{
    // 0 x 0 has to pass ahead of the bounds, which it would fail. A single 0, as in 0 x 500, is
    // below the smallest width and is refused.
    if (width == kFigureWidth && height == kFigureHeight) {
        return Status::Ok();
    }
    const int most = MaxFigureSide(format);
    if (width < kMinFigureWidth || height < kMinFigureHeight || width > most || height > most) {
        return Status::Error("the width must be " + std::to_string(kMinFigureWidth) + " to " + std::to_string(most) + " and the height " + std::to_string(kMinFigureHeight) + " to "
            + std::to_string(most) + " " + FigureSizeUnits(format) + (format == FigureFormat::Png ? " for a PNG" : " for a PDF page"));
    }
    return Status::Ok();
}

Status CheckColourRange(const LossRange& range)
{
    // A tenth typed in decimal is not exact in binary: 80.1 - 80 is a little
    // below 0.1.
    constexpr double kDecimalSlack = 1e-9;
    // Negated so that a NaN end, which makes the comparison false, is refused here.
    if (!(range.Low < range.High)) {
        return Status::Error("LO must be below HI");
    }
    if (!(range.Low >= kMinColourRangeLoss && range.High <= kMaxColourRangeLoss)) {
        return Status::Error("LO and HI must lie within " + CompactNumber(kMinColourRangeLoss) + " to " + CompactNumber(kMaxColourRangeLoss) + " dB");
    }
    if (range.High - range.Low < kMinColourRangeSpan - kDecimalSlack) {
        return Status::Error("LO and HI must be at least " + CompactNumber(kMinColourRangeSpan) + " dB apart, the finest step the colour bar shows");
    }
    return Status::Ok();
}

std::string DefaultFigureTitle(const std::string& settingsPath, double frequency, double phaseCount)
{
    // The run traces incoherent loss unless the frequency is above 0, and
    // as many phases as the rounded phase count.
    const std::string dash = " \u2014 ";
    if (!(frequency > 0)) {
        return SceneName(settingsPath) + dash + "incoherent";
    }
    const int phases = RoundToInt32(phaseCount);
    return SceneName(settingsPath) + dash + CompactNumber(frequency) + " Hz, interference of " + std::to_string(phases) + (phases == 1 ? " phase" : " phases");
}

std::string FigureTitle(const FigureRequest& request)
{
    return request.Title.empty() ? DefaultFigureTitle(request.SettingsPath, request.Frequency, request.PhaseCount) : request.Title;
}

} // namespace varnok

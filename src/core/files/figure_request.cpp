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
    if (name.size() > kExtension.size() && LowerCase(name.substr(name.size() - kExtension.size())) == kExtension) {
        name.resize(name.size() - kExtension.size());
    }
    return name;
}

// Up to 6 significant digits with a full stop, as the figures write lengths.
std::string CompactNumber(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

} // namespace

std::optional<FigureFormat> FigureFormatOfPath(const std::string& path)
{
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

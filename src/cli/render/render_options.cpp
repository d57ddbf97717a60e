#include "render/render_options.h"

#include <charconv>
#include <string_view>

namespace varnok {

namespace {

bool ParseInt(std::string_view text, int& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The smallest window whose picture still has a pixel, and a generous top.
constexpr int kMinClientWidth = 97;
constexpr int kMinClientHeight = 5;
constexpr int kMaxClientSize = 16384;

bool ParseSize(std::string_view text, RenderOptions& options, std::string& error)
{
    const std::size_t x = text.find_first_of("xX");
    int width = 0;
    int height = 0;
    if (x == std::string_view::npos || !ParseInt(text.substr(0, x), width) || !ParseInt(text.substr(x + 1), height)) {
        error = "--size needs WIDTHxHEIGHT in pixels, such as 688x561, not \"" + std::string(text) + "\"";
        return false;
    }
    if (width < kMinClientWidth || height < kMinClientHeight || width > kMaxClientSize || height > kMaxClientSize) {
        error = "--size " + std::string(text) + " is out of range: the width must be " + std::to_string(kMinClientWidth) + " to " + std::to_string(kMaxClientSize)
            + " and the height " + std::to_string(kMinClientHeight) + " to " + std::to_string(kMaxClientSize) + " pixels";
        return false;
    }
    options.ClientWidth = width;
    options.ClientHeight = height;
    return true;
}

bool ParseProbe(std::string_view text, RenderOptions& options, std::string& error)
{
    const std::size_t comma = text.find(',');
    ProbePoint probe;
    if (comma == std::string_view::npos || !ParseDouble(text.substr(0, comma), probe.X) || !ParseDouble(text.substr(comma + 1), probe.Y)) {
        error = "--probe needs X,Y in picture pixels, such as 100,120, not \"" + std::string(text) + "\"";
        return false;
    }
    options.Probes.push_back(probe);
    return true;
}

} // namespace

std::string RenderUsage()
{
    return "Usage: varnok-render [SETTINGS.vnk] [-o PICTURE.bmp] [--size WxH] [--tl FIELD.csv]\n"
           "                     [--probe X,Y]... [--write-settings OUT.vnk] [-q]\n"
           "\n"
           "Computes the Varnok propagation picture without a window, exactly as the\n"
           "window's Compute does for the same settings and window size.\n"
           "\n"
           "  SETTINGS.vnk           settings file to load (parameters and profile);\n"
           "                         without one, the defaults and the single-point\n"
           "                         profile 0 m, 1550 m/s are used\n"
           "  -o, --output FILE      write the picture with its overlays as a 24-bit BMP,\n"
           "                         as \"Save image\" writes it\n"
           "  --size WxH             main window client size in pixels (default 688x561;\n"
           "                         the picture is 96 pixels narrower and 4 lower)\n"
           "  --tl FILE              write the transmission loss of every picture pixel as\n"
           "                         CSV: a header row of ranges (m), then per picture row\n"
           "                         its depth (m) and the loss (dB), empty where no\n"
           "                         energy arrived\n"
           "  --probe X,Y            after the run, print the readout that a mouse at picture\n"
           "                         pixel (X, Y) shows; may be repeated\n"
           "  --write-settings FILE  write the current parameters and profile as a settings\n"
           "                         file (alone: the defaults, a template to edit)\n"
           "  -q, --quiet            no progress on standard error\n"
           "  -h, --help             show this help\n"
           "\n"
           "Exit status: 0 done, 1 settings refused, 2 bad option or unreadable or\n"
           "unwritable file.\n";
}

bool ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view inlineValue;
        bool hasInlineValue = false;
        if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            const std::size_t equals = arg.find('=');
            if (equals != std::string_view::npos) {
                inlineValue = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                hasInlineValue = true;
            }
        }
        auto takeValue = [&](std::string& out) {
            if (hasInlineValue) {
                out = std::string(inlineValue);
                if (out.empty()) {
                    error = std::string(arg) + " needs a non-empty value";
                    return false;
                }
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            if (out.empty()) {
                error = std::string(arg) + " needs a non-empty value";
                return false;
            }
            return true;
        };
        std::string value;
        if (arg == "-h" || arg == "--help") {
            options.Help = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.Quiet = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!takeValue(options.PicturePath)) {
                return false;
            }
        } else if (arg == "--tl") {
            if (!takeValue(options.LossTablePath)) {
                return false;
            }
        } else if (arg == "--write-settings") {
            if (!takeValue(options.WriteSettingsPath)) {
                return false;
            }
        } else if (arg == "--size") {
            if (!takeValue(value) || !ParseSize(value, options, error)) {
                return false;
            }
        } else if (arg == "--probe") {
            if (!takeValue(value) || !ParseProbe(value, options, error)) {
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + std::string(arg);
            return false;
        } else if (options.SettingsPath.empty()) {
            options.SettingsPath = std::string(arg);
        } else {
            error = "only one settings file can be given, but there is also \"" + std::string(arg) + "\"";
            return false;
        }
    }
    return true;
}

} // namespace varnok

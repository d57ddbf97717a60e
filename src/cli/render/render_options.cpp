#include "render/render_options.h"

#include "platform/version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string_view>

namespace varnok {

namespace {

// The smallest window whose picture still has a pixel, and a generous top.
constexpr int kMinClientWidth = 97;
constexpr int kMinClientHeight = 5;
constexpr int kMaxClientSize = 16384;

constexpr const char* kExitStatuses = "Exit status: 0 done, 1 settings refused, 2 bad option or unreadable or\n"
                                      "unwritable file.";

template <typename Number> bool ParseWhole(std::string_view text, Number& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The option values as the command line gave them, checked after parsing so
// that every complaint names its option in the program's own words.
struct RawArguments {
    std::string Size;
    std::vector<std::string> Probes;
};

Status ParseSize(std::string_view text, RenderOptions& options)
{
    const std::size_t x = text.find_first_of("xX");
    int width = 0;
    int height = 0;
    if (x == std::string_view::npos || !ParseWhole(text.substr(0, x), width) || !ParseWhole(text.substr(x + 1), height)) {
        return Status::Error("--size needs WIDTHxHEIGHT in pixels, such as 688x561, not \"" + std::string(text) + "\"");
    }
    if (width < kMinClientWidth || height < kMinClientHeight || width > kMaxClientSize || height > kMaxClientSize) {
        return Status::Error("--size " + std::string(text) + " is out of range: the width must be " + std::to_string(kMinClientWidth) + " to " + std::to_string(kMaxClientSize)
            + " and the height " + std::to_string(kMinClientHeight) + " to " + std::to_string(kMaxClientSize) + " pixels");
    }
    options.ClientWidth = width;
    options.ClientHeight = height;
    return Status::Ok();
}

Status ParseProbe(std::string_view text, RenderOptions& options)
{
    const std::size_t comma = text.find(',');
    ProbePoint probe;
    if (comma == std::string_view::npos || !ParseWhole(text.substr(0, comma), probe.X) || !ParseWhole(text.substr(comma + 1), probe.Y)) {
        return Status::Error("--probe needs X,Y in picture pixels, such as 100,120, not \"" + std::string(text) + "\"");
    }
    options.Probes.push_back(probe);
    return Status::Ok();
}

void DescribeOptions(CLI::App& app, RenderOptions& options, RawArguments& raw)
{
    app.description("Computes the Varnok propagation picture without a window, exactly as the\n"
                    "window's Compute does for the same settings and window size.");
    app.footer(kExitStatuses);
    app.set_help_flag("-h,--help", "show this help");
    app.add_flag("--version", options.Version, "show the program's version");
    app.add_option("SETTINGS.vnk", options.SettingsPath,
           "settings file to load (parameters and profile); without one, the defaults\n"
           "and the single-point profile 0 m, 1550 m/s are used")
        ->type_name("");
    app.add_option("-o,--output", options.PicturePath, "write the picture with its overlays as a 24-bit BMP,\nas \"Save image\" writes it")->type_name("FILE");
    app.add_option("--size", raw.Size, "main window client size in pixels (default 688x561;\nthe picture is 96 pixels narrower and 4 lower)")->type_name("WxH");
    app.add_option("--tl", options.LossTablePath,
           "write the transmission loss of every picture pixel as CSV:\n"
           "a header row of ranges (m), then per picture row its depth (m)\n"
           "and the loss (dB), empty where no energy arrived")
        ->type_name("FILE");
    app.add_option("--probe", raw.Probes,
           "after the run, print the readout that a mouse at picture pixel\n"
           "(X, Y) shows; may be repeated")
        ->type_name("X,Y")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--write-settings", options.WriteSettingsPath,
           "write the current parameters and profile as a settings file\n"
           "(alone: the defaults, a template to edit)")
        ->type_name("FILE");
    app.add_flag("-q,--quiet", options.Quiet, "no progress on standard error");
}

} // namespace

Status ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options)
{
    CLI::App app("", "varnok-render");
    RawArguments raw;
    DescribeOptions(app, options, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.Help = true;
        return Status::Ok();
    } catch (const CLI::ParseError& error) {
        return Status::Error(error.what());
    }
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 0 && !option->get_positional() && option->get_expected_min() > 0) {
            for (const std::string& value : option->results()) {
                if (value.empty()) {
                    return Status::Error(option->get_name() + " needs a non-empty value");
                }
            }
        }
    }
    if (!raw.Size.empty()) {
        if (Status status = ParseSize(raw.Size, options); !status) {
            return status;
        }
    }
    for (const std::string& probe : raw.Probes) {
        if (Status status = ParseProbe(probe, options); !status) {
            return status;
        }
    }
    return Status::Ok();
}

std::string RenderUsage()
{
    CLI::App app("", "varnok-render");
    RenderOptions options;
    RawArguments raw;
    DescribeOptions(app, options, raw);
    return app.help();
}

std::string RenderVersion()
{
    return std::string("varnok-render ") + VersionText() + "\n";
}

} // namespace varnok

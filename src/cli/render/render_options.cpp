/*
 * Turns the command line of varnok-render into a RenderOptions, or into an error Status that says
 * what was wrong with it. CLI11 writes plain names, texts and flags straight into the options,
 * while values with an inner form (sizes, pairs, lists, numbers) arrive as text in a RawArguments
 * and are parsed by the helpers once CLI11 is done. Checks that compare several options read the
 * parsed fields, so they run after the parsing they depend on. The first complaint ends the work.
 * The parser and the help text are built from one description, DescribeOptions, so an option added
 * there appears in both.
 */
#include "render/render_options.h"

#include "engine/simulation.h"
#include "field/client_field_size.h"
#include "platform/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace varnok {

namespace {

// Printed as the footer of the help, with its lines broken by hand. It repeats for the user what
// RunRender promises about temporary files, refused outputs and exit statuses, so a change to that
// behaviour has to be carried over here.
constexpr const char* kExitStatuses = "Every output is written to a temporary file first, and all are put in place\n"
                                      "together at the end; a device, a FIFO and - are written after them. Two\n"
                                      "outputs of one file, or an output that is an input, are refused.\n"
                                      "Exit status: 0 done, 1 settings refused (a run that would not end), 2 bad\n"
                                      "option, unreadable or unwritable file, one file named twice, a file with\n"
                                      "no settings, or not enough memory; 130 or 143 stopped by SIGINT or\n"
                                      "SIGTERM: before the files are in place nothing is written, after it only\n"
                                      "a device, a FIFO, - or the readouts may be cut short.";

// Reads text as one number and nothing else. Empty text, a leading space or plus sign, and a value
// too large for Number all fail. The number may have been stored in value even when the result is
// false, so callers must not use it then.
template <typename Number> bool ParseWhole(std::string_view text, Number& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit and still reports success, so the
    // end pointer is compared too: "12px" yields 12 with the pointer at "p", and is refused.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The option values as the command line gave them, checked after parsing so
// that every complaint names its option in the program's own words.
struct RawArguments {
    // Here and in the other single texts, empty means that the option was not given. That holds
    // because ParseRenderArguments refuses an empty value from the user before it looks at these
    // fields.
    std::string Size;
    std::vector<std::string> Probes;
    std::string FigureSize;
    std::string ColourRange;
    // One entry per use of the option, and each entry may itself be a comma-separated list;
    // ParseLengths flattens them.
    std::vector<std::string> SliceDepths;
    std::vector<std::string> SliceRanges;
    std::string ProfileColumns;
    // Kept as text until the end of parsing, so that a latitude given without --profile can be
    // told from the default and refused.
    std::string Latitude;
    std::string Threads;
};

// WIDTHxHEIGHT within the limits, for the option named, in the units named
// ("pixels").
Status ParseDimensions(
    std::string_view option, std::string_view text, std::string_view units, std::string_view example, int minWidth, int minHeight, int maxSide, int& width, int& height)
{
    // The test for a missing separator must come first: x + 1 would wrap to 0 and "700" would be
    // read as 700x700. A second separator stays in the height's text, so "688x561x2" fails because
    // "561x2" is not a whole number.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos || !ParseWhole(text.substr(0, x), width) || !ParseWhole(text.substr(x + 1), height)) {
        return Status::Error(std::string(option) + " needs WIDTHxHEIGHT in " + std::string(units) + ", such as " + std::string(example) + ", not \"" + std::string(text) + "\"");
    }
    // Negative sizes parse as whole numbers and are caught here by the minimums. A number too
    // large for an int has already failed above, and gets the message about the form instead of
    // this one. One maxSide bounds both sides, and the limits themselves are allowed.
    if (width < minWidth || height < minHeight || width > maxSide || height > maxSide) {
        return Status::Error(std::string(option) + " " + std::string(text) + " is out of range: the width must be " + std::to_string(minWidth) + " to " + std::to_string(maxSide)
            + " and the height " + std::to_string(minHeight) + " to " + std::to_string(maxSide) + " " + std::string(units));
    }
    return Status::Ok();
}

// Reads --size and records that it was given, which sets a size the user chose apart from the
// default even when the two are equal.
Status ParseSize(std::string_view text, RenderOptions& options)
{
    // Locals take the numbers, because ParseDimensions can write to them and still fail; the
    // options change only when both sides are good.
    int width = 0;
    int height = 0;
    if (Status status = ParseDimensions("--size", text, "pixels", "688x561", kMinClientWidth, kMinClientHeight, kMaxClientSize, width, height); !status) {
        return status;
    }
    options.ClientWidth = width;
    options.ClientHeight = height;
    options.SizeGiven = true;
    return Status::Ok();
}

// Two finite numbers separated by a comma; from_chars alone would also take
// "nan" and "inf".
bool ParseFinitePair(std::string_view text, double& first, double& second)
{
    // Splits at the first comma. With "1,2,3" the second part is "2,3", which ParseWhole does not
    // read to its end, so a third number is refused; "100, 120" fails on the space.
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && ParseWhole(text.substr(0, comma), first) && ParseWhole(text.substr(comma + 1), second) && std::isfinite(first)
        && std::isfinite(second);
}

// Adds one probe, keeping the order of the command line. Fractions and negative numbers are
// accepted, and the point is not held against the picture's size here.
Status ParseProbe(std::string_view text, RenderOptions& options)
{
    ProbePoint probe;
    if (!ParseFinitePair(text, probe.X, probe.Y)) {
        return Status::Error("--probe needs X,Y in picture pixels, such as 100,120, not \"" + std::string(text) + "\"");
    }
    options.Probes.push_back(probe);
    return Status::Ok();
}

// The largest size depends on the format, which CheckFigureSizes knows.
Status ParseFigureSize(std::string_view text, RenderOptions& options)
{
    // The limits of int are passed as bounds, so the range test in ParseDimensions can never fire
    // and only the form WIDTHxHEIGHT is checked. The numbers go straight into the options, which
    // may therefore be half changed when this fails.
    if (Status status = ParseDimensions("--figure-size", text, "pixels (PNG) or points (PDF)", "1200x700", std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
            std::numeric_limits<int>::max(), options.FigureWidth, options.FigureHeight);
        !status) {
        return status;
    }
    // The minimum is the same for both formats, so it can be checked before the format is known.
    if (options.FigureWidth < kMinFigureWidth || options.FigureHeight < kMinFigureHeight) {
        return Status::Error("--figure-size " + std::string(text) + " is too small: the width must be at least " + std::to_string(kMinFigureWidth) + " and the height at least "
            + std::to_string(kMinFigureHeight) + ", room for the axes and the colour bar");
    }
    return Status::Ok();
}

// Each figure within its own format's bounds: a PDF page is held to fewer
// points than a PNG to pixels. Without a figure, the larger bound.
Status CheckFigureSizes(const RenderOptions& options)
{
    // This check also runs when --figure-size was not given, on the values RenderOptions starts
    // with. Those must pass CheckFigureSize, or every command line without the option would be
    // refused.
    const std::string size = std::to_string(options.FigureWidth) + "x" + std::to_string(options.FigureHeight);
    bool anyFigure = false;
    for (const std::string* path : {&options.FigurePath, &options.SliceFigurePath}) {
        const auto format = FigureFormatOfPath(*path);
        // CheckFigureName has already run on both paths, so a path without a format can only be an
        // empty one, of a figure that was not asked for.
        if (!format) {
            continue;
        }
        anyFigure = true;
        // One size serves both figures, so with a PNG for --figure and a PDF for --slice-figure it
        // has to fit the bounds of each, and the message names the path it does not fit.
        if (Status status = CheckFigureSize(*format, options.FigureWidth, options.FigureHeight); !status) {
            return Status::Error("--figure-size " + size + " is out of range for " + *path + ": " + status.Message());
        }
    }
    if (!anyFigure) {
        if (Status status = CheckFigureSize(FigureFormat::Png, options.FigureWidth, options.FigureHeight); !status) {
            return Status::Error("--figure-size " + size + " is out of range: " + status.Message());
        }
    }
    return Status::Ok();
}

// Reads --tl-range. The form is checked here, while the limits are left to CheckColourRange. The
// range is stored only once it has passed, since CheckSliceOptions takes a stored range to mean
// that the option was given.
Status ParseColourRange(std::string_view text, RenderOptions& options)
{
    LossRange range;
    if (!ParseFinitePair(text, range.Low, range.High)) {
        return Status::Error("--tl-range needs LO,HI in dB, such as 50,110, not \"" + std::string(text) + "\"");
    }
    if (Status status = CheckColourRange(range); !status) {
        return Status::Error("--tl-range " + std::string(text) + ": " + status.Message());
    }
    options.ColourRange = range;
    return Status::Ok();
}

// A slice table may hold many slices, but not so many that writing it takes
// minutes: 10000 slices of the default picture are 6 million rows (220 MB,
// written in about a second), across the widest picture 27 times that.
constexpr std::size_t kMaxSlicesPerTable = 10000;

// Holds the number of slices to what a figure and a table can take. Depths and ranges count
// together, after their lists are taken apart: --slice-depth 100,200 with --slice-range 5000 makes
// 3.
Status CheckSliceCounts(const RenderOptions& options)
{
    const std::size_t count = options.SliceDepths.size() + options.SliceRanges.size();
    const bool both = !options.SliceDepths.empty() && !options.SliceRanges.empty();
    // Names the options that the user really gave. With no slices at all this picks --slice-range,
    // but a count of 0 passes both tests and the text is not used.
    const std::string named = both ? "--slice-depth and --slice-range give " : (options.SliceDepths.empty() ? "--slice-range gives " : "--slice-depth gives ");
    // Applies only when a slice figure is wanted. It is tested before the table's limit, so that
    // the message can point to the table as the way to write the rest.
    if (!options.SliceFigurePath.empty() && count > static_cast<std::size_t>(kMaxSlicesPerFigure)) {
        return Status::Error(named + std::to_string(count) + " slices, and --slice-figure shows at most " + std::to_string(kMaxSlicesPerFigure)
            + "; more cannot be told apart. Write the others with --slice-csv alone");
    }
    if (count > kMaxSlicesPerTable) {
        return Status::Error(named + std::to_string(count) + " slices, and --slice-csv takes at most " + std::to_string(kMaxSlicesPerTable) + "; split them among several runs");
    }
    return Status::Ok();
}

// Comma-separated lengths in metres, each at least 0; the option may be repeated.
Status ParseLengths(std::string_view option, const std::vector<std::string>& texts, std::vector<double>& lengths)
{
    // Values are appended in the order given, with duplicates kept. Those read before a bad one
    // stay in lengths, so the caller has to drop the result on an error.
    for (const std::string& text : texts) {
        std::string_view rest = text;
        // Takes one item per pass. For "100,500" the first pass stores 100 and leaves "500"; the
        // second finds no comma, stores 500 and stops.
        while (true) {
            const std::size_t comma = rest.find(',');
            // Without a comma the count is npos, and substr then gives all that is left. An empty
            // item, as in "100," or "100,,500", fails in ParseWhole below.
            const std::string_view item = rest.substr(0, comma);
            double value = 0;
            // from_chars accepts "nan" and "inf", and a NaN would also slip past the test for
            // negative values below, hence the test for a finite value.
            if (!ParseWhole(item, value) || !std::isfinite(value)) {
                return Status::Error(std::string(option) + " needs metres separated by commas, such as 100,500, not \"" + text + "\"");
            }
            // Only the near edge is tested; a length beyond the far edge of the picture passes
            // this function.
            if (value < 0) {
                return Status::Error(std::string(option) + " " + std::string(item) + " is outside the picture, which starts at 0 m");
            }
            lengths.push_back(value);
            if (comma == std::string_view::npos) {
                break;
            }
            rest = rest.substr(comma + 1);
        }
    }
    return Status::Ok();
}

// Must run before CheckFigureSizes, which skips a path that has no format and would let a wrong
// extension through without a word.
Status CheckFigureName(std::string_view option, const std::string& path)
{
    if (!path.empty() && !FigureFormatOfPath(path)) {
        return Status::Error(std::string(option) + " " + path + ": the name must end in .png or .pdf");
    }
    return Status::Ok();
}

// Refuses options that would have no effect because their partner is missing: slices with nowhere
// to go, a slice output without slices, a colour range or a title without a figure.
Status CheckSliceOptions(const RenderOptions& options)
{
    if (!options.HasSlices() && !options.SliceTablePath.empty()) {
        return Status::Error("--slice-csv needs --slice-depth or --slice-range");
    }
    if (!options.HasSlices() && !options.SliceFigurePath.empty()) {
        return Status::Error("--slice-figure needs --slice-depth or --slice-range");
    }
    if (options.HasSlices() && options.SliceTablePath.empty() && options.SliceFigurePath.empty()) {
        return Status::Error(std::string(options.SliceDepths.empty() ? "--slice-range" : "--slice-depth") + " needs --slice-csv or --slice-figure to write the slices to");
    }
    // The colour range belongs to the loss figure alone, so having --slice-figure is not enough
    // here.
    if (options.ColourRange && options.FigurePath.empty()) {
        return Status::Error("--tl-range needs --figure");
    }
    if (!options.FigureTitle.empty() && !options.NeedsWidgets()) {
        return Status::Error("--figure-title needs --figure or --slice-figure");
    }
    return Status::Ok();
}

// An option that may be repeated, one value each time, every value kept: a
// vector option otherwise swallows the words after it, such as the settings
// file name.
CLI::Option* Repeatable(CLI::Option* option)
{
    // Each use takes exactly one value, and take_all keeps the values of all uses instead of
    // treating a repeat as an error. So "--probe 1,2 run.vnk --probe 3,4" gives two probes and
    // leaves run.vnk as the settings file.
    return option->expected(1)->allow_extra_args(false)->take_all();
}

// Registers every option with CLI11, which keeps references to the fields of options and raw and
// writes to them while parsing. Both objects must therefore outlive the app's last parse. Help
// lines are broken by hand, so a reworded text needs its breaks set again.
void DescribeOptions(CLI::App& app, RenderOptions& options, RawArguments& raw)
{
    app.description("Computes the Varnok propagation picture without a window, exactly as the\n"
                    "window's Compute does for the same settings and window size.");
    app.footer(kExitStatuses);
    app.set_help_flag("-h,--help", "show this help");
    // Only sets a flag: unlike --help it does not cut parsing short, so a mistake in another
    // option is still reported as an error.
    app.add_flag("--version", options.Version, "show the program's version");
    // A name without dashes makes this a positional argument. The empty type name keeps CLI11 from
    // printing a type after it in the help.
    app.add_option("SETTINGS.vnk", options.SettingsPath,
           "settings file to load (parameters and profile); without one, the defaults\n"
           "and the single-point profile 0 m, 1550 m/s are used")
        ->type_name("");
    app.add_option("-o,--output", options.PicturePath,
           "write the picture with its overlays as a 24-bit BMP, as\n"
           "\"Save image\" writes it; a PNG when FILE ends in .png")
        ->type_name("FILE");
    app.add_option("--size", raw.Size,
           "main window client size in pixels (default 688x561, or with\n"
           "--env the size that puts a picture pixel at each receiver; the\n"
           "picture is 96 pixels narrower and 4 lower)")
        ->type_name("WxH");
    app.add_option("--tl", options.LossTablePath,
           "write the transmission loss of every picture pixel as CSV:\n"
           "a header row of ranges (m), then per picture row its depth (m)\n"
           "and the loss (dB), empty where no energy arrived")
        ->type_name("FILE");
    Repeatable(app.add_option("--probe", raw.Probes,
                      "after the run, print the readout that a mouse at picture pixel\n"
                      "(X, Y) shows, on standard error when an output goes to\n"
                      "standard output (-); may be repeated")
                   ->type_name("X,Y"));
    app.add_option("--write-settings", options.WriteSettingsPath,
           "write the current parameters and profile as a settings file\n"
           "(alone: the defaults, a template to edit)")
        ->type_name("FILE");
    // The assignments go into the options as they are; ParseRenderArguments later checks only that
    // each has an equals sign.
    Repeatable(app.add_option("--set", options.Assignments,
                      "set a parameter by its name, after the settings file, as a\n"
                      "settings line would (\"Source depth=200\"); a value outside the\n"
                      "bounds is clamped, with a warning; may be repeated")
                   ->type_name("\"NAME=VALUE\""));
    app.add_option("--profile", options.ProfilePath,
           "import the profile from a text or CSV table of depth and speed,\n"
           "a CTD cast (depth or pressure, temperature, salinity) or an\n"
           "Acoustics Toolbox .env file, in place of the settings file's")
        ->type_name("FILE");
    app.add_option("--profile-columns", raw.ProfileColumns,
           "which column of the --profile table is which, when its header\n"
           "does not say: depth,speed or depth,temperature,salinity or\n"
           "pressure,temperature,salinity")
        ->type_name("LIST");
    app.add_option("--latitude", raw.Latitude, "latitude of a cast by pressure, in degrees (default 45)")->type_name("DEG");
    app.add_option("--env", options.ScenePath,
           "read a whole BELLHOP scene: the profile, the source, the floor\n"
           "and its half-space (from the .bty beside it for a '*' bottom),\n"
           "Thorp's absorption, the fan, and the receivers as the picture:\n"
           "the distance and depth scales and, without --size, the size\n"
           "put a picture pixel at each receiver, so that the --tl table's\n"
           "cells are BELLHOP's; read after the settings file, before\n"
           "--profile, --bathymetry and --set; what the program cannot\n"
           "take is named on standard error")
        ->type_name("FILE.env");
    app.add_option("--bathymetry", options.BathymetryPath,
           "read the floor's points from a BELLHOP .bty file or a table of\n"
           "range (m) and depth (m); they replace the flat Bottom depth")
        ->type_name("FILE");
    app.add_option("--write-env", options.EnvironmentPath,
           "write the scene as a BELLHOP environment file: incoherent loss\n"
           "with geometric hat beams at the pixels of the --tl table, over\n"
           "the floor's half-space, the floor's points in NAME.bty beside\n"
           "NAME.env; warns of settings that BELLHOP has no counterpart of")
        ->type_name("FILE.env");
    app.add_option("--figure", options.FigurePath,
           "write the loss figure: the loss of every picture pixel (as --tl\n"
           "writes it) as a colour map with range and depth axes and a dB\n"
           "colour bar; PNG or PDF by the name's extension; a figure that\n"
           "cannot be drawn (too little memory, say) exits with 2 and writes\n"
           "nothing")
        ->type_name("FILE");
    // The limits are put in from the constants, so these numbers in the help follow when a
    // constant changes.
    app.add_option("--figure-size", raw.FigureSize,
           "size of --figure and --slice-figure: pixels for a PNG\n"
           "(default 1200x700), points (1/72 inch) for a PDF page\n"
           "(default 160 x 100 mm, about 454x283, a report's text\n"
           "column, where its text prints at 8 to 10 points); at least\n"
               + std::to_string(kMinFigureWidth) + "x" + std::to_string(kMinFigureHeight) + ", at most " + std::to_string(kMaxPngFigureSide)
               + " pixels a side for a PNG (1.4 m at its\n"
                 "144 pixels to the inch, drawn in 256 MiB) and "
               + std::to_string(kMaxPdfPageSidePoints)
               + " points for\n"
                 "a PDF (1189 mm, A0's long side, the largest print)")
        ->type_name("WxH");
    app.add_option("--figure-title", options.FigureTitle,
           "title of --figure and --slice-figure, also a PDF's Title\n"
           "(default: the settings file's name, then \"incoherent\" or the\n"
           "frequency and the phases of interference)")
        ->type_name("TEXT");
    app.add_option("--tl-range", raw.ColourRange,
           "loss in dB that the figure's colours span (default: the 2nd to\n"
           "98th percentile of the lit pixels, widened to 5 dB steps);\n"
           "LO and HI within -100 to 1000 dB and at least 0.1 dB apart")
        ->type_name("LO,HI");
    Repeatable(app.add_option("--slice-depth", raw.SliceDepths, "slices of loss against range at these depths (m);\nmay be repeated")->type_name("D[,D...]"));
    Repeatable(app.add_option("--slice-range", raw.SliceRanges, "slices of loss against depth at these ranges (m);\nmay be repeated")->type_name("R[,R...]"));
    app.add_option("--slice-csv", options.SliceTablePath,
           "write the slices' per-pixel loss as CSV: slice, range (m),\n"
           "depth (m), loss (dB), empty where no energy arrived; at most\n"
               + std::to_string(kMaxSlicesPerTable) + " slices")
        ->type_name("FILE");
    app.add_option("--slice-figure", options.SliceFigurePath,
           "write the slices as line plots, PNG or PDF by the\n"
           "name's extension; at most "
               + std::to_string(kMaxSlicesPerFigure) + " slices (more cannot be told apart)")
        ->type_name("FILE");
    app.add_option("--threads", raw.Threads,
           "threads that trace the beams (default: one per CPU this process\n"
           "may run on, as taskset or a batch system's allocation sets it,\n"
           "fewer for a small run; use 1 for one renderer per core); the\n"
           "picture is the same for any")
        ->type_name("N");
    app.add_flag("-q,--quiet", options.Quiet, "no progress on standard error");
}

} // namespace

// Fills options from the command line. It expects a fresh RenderOptions, because probes and slices
// are appended to what is there. After an error the options may be partly filled, and only the
// returned Status is of use.
Status ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options)
{
    CLI::App app("", "varnok-render");
    RawArguments raw;
    DescribeOptions(app, options, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11 signals --help by throwing. This type derives from ParseError, so its handler has
        // to come first, or a request for help would be returned as an error. The return skips the
        // checks below, so --help still works beside a malformed --size.
        options.Help = true;
        return Status::Ok();
    } catch (const CLI::ParseError& error) {
        return Status::Error(error.what());
    }
    // Looks at each option that was given and takes a value; flags expect none and are passed
    // over. This has to come before the tests for empty text below, which would take --size "" to
    // mean that no size was given.
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 0 && option->get_expected_min() > 0) {
            for (const std::string& value : option->results()) {
                if (value.empty()) {
                    // An empty settings name would otherwise quietly render the defaults.
                    return Status::Error(option->get_positional() ? std::string("the settings file name is empty") : option->get_name() + " needs a non-empty value");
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
    // Only the equals sign is required at this point; the parameter's name is not looked up here,
    // so a misspelt one passes.
    for (const std::string& assignment : options.Assignments) {
        if (assignment.find('=') == std::string::npos) {
            return Status::Error("--set needs NAME=VALUE, such as \"Source depth=200\", not \"" + assignment + "\"");
        }
    }
    if (!raw.ProfileColumns.empty()) {
        std::string error;
        const auto roles = ParseColumnRoles(raw.ProfileColumns, error);
        if (!roles) {
            return Status::Error("--profile-columns: " + error);
        }
        options.ProfileColumns.Columns = *roles;
    }
    if (!raw.Threads.empty()) {
        int threads = 0;
        // Text such as "1.5" or "4x" fails in ParseWhole. Without the option, Threads keeps the
        // value that RenderOptions starts with.
        if (!ParseWhole(std::string_view(raw.Threads), threads) || threads < 1 || threads > kMostTracingThreads) {
            return Status::Error("--threads needs a whole number from 1 to " + std::to_string(kMostTracingThreads) + ", not \"" + raw.Threads + "\"");
        }
        options.Threads = threads;
    }
    if (!raw.Latitude.empty()) {
        double latitude = 0;
        // The range test is written as a negated "inside" so that "nan", which from_chars accepts,
        // is refused: a NaN fails every comparison, and testing for below -90 or above 90 would
        // let it pass. Both poles are allowed.
        if (!ParseWhole(std::string_view(raw.Latitude), latitude) || !(latitude >= -90 && latitude <= 90)) {
            return Status::Error("--latitude needs degrees from -90 to 90, not \"" + raw.Latitude + "\"");
        }
        options.ProfileColumns.Latitude = latitude;
    }
    // Both say how to read the --profile table; without one they would be
    // ignored without a word.
    if (options.ProfilePath.empty() && !raw.ProfileColumns.empty()) {
        return Status::Error("--profile-columns needs --profile");
    }
    if (options.ProfilePath.empty() && !raw.Latitude.empty()) {
        return Status::Error("--latitude needs --profile");
    }
    if (!raw.FigureSize.empty()) {
        if (Status status = ParseFigureSize(raw.FigureSize, options); !status) {
            return status;
        }
    }
    if (!raw.ColourRange.empty()) {
        if (Status status = ParseColourRange(raw.ColourRange, options); !status) {
            return status;
        }
    }
    if (Status status = ParseLengths("--slice-depth", raw.SliceDepths, options.SliceDepths); !status) {
        return status;
    }
    if (Status status = ParseLengths("--slice-range", raw.SliceRanges, options.SliceRanges); !status) {
        return status;
    }
    if (Status status = CheckFigureName("--figure", options.FigurePath); !status) {
        return status;
    }
    if (Status status = CheckFigureName("--slice-figure", options.SliceFigurePath); !status) {
        return status;
    }
    if (Status status = CheckFigureSizes(options); !status) {
        return status;
    }
    // Counts what the two ParseLengths calls above have appended, so it has to stay after them.
    if (Status status = CheckSliceCounts(options); !status) {
        return status;
    }
    return CheckSliceOptions(options);
}

// Builds the same app as the parser but never parses with it; options and raw are there only
// because DescribeOptions needs fields to bind to.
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

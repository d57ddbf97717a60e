#pragma once

#include "field/loss_grid.h"
#include "files/column_profile_reader.h"
#include "files/figure_request.h"
#include "platform/status.h"

#include <optional>
#include <string>
#include <vector>

namespace varnok {

struct ProbePoint {
    double X = 0;
    double Y = 0;
};

// What the command line asks of varnok-render.
struct RenderOptions {
    std::string SettingsPath;
    std::string PicturePath;
    int ClientWidth = 688;
    int ClientHeight = 561;
    // --size was given; otherwise a --env scene chooses the size.
    bool SizeGiven = false;
    std::string LossTablePath;
    std::vector<ProbePoint> Probes;
    std::string WriteSettingsPath;
    // The loss figure, the slices at these depths and ranges (metres) and
    // their table and figure; both figures are drawn at the figure size
    // (0 x 0: each format's own) with the figure title ("": the scene's).
    std::string FigurePath;
    int FigureWidth = kFigureWidth;
    int FigureHeight = kFigureHeight;
    std::string FigureTitle;
    std::optional<LossRange> ColourRange;
    std::vector<double> SliceDepths;
    std::vector<double> SliceRanges;
    std::string SliceTablePath;
    std::string SliceFigurePath;
    // A profile to import in place of the settings file's, and how.
    std::string ProfilePath;
    ColumnOptions ProfileColumns;
    // A whole BELLHOP scene (--env), read after the settings file and before
    // the profile, the floor's points and the assignments.
    std::string ScenePath;
    // The floor's points (--bathymetry), a .bty file or a table.
    std::string BathymetryPath;
    // "NAME=VALUE", applied in order after the settings file.
    std::vector<std::string> Assignments;
    std::string EnvironmentPath;
    // Threads of the run; 0: one per CPU the process may run on. The picture is
    // the same for every count.
    int Threads = 0;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;

    // A run is needed for a picture, a loss table, a probe, a figure or a slice.
    bool NeedsRun() const { return !PicturePath.empty() || !LossTablePath.empty() || !Probes.empty() || !FigurePath.empty() || HasSlices(); }
    bool HasSlices() const { return !SliceDepths.empty() || !SliceRanges.empty(); }
    // The figures are widgets: they need the widget libraries and application.
    bool NeedsWidgets() const { return !FigurePath.empty() || !SliceFigurePath.empty(); }
    // A picture or a figure needs Qt and fonts; tables, probes and settings
    // need neither.
    bool DrawsPictures() const { return !PicturePath.empty() || NeedsWidgets(); }
};

// Parses argv[1..] as bytes (a file name that is not UTF-8 stays as given);
// an error names the option and what was wrong with it.
Status ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options);

// The --help text: every option and the exit statuses.
std::string RenderUsage();

// The --version line.
std::string RenderVersion();

} // namespace varnok

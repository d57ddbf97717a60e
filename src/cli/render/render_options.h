#pragma once

#include "platform/status.h"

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
    std::string LossTablePath;
    std::vector<ProbePoint> Probes;
    std::string WriteSettingsPath;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;

    // A run is needed for a picture, a loss table or a probe.
    bool NeedsRun() const { return !PicturePath.empty() || !LossTablePath.empty() || !Probes.empty(); }
};

// Parses argv[1..] as bytes (a file name that is not UTF-8 stays as given);
// an error names the option and what was wrong with it.
Status ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options);

// The --help text: every option and the exit statuses.
std::string RenderUsage();

// The --version line.
std::string RenderVersion();

} // namespace varnok

#pragma once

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

    // A run is needed for a picture, a loss table or a probe.
    bool NeedsRun() const { return !PicturePath.empty() || !LossTablePath.empty() || !Probes.empty(); }
};

// Parses argv[1..]; false with error set for a bad option or value.
bool ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options, std::string& error);

std::string RenderUsage();

} // namespace varnok

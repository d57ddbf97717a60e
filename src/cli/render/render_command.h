#pragma once

#include "files/figure_request.h"

#include <ostream>

namespace varnok {

struct RenderOptions;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. Needs a QGuiApplication for the
// picture's text; the figures are drawn by figures (a program that links the
// widget libraries hands it in), without which asking for one is an error.
// Returns the process exit status.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, const FigureWriter& figures = {});

} // namespace varnok

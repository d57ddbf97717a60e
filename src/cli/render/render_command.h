#pragma once

#include "files/figure_request.h"

#include <ostream>

namespace varnok {

struct RenderOptions;
class SignalWatch;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. Needs a QGuiApplication for the
// picture's text; the figures are drawn by figures (a program that links the
// widget libraries hands it in), without which asking for one is an error.
// Returns the process exit status. With interrupts, SIGINT and SIGTERM stop
// the run and end it with 130 or 143 before anything is written.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, const FigureWriter& figures = {}, SignalWatch* interrupts = nullptr);

} // namespace varnok

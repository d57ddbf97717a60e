#pragma once

#include "files/figure_request.h"

#include <functional>
#include <ostream>

namespace varnok {

struct RenderOptions;
class SignalWatch;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. Needs a QGuiApplication for the
// picture's text: startQt, when given, creates it on this thread, once,
// while the run's threads trace (or before the outputs when there is no
// run); without it one must exist already. The figures are drawn by figures
// (a program that links the widget libraries hands it in), without which
// asking for one is an error. Returns the process exit status. With
// interrupts, SIGINT and SIGTERM stop the run and end it with 130 or 143
// before anything is written.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, const FigureWriter& figures = {}, SignalWatch* interrupts = nullptr,
    const std::function<void()>& startQt = {});

} // namespace varnok

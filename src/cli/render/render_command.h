#pragma once

#include "files/figure_request.h"

#include <functional>
#include <ostream>

namespace varnok {

struct RenderOptions;
class SignalWatch;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. A picture or a figure needs a
// QGuiApplication: startQt, when given, creates it on this thread, once,
// while the run's threads trace (or before the outputs when there is no
// run), and only when one of them is asked for; without it one must exist
// already. The font configuration loads on a thread of its own meanwhile. The figures are drawn by figures
// (a program that links the widget libraries hands it in), without which
// asking for one is an error. Returns the process exit status; 2, with what
// it was doing, when memory runs out. Refuses, before anything is read, two
// outputs of one file and an output that is an input. Every output is
// written in full to a temporary file first and all are put in place
// together at the end; devices, FIFOs and "-" after them. With interrupts
// (made before the call, when no thread runs yet), SIGINT and SIGTERM end it
// with 130 or 143: while the inputs are read and until the files are in
// place with nothing written; after that only what goes to a device, a FIFO,
// standard output or the probes' stream may be cut short.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, const FigureWriter& figures = {}, SignalWatch* interrupts = nullptr,
    const std::function<void()>& startQt = {});

} // namespace varnok

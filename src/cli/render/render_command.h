#pragma once

#include <ostream>

namespace varnok {

struct RenderOptions;
class SignalWatch;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. Needs a QGuiApplication for the
// picture's text. Returns the process exit status. With interrupts, SIGINT and
// SIGTERM stop the run and end it with 130 or 143 before anything is
// written.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, SignalWatch* interrupts = nullptr);

} // namespace varnok

#pragma once

#include <ostream>

namespace varnok {

struct RenderOptions;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. Needs a QGuiApplication for the
// picture's text, a QApplication when a figure is asked for. Returns the
// process exit status.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);

} // namespace varnok

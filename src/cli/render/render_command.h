#pragma once

#include "files/figure_request.h"

#include <ostream>

namespace varnok {

struct RenderOptions;
class PictureLoad;
class SignalWatch;

// Loads, runs and writes what the options ask for. Messages and progress go
// to err, probe readouts and help to out. A picture or a figure is drawn by
// the maker that pictures loads (Qt, on a thread of its own from the start)
// and starts on this thread while the run's threads trace; without it,
// asking for one is an error. The figures are drawn by figures (a program
// that links the widget libraries hands it in), without which asking for
// one is an error too. Returns the process exit status; 2, with what it was
// doing, when memory runs out. Refuses, before anything is read, two
// outputs of one file and an output that is an input. Every output is
// written in full to a temporary file first and all are put in place
// together at the end; devices, FIFOs and "-" after them. With interrupts
// (made before the call, when no thread runs yet), SIGINT and SIGTERM end it
// with 130 or 143: while the inputs are read and until the files are in
// place with nothing written; after that only what goes to a device, a FIFO,
// standard output or the probes' stream may be cut short. What pictures
// loads stays with it: the caller may end the program before Qt is torn
// down.
//
// With RenderEnd::ProcessEnds the caller ends the process once this
// returns, so the render is not taken down: its field and grids (several
// megabytes) are left to the process's end, which drops them at once,
// where freeing them here interrupts every processor the run's threads ran
// on, for milliseconds.
enum class RenderEnd { TakenDown, ProcessEnds };
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal, const FigureWriter& figures = {}, SignalWatch* interrupts = nullptr,
    PictureLoad* pictures = nullptr, RenderEnd end = RenderEnd::TakenDown);

} // namespace varnok

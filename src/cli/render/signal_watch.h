#pragma once

#include <signal.h>

#include <string>

namespace varnok {

// What SIGINT and SIGTERM do to the renderer, phase by phase; each ends it
// with the message "varnok-render: stopped by SIGINT; ..." and status 130
// or 143 (SIGTERM), never half-way through a file.
// - From construction, while the inputs are read (a FIFO, an idle pipe):
//   nothing has been written, and a signal ends the program at once, from
//   its handler ("nothing was written").
// - From Hold, made before any thread starts, to EndAtOnce: the signals
//   wait, for this thread and every thread started after, and Caught says
//   whether one came, so that the run stops at its next check and the
//   outputs prepared so far are given up; the files are put in place with
//   them still waiting.
// - From EndAtOnce, for what is written after the files (devices, FIFOs,
//   standard output): a signal, also one that waited, ends the program at
//   once again, with the message given.
// A signal that the program was started to ignore stays ignored.
class SignalWatch {
public:
    SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;
    ~SignalWatch();

    void Hold();
    // The signal that came while held (SIGINT or SIGTERM), 0 while none has.
    int Caught();
    // outcome completes the message: what a signal from here leaves.
    void EndAtOnce(const std::string& outcome);

private:
    int fd_ = -1;
    int caught_ = 0;
    bool holding_ = false;
    struct sigaction previousInterrupt_ { };
    struct sigaction previousTerminate_ { };
    sigset_t previousMask_{};
};

} // namespace varnok

#pragma once

#include <signal.h>

#include <string>

namespace varnok {

// What SIGINT and SIGTERM do to the renderer, phase by phase; each ends it
// with the message "varnok-render: stopped by SIGINT; ..." and status 130
// or 143 (SIGTERM), never half-way through a file.
// - From construction: a signal ends the program at once, from its handler,
//   with "nothing was written". For the time the inputs are read (a FIFO,
//   an idle pipe), when there is nothing to lose.
// - From Hold, first made before any thread starts: the signals wait, for
//   this thread and every thread started after, and Caught says whether one
//   came, so that the run stops at its next check. Also for putting the
//   files in place: one that comes then acts once all are there.
// - From EndAtOnce: ending at once again, with the message given, for what
//   a signal leaves no worse than it finds (outputs in unnamed temporary
//   files, devices, FIFOs, standard output). Threads started while held keep
//   the signals waiting. Hold and EndAtOnce may follow each other again.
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
    // Only the message, for a signal that ends the program from here on
    // (held, one may still come through a hold of the output writer ending).
    void WhenEnded(const std::string& outcome);

    // The line a signal (SIGINT or SIGTERM) ends the program with.
    static std::string EndText(int signal, const std::string& outcome);

private:
    int fd_ = -1;
    int caught_ = 0;
    bool holding_ = false;
    struct sigaction previousInterrupt_ { };
    struct sigaction previousTerminate_ { };
    sigset_t previousMask_{};
};

} // namespace varnok

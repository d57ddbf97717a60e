#pragma once

#include <signal.h>

namespace varnok {

// Turns SIGINT and SIGTERM into something the renderer asks about instead
// of an instant end: while the watch holds them they wait (for this thread
// and every thread started after it), and Caught says whether one came, so
// that the run stops at its next check and nothing is written. Release
// gives them their usual effect again (a waiting one ends the program then),
// for the time the outputs are written: the output writer leaves no
// temporary file behind when the program ends there.
class SignalWatch {
public:
    SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;
    ~SignalWatch();

    // The signal that came (SIGINT or SIGTERM), 0 while none has.
    int Caught();
    void Release();

private:
    int fd_ = -1;
    int caught_ = 0;
    bool holding_ = false;
    sigset_t previous_{};
};

} // namespace varnok

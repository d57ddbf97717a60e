#include "render/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace varnok {

namespace {

sigset_t Watched()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

SignalWatch::SignalWatch()
{
    const sigset_t watched = Watched();
    if (pthread_sigmask(SIG_BLOCK, &watched, &previous_) != 0) {
        return;
    }
    holding_ = true;
    fd_ = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
}

SignalWatch::~SignalWatch()
{
    Release();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int SignalWatch::Caught()
{
    if (caught_ == 0 && fd_ >= 0) {
        signalfd_siginfo info{};
        if (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            caught_ = static_cast<int>(info.ssi_signo);
        }
    }
    return caught_;
}

void SignalWatch::Release()
{
    if (!holding_) {
        return;
    }
    holding_ = false;
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace varnok

#include "render/signal_watch.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The handler's message, made beforehand: a handler may call little more
// than write and _exit. Changed only while no handler can run (the signals
// blocked or the handler not yet installed).
struct EndMessage {
    std::array<char, 1024> Text{};
    std::size_t Size = 0;
};
EndMessage interruptMessage;
EndMessage terminateMessage;

void SetEndMessage(EndMessage& message, int signal, const std::string& outcome)
{
    const std::string text = SignalWatch::EndText(signal, outcome);
    message.Size = std::min(text.size(), message.Text.size());
    std::memcpy(message.Text.data(), text.data(), message.Size);
}

void SetEndMessages(const std::string& outcome)
{
    SetEndMessage(interruptMessage, SIGINT, outcome);
    SetEndMessage(terminateMessage, SIGTERM, outcome);
}

extern "C" void EndProgram(int signal)
{
    const EndMessage& message = signal == SIGINT ? interruptMessage : terminateMessage;
    // Nothing is left to do when even this write fails.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.Text.data(), message.Size);
    ::_exit(128 + signal);
}

bool IsIgnored(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Installs the handler for signal unless the program was started to ignore
// it; keeps what was there in previous when given.
void EndOn(int signal, struct sigaction* previous)
{
    struct sigaction current { };
    sigaction(signal, nullptr, &current);
    if (previous != nullptr) {
        *previous = current;
    }
    if (IsIgnored(current)) {
        return;
    }
    struct sigaction action { };
    action.sa_handler = EndProgram;
    // The other signal waits while the handler ends the program.
    action.sa_mask = Watched();
    sigaction(signal, &action, nullptr);
}

} // namespace

SignalWatch::SignalWatch()
{
    SetEndMessages("nothing was written");
    EndOn(SIGINT, &previousInterrupt_);
    EndOn(SIGTERM, &previousTerminate_);
    // Also a signal that waited, blocked by the program that started this
    // one, ends it now.
    const sigset_t watched = Watched();
    pthread_sigmask(SIG_UNBLOCK, &watched, &previousMask_);
}

SignalWatch::~SignalWatch()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void SignalWatch::Hold()
{
    if (holding_) {
        return;
    }
    const sigset_t watched = Watched();
    if (pthread_sigmask(SIG_BLOCK, &watched, nullptr) != 0) {
        return;
    }
    holding_ = true;
    if (fd_ < 0) {
        fd_ = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
    }
}

int SignalWatch::Caught()
{
    if (caught_ == 0 && holding_ && fd_ >= 0) {
        signalfd_siginfo info{};
        if (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            caught_ = static_cast<int>(info.ssi_signo);
        }
    }
    return caught_;
}

void SignalWatch::WhenEnded(const std::string& outcome)
{
    const sigset_t watched = Watched();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &watched, &before);
    SetEndMessages(outcome);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void SignalWatch::EndAtOnce(const std::string& outcome)
{
    // The message changes with no handler running.
    const sigset_t watched = Watched();
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    SetEndMessages(outcome);
    if (caught_ != 0) {
        EndProgram(caught_);
    }
    holding_ = false;
    // A signal that waited is delivered here, to the handler.
    pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

std::string SignalWatch::EndText(int signal, const std::string& outcome)
{
    return std::string("varnok-render: stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "; " + outcome + "\n";
}

} // namespace varnok

#include "render/picture_process.h"

#include "render/leave_processor.h"
#include "render/picture_service.h"
#include "render/remote_picture_maker.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnok {

namespace {

// The process's start, before its work: it is the renderer's business what
// SIGINT and SIGTERM do (the process ends when the renderer has), it ends
// when the renderer does, and it writes nothing where the renderer writes
// (a pipe that reads the renderer's output ends when the renderer does).
[[noreturn]] void BecomePictureProcess(int fd, pid_t renderer, const sigset_t& mask, int rendererProcessor, const PictureMakerSource& source)
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, nullptr);
    sigaction(SIGTERM, &ignore, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The renderer may have ended before the line above.
    if (getppid() != renderer) {
        _exit(0);
    }
    if (const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        // A sanitizer's report is the one thing the process says.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        ::dup2(null, STDERR_FILENO);
#endif
        ::close(null);
    }
    LeaveProcessor(rendererProcessor);
    PictureChannel channel(fd);
    // Kept to the end: what it loaded is not torn down.
    std::unique_ptr<PictureMaker> maker;
    const int status = ServePicture(channel, source, maker);
    _exit(status);
}

} // namespace

std::unique_ptr<PictureProcess> PictureProcess::Start(const PictureMakerSource& source)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return nullptr;
    }
    // A standard stream closed at the start would otherwise be one of the
    // socket's ends, and the renderer's messages and output would go into it.
    for (int& end : ends) {
        if (end <= STDERR_FILENO) {
            const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ::close(end);
            end = moved;
        }
    }
    if (ends[0] < 0 || ends[1] < 0) {
        for (const int end : ends) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return nullptr;
    }
    // Whether and how the process ended is for this program to ask: a
    // SIGCHLD ignored from the start would reap it unasked, and its number
    // could name another process by the time it is killed.
    struct sigaction childEnded { };
    childEnded.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &childEnded, nullptr);
    const pid_t renderer = ::getpid();
    const int processor = sched_getcpu();
    // A signal that comes while the two part acts in the renderer, after.
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        BecomePictureProcess(ends[1], renderer, before, processor, source);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<PictureProcess>(new PictureProcess(pid, ends[0]));
}

PictureProcess::PictureProcess(pid_t pid, int fd)
    : pid_(pid)
    , channel_(fd)
{
}

PictureProcess::~PictureProcess()
{
    End();
}

void PictureProcess::End()
{
    channel_.Close();
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) { }
        reaped_ = true;
    }
}

PictureMaker* PictureProcess::Maker(std::string& error)
{
    if (!answered_) {
        answered_ = true;
        PictureChannel::Kind kind{};
        std::string body;
        if (!channel_.Receive(kind, body)) {
            error_ = "the process that draws the picture " + Ended() + " before it was ready";
        } else if (kind == PictureChannel::Kind::Failed) {
            error_ = body;
        } else if (kind != PictureChannel::Kind::Loaded) {
            error_ = "the process that draws the picture answered with a message it should not";
        } else {
            maker_ = std::make_unique<RemotePictureMaker>(channel_, shared_, [this] { return Ended(); });
        }
    }
    error = error_;
    return maker_.get();
}

std::string PictureProcess::Ended()
{
    if (reaped_) {
        return "ended";
    }
    // It has closed its end, so it is ending; one that does not is ended.
    int status = 0;
    pid_t waited = 0;
    for (int tries = 0; tries < 200 && (waited = ::waitpid(pid_, &status, WNOHANG)) == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waited == 0) {
        ::kill(pid_, SIGKILL);
        waited = ::waitpid(pid_, &status, 0);
    }
    // Also when it is no child of this process any more: nothing is left
    // to reap, or to kill.
    reaped_ = waited == pid_ || (waited < 0 && errno == ECHILD);
    if (waited != pid_) {
        return "ended";
    }
    if (WIFSIGNALED(status)) {
        return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 ? "ended with status " + std::to_string(WEXITSTATUS(status)) : "ended";
}

} // namespace varnok

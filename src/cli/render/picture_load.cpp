#include "render/picture_load.h"

#include <chrono>
#include <new>
#include <system_error>

#include <sched.h>
#include <signal.h>

namespace varnok {

namespace {

// A new thread starts on its creator's processor, and the two may share it
// for milliseconds before the scheduler moves one (Qt's start took 6.5 ms
// instead of 2.5 in half the runs here): the load leaves the creator its
// processor and runs on any other this process may use.
void LeaveProcessor(int processor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (processor < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2) {
        return;
    }
    CPU_CLR(processor, &allowed);
    // Only a hint: where it cannot be had, the load runs where it is.
    sched_setaffinity(0, sizeof allowed, &allowed);
}

} // namespace

void PictureLoad::Start()
{
    if (made_.valid()) {
        return;
    }
    made_ = madePromise_.get_future();
    // The thread never takes a signal: what SIGINT and SIGTERM do is the
    // business of the renderer's own threads (its signal watch), and the
    // signal mask of a new thread is its creator's.
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        thread_ = std::thread([this, creator = sched_getcpu()] {
            LeaveProcessor(creator);
            Make();
            if (maker_) {
                maker_->LoadAhead();
            }
        });
    } catch (const std::system_error&) {
        // Maker makes it.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void PictureLoad::Make()
{
    try {
        maker_ = source_ ? source_(error_) : nullptr;
        if (!maker_ && error_.empty()) {
            error_ = "the picture's maker could not be made";
        }
    } catch (const std::bad_alloc&) {
        error_ = "not enough memory to load what draws the picture";
    }
    madePromise_.set_value();
}

PictureMaker* PictureLoad::Maker(std::string& error)
{
    if (!made_.valid()) {
        error = "nothing draws the picture";
        return nullptr;
    }
    if (!thread_.joinable() && made_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        Make();
        if (maker_) {
            maker_->LoadAhead();
        }
    }
    made_.wait();
    error = error_;
    return maker_.get();
}

void PictureLoad::Finish()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace varnok

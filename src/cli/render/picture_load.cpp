#include "render/picture_load.h"

#include "render/leave_processor.h"
#include "render/picture_process.h"

#include <chrono>
#include <system_error>
#include <utility>

#include <sched.h>
#include <signal.h>

namespace varnok {

PictureLoad::PictureLoad(PictureMakerSource source, std::unique_ptr<PictureProcess> process)
    : source_(std::move(source))
    , process_(std::move(process))
{
}

PictureLoad::~PictureLoad()
{
    Finish();
}

void PictureLoad::Start()
{
    if (process_ || made_.valid()) {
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
    maker_ = MakePictureMaker(source_, error_);
    madePromise_.set_value();
}

PictureMaker* PictureLoad::Maker(std::string& error)
{
    if (process_) {
        return process_->Maker(error);
    }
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

#include "engine/worker_pool.h"

namespace varnok {

WorkerPool::WorkerPool(int threads)
{
    for (int worker = 1; worker < threads; ++worker) {
        workers_.emplace_back([this, worker] { Work(worker); });
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    // The jthreads join as they go.
}

void WorkerPool::Run(const std::function<void(int worker)>& job)
{
    {
        const std::lock_guard lock(mutex_);
        job_ = &job;
        running_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    started_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void WorkerPool::Work(int worker)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            job = job_;
        }
        (*job)(worker);
        bool last = false;
        {
            const std::lock_guard lock(mutex_);
            last = --running_ == 0;
        }
        if (last) {
            finished_.notify_one();
        }
    }
}

} // namespace varnok

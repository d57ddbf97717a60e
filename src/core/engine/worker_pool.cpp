/*
 * Runs one job at a time on a fixed set of threads, with the caller as worker 0. Run publishes the
 * job under the mutex with a new generation number; each worker wakes when that number differs
 * from the last it saw, runs the job and counts itself off, and the last one wakes the caller.
 * Calls to Run must not overlap, since they share one job pointer and one count.
 */
#include "engine/worker_pool.h"

#if defined(__linux__)
#include <cerrno>

#include <sched.h>
#endif

namespace varnok {

namespace {

// The CPUs in the calling thread's affinity mask, or 0 when it cannot be read.
int CpusInAffinityMask()
{
#if defined(__linux__)
    // A machine with more CPUs than a set holds refuses it: try larger ones.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            return 0;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const int got = sched_getaffinity(0, bytes, set);
        const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
        // EINVAL sends the loop on to a set twice as large; another failure returns the count of
        // 0.
        const bool tooSmall = got != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (!tooSmall) {
            return count;
        }
    }
#endif
    return 0;
}

} // namespace

int WorkerPool::AvailableThreads()
{
    if (const int cpus = CpusInAffinityMask(); cpus > 0) {
        return cpus;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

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
        // Set under the mutex, so that a worker between its test and its wait cannot miss the
        // wake-up.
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
            // Comparing generations keeps a worker that finishes early from running the same job
            // twice, and lets one that starts late still find it.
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

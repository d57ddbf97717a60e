#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace varnok {

// A fixed set of threads that run one job at a time together with the
// calling thread and wait in between: nothing of a run executes while the
// caller does anything else (such as letting the window's events run).
class WorkerPool {
public:
    // threads counts the caller: threads - 1 threads are started.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

    // One thread per CPU this process may run on, at least one: its
    // affinity mask, which taskset, a batch system's allocation or a cpuset
    // limit narrows, rather than every core of the machine.
    static int AvailableThreads();

    // Runs job(worker) on every thread, worker 0 being the caller, and
    // returns when all have returned.
    void Run(const std::function<void(int worker)>& job);

private:
    void Work(int worker);

    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

} // namespace varnok

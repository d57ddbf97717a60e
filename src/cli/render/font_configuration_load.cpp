#include "render/font_configuration_load.h"

#include <fontconfig/fontconfig.h>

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

void FontConfigurationLoad::Start()
{
    if (thread_.joinable()) {
        return;
    }
    // The thread never takes a signal: what SIGINT and SIGTERM do is the
    // business of the renderer's own threads (its signal watch), and the
    // signal mask of a new thread is its creator's.
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        // Its result is fontconfig's to keep: Qt asks for the configuration
        // again and copes with one that could not be loaded.
        thread_ = std::thread([creator = sched_getcpu()] {
            LeaveProcessor(creator);
            FcInit();
        });
    } catch (const std::system_error&) {
        // Qt loads it when it needs it.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void FontConfigurationLoad::Wait()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace varnok

#include "render/font_configuration_load.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

#include <signal.h>

namespace varnok {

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
        thread_ = std::thread([] { FcInit(); });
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

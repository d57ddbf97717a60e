/*
 * Drops progress text and returns from a pause at once; only the clock does work.
 */
#include "engine/headless_run_host.h"

namespace varnok {

HeadlessRunHost::HeadlessRunHost(std::atomic<bool>& cancel)
    : RunControl(cancel)
{
}

void HeadlessRunHost::ReportProgress(const std::string&)
{
}

double HeadlessRunHost::ClockSeconds()
{
    return clock_.Seconds();
}

void HeadlessRunHost::Pause()
{
}

} // namespace varnok

/*
 * Stores its start as raw clock ticks and subtracts in integers, so converting to seconds rounds
 * only the short elapsed time.
 */
#include "platform/clock.h"

#include <chrono>

namespace varnok {

SteadyClock::SteadyClock()
    : origin_(std::chrono::steady_clock::now().time_since_epoch().count())
{
}

double SteadyClock::Seconds() const
{
    using Duration = std::chrono::steady_clock::duration;
    const Duration elapsed(std::chrono::steady_clock::now().time_since_epoch().count() - origin_);
    return std::chrono::duration<double>(elapsed).count();
}

} // namespace varnok

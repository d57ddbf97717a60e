#include "engine/headless_run_host.h"

namespace varnok {

HeadlessRunHost::HeadlessRunHost(const FieldSize& size)
    : size_(size)
{
}

FieldSize HeadlessRunHost::CurrentFieldSize()
{
    return size_;
}

void HeadlessRunHost::Redraw()
{
}

void HeadlessRunHost::SetCaption(const std::string&)
{
}

double HeadlessRunHost::ClockSeconds()
{
    return clock_.Seconds();
}

} // namespace varnok

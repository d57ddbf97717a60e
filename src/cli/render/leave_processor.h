#pragma once

namespace varnok {

// A new thread or process starts on its creator's processor, and the two
// may share it for milliseconds before the scheduler moves one (Qt's start
// took 6.5 ms instead of 2.5 in half the runs here): the caller leaves the
// creator that processor and runs on any other this process may use. Only
// a hint: where it cannot be had (a processor below 0, a single one), the
// caller runs where it is.
void LeaveProcessor(int processor);

} // namespace varnok

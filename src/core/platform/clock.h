#pragma once

namespace varnok {

// Seconds with fractions since the clock was made, from a steady clock: it
// never jumps with the time of day, and small readings keep the 32-bit
// redraw time precise.
class SteadyClock {
public:
    SteadyClock();
    double Seconds() const;

private:
    long long origin_;
};

} // namespace varnok

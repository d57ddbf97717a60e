#pragma once

#include "field/field.h"

#include <string>

namespace varnok {

// What a run needs of the window around it: the size to build the field at,
// the redraw that shows the picture and lets pending events run (a Break
// click arrives there), the caption for progress, and a clock in seconds.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual FieldSize CurrentFieldSize() = 0;
    virtual void Redraw() = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual double ClockSeconds() = 0;
    // False for a host that shows nothing at a redraw: its run leaves out
    // the redraw at the start and comes to the first one an interval later.
    virtual bool ShowsRedraws() { return true; }
};

} // namespace varnok

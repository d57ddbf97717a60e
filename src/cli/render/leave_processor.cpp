/*
 * Removes one processor from the calling thread's affinity mask, and leaves the mask alone when
 * that would empty it.
 */
#include "render/leave_processor.h"

#include <sched.h>

namespace varnok {

void LeaveProcessor(int processor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (processor < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2) {
        return;
    }
    CPU_CLR(processor, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

} // namespace varnok

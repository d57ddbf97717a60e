#include "platform/version.h"

namespace varnok {

const char* VersionText()
{
    return VARNOK_VERSION_TEXT;
}

} // namespace varnok

/*
 * Joins the configured version into string literals, so the returned pointers stay valid
 * throughout.
 */
#include "platform/version.h"

namespace varnok {

const char* VersionText()
{
    return VARNOK_VERSION_TEXT;
}

const char* ProgramCaption()
{
    return "Varnok " VARNOK_VERSION_TEXT " beta";
}

} // namespace varnok

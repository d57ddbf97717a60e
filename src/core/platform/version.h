#pragma once

namespace varnok {

// The program's version, such as "1.9", as the build was configured.
const char* VersionText();

} // namespace varnok

#pragma once

#include "platform/status.h"

#include <functional>
#include <ostream>
#include <string>

namespace varnok {

// Writes an output the user named (a picture, a table, a settings or profile
// file, a figure) by the one set of rules every output follows: the file is
// replaced only once write has put all of it on the stream without error, and
// on failure the old file stays as it was. The error message says why
// ("No space left on device"), without the file's name.
Status WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write);

} // namespace varnok

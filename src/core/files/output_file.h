#pragma once

#include "platform/status.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace varnok {

// The name that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

// Writes an output the user named (a picture, a table, a settings or profile
// file, a figure) by the one set of rules every output follows:
// - a regular file or a new name is replaced atomically, only once write has
//   put all of it on the stream without error; the replaced file keeps its
//   mode, owner and group;
// - a symbolic link is followed and its target replaced; the link stays;
// - a character or block device, a FIFO and "-" (standard output) are written
//   straight through;
// - a regular file with other hard links (or whose owner or group this
//   process cannot give to a new file) is written in place, after the whole
//   output has been written to a temporary file, so that it keeps its links;
// - an existing file without write permission is refused, also for root;
// - SIGINT and SIGTERM during the write leave no temporary file.
// The temporary file has no name until the output is complete where the
// system allows it (O_TMPFILE), so a process killed while writing leaves
// nothing behind. On failure the old file stays as it was and the message
// says why ("No space left on device"); the caller names the file.
Status WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// The same for output that is already in memory (an encoded picture).
Status WriteOutputFile(const std::string& path, std::string_view bytes);

// The system's short text for an errno value, or fallback when there is none.
std::string SystemErrorText(int errorNumber, const std::string& fallback);

} // namespace varnok

#pragma once

#include "platform/posix_file.h"

#include <cstddef>
#include <string_view>

namespace varnok {

// A file in memory (memfd): how the renderer hands its picture's process
// the field's pixels where the run's bitmap is not shared, and the process
// hands back a picture whose target is not a file, with no socket buffer in
// between. Its size bytes of pages are
// allocated at once, so that writing them later only copies. Not open when no such file can be had; one
// whose pages cannot all be had yet is still open.
Descriptor MakeMemoryFile(const char* name, std::size_t size);

// Writes bytes at the start of fd's file, through interrupted and partial
// writes; false when not all could be.
[[nodiscard]] bool WriteFileStart(int fd, std::string_view bytes);

} // namespace varnok

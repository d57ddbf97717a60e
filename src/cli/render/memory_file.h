#pragma once

#include "platform/posix_file.h"

#include <cstddef>
#include <string_view>

namespace varnok {

// A file in memory (memfd): how the renderer hands its picture's process
// the field's pixels, and the process hands back a picture whose target is
// not a file, with no socket buffer in between. Its size bytes of pages are
// allocated at once, so that writing them later only copies. Not open when no such file can be had; one
// whose pages cannot all be had yet is still open.
Descriptor MakeMemoryFile(const char* name, std::size_t size);

// Writes bytes at the start of fd's file, and reads count bytes from there,
// through interrupted and partial calls; false when not all could be.
[[nodiscard]] bool WriteFileStart(int fd, std::string_view bytes);
[[nodiscard]] bool ReadFileStart(int fd, void* bytes, std::size_t count);

} // namespace varnok

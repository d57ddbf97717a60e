#include "render/memory_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace varnok {

Descriptor MakeMemoryFile(const char* name, std::size_t size)
{
    Descriptor file(::memfd_create(name, MFD_CLOEXEC));
    if (file.IsOpen() && size > 0) {
        // Only ahead of time: the pages a failed allocation leaves out come
        // when they are written.
        (void)::fallocate(file.Get(), 0, 0, static_cast<off_t>(size));
    }
    return file;
}

bool WriteFileStart(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace varnok

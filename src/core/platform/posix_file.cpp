/*
 * Wraps the system calls that put new contents on disk, reporting most failures as an errno value.
 * CreateTemporaryFile supplies a file, WriteAll fills it, directly or through DescriptorBuffer,
 * and LinkUnnamedFile (no name yet) or RenameFile (temporary name) can then give it its final
 * name. SyncFile makes the contents durable and SyncFolder the name. CopyFileInPlace is the other
 * way, for a target that must stay the same file. The signal hold keeps its count and mask per
 * thread, so a hold and its release belong on the same thread.
 */
#include "platform/posix_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

// Symbolic links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;
// Fresh temporary names tried before giving up on a crowded folder.
constexpr int kNameAttempts = 100;
// Bytes moved per read when a file is copied in place.
constexpr std::size_t kCopyBufferSize = 64 * 1024;

thread_local int heldSignalCount = 0;
// Meaningful while heldSignalCount is above 0: the first hold fills it and the last release reads
// it.
thread_local sigset_t signalsBlockedByHold;

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t TerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kTerminationSignals) {
        sigaddset(&signals, signal);
    }
    return signals;
}

// Has to wrap the system call directly, since any call in between could change errno.
int ErrorOf(int result)
{
    return result == 0 ? 0 : errno;
}

} // namespace

Descriptor::Descriptor(Descriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    // Without this test a self-assignment would close the descriptor and then keep the dead
    // number.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int Descriptor::Close()
{
    if (fd_ < 0) {
        return 0;
    }
    const int result = ::close(fd_);
    // Forgotten even when close failed: Linux has freed the number by then, and a second close
    // could hit a file opened since under the same number.
    fd_ = -1;
    return ErrorOf(result);
}

int StandardOutputDescriptor()
{
    return STDOUT_FILENO;
}

int OpenForWriting(const std::string& path, Descriptor& file)
{
    file = Descriptor(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    return file.IsOpen() ? 0 : errno;
}

int WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

DescriptorBuffer::DescriptorBuffer(int fd)
    : fd_(fd)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    // After a successful flush the buffer is empty, so c always has room; an eof in place of a
    // character asks for the flush alone.
    if (!Flush()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize count)
{
    // A block of 65536 bytes or more skips the buffer. What is already buffered must go out first,
    // or the bytes would land out of order.
    if (count >= static_cast<std::streamsize>(buffer_.size())) {
        if (!Flush()) {
            return 0;
        }
        error_ = WriteAll(fd_, data, static_cast<std::size_t>(count));
        return error_ == 0 ? count : 0;
    }
    return std::streambuf::xsputn(data, count);
}

int DescriptorBuffer::sync()
{
    return Flush() ? 0 : -1;
}

bool DescriptorBuffer::Flush()
{
    // The first error sticks: nothing is written after it, so the output cannot go on past a gap.
    if (error_ != 0) {
        return false;
    }
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    error_ = WriteAll(fd_, pbase(), pending);
    // Empties the buffer on failure too; the pending bytes are dropped, and error_ keeps the
    // reason.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

int CheckPathExists(const std::string& path)
{
    // access follows symbolic links, so a link to a missing file gives ENOENT.
    return ErrorOf(::access(path.c_str(), F_OK));
}

bool SystemAllowsWriting(const std::string& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

std::string FolderOfPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

int FollowSymbolicLinks(std::string& path)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info { };
        // A name that cannot be looked up ends the walk with success, which lets a link lead to a
        // file still to be created.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return 0;
        }
        // One byte more than the link's length, so that a completely filled buffer shows the
        // target was cut short. Some file systems, /proc among them, report a length of 0; 256
        // stands in there.
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) >= target.size()) {
            // The link changed while being read; read it again.
            continue;
        }
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: out/a.csv pointing to b.csv becomes
        // out/b.csv.
        path = (!target.empty() && target[0] == '/') ? target : FolderOfPath(path) + "/" + target;
    }
    return ELOOP;
}

std::string TemporaryFileName(const std::string& folder)
{
    std::uint64_t value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // The clock alone is unique enough with O_EXCL retrying.
    }
    // The remainder keeps the number to ten digits at most, and the process id keeps processes
    // running side by side apart.
    return folder + "/.varnok-" + std::to_string(::getpid()) + "-" + std::to_string(value % 1000000007u) + ".tmp";
}

int CreateTemporaryFile(const std::string& folder, Descriptor& file, std::string& name)
{
    name.clear();
    file = Descriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (file.IsOpen()) {
        return 0;
    }
    // These three mean that unnamed files are not supported here, so a named one is tried; any
    // other error, such as a full disk, would meet that one as well.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = TemporaryFileName(folder);
        // O_EXCL makes creation fail on a name already taken, so an existing file is never opened
        // by mistake; EEXIST just leads to the next name.
        file = Descriptor(::open(candidate.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666));
        if (file.IsOpen()) {
            name = candidate;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int LinkUnnamedFile(const Descriptor& file, const std::string& target)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    // The /proc entry is a symbolic link to the open file; AT_SYMLINK_FOLLOW makes the new name
    // refer to the file and not to that link.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    // Without /proc only the capability to name any open file helps.
    return ErrorOf(::linkat(file.Get(), "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH));
}

int RenameFile(const std::string& from, const std::string& to)
{
    return ErrorOf(::rename(from.c_str(), to.c_str()));
}

void RemoveFile(const std::string& name)
{
    ::unlink(name.c_str());
}

int SetOwner(const Descriptor& file, uid_t owner, gid_t group)
{
    return ErrorOf(::fchown(file.Get(), owner, group));
}

int SetMode(const Descriptor& file, mode_t mode)
{
    return ErrorOf(::fchmod(file.Get(), mode));
}

int SyncFile(const Descriptor& file)
{
    return ErrorOf(::fsync(file.Get()));
}

int SyncFolder(const std::string& folder)
{
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.IsOpen()) {
        // Written into, so there: only reading it is not allowed.
        return errno == EACCES || errno == EPERM ? 0 : errno;
    }
    if (::fsync(opened.Get()) != 0 && errno != EINVAL && errno != EOPNOTSUPP) {
        return errno;
    }
    return opened.Close();
}

int CopyFileInPlace(const Descriptor& source, const std::string& target)
{
    const off_t size = ::lseek(source.Get(), 0, SEEK_END);
    if (size < 0) {
        return errno;
    }
    Descriptor out;
    if (const int error = OpenForWriting(target, out); error != 0) {
        return error;
    }
    // fallocate refuses a length of 0. KEEP_SIZE reserves the blocks without changing the length
    // readers see, and a file system that cannot reserve goes on without.
    if (size > 0) {
        const int reserved = ::fallocate(out.Get(), FALLOC_FL_KEEP_SIZE, 0, size);
        if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
            return errno;
        }
    }
    // Taken after the reservation, the last step that leaves the old contents whole, and kept
    // until out is closed on success.
    const TerminationSignalHold held;
    std::array<char, kCopyBufferSize> buffer{};
    off_t offset = 0;
    while (offset < size) {
        // pread takes its own offset, so the seek to the end above does not matter. A source of
        // 150000 bytes normally arrives as 65536, 65536 and 18928.
        const ssize_t got = ::pread(source.Get(), buffer.data(), buffer.size(), offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            break;
        }
        if (const int error = WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(got)); error != 0) {
            return error;
        }
        offset += got;
    }
    // Cuts off the tail of a longer old file. It comes after the copy because the target was
    // opened without truncation.
    if (::ftruncate(out.Get(), size) != 0 || ::fsync(out.Get()) != 0) {
        return errno;
    }
    return out.Close();
}

void HoldTerminationSignals()
{
    // Just the outermost hold changes the mask. Two nested holds take the count to 2, and the
    // signals stay blocked until the second release brings it back to 0.
    if (heldSignalCount++ > 0) {
        return;
    }
    const sigset_t held = TerminationSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    // A signal the caller blocked itself stays blocked after the last
    // release, and one it unblocked meanwhile stays unblocked.
    sigemptyset(&signalsBlockedByHold);
    for (const int signal : kTerminationSignals) {
        if (sigismember(&before, signal) == 0) {
            sigaddset(&signalsBlockedByHold, signal);
        }
    }
}

void ReleaseTerminationSignals()
{
    // A release without a hold does nothing, and the count cannot fall below 0.
    if (heldSignalCount > 0 && --heldSignalCount == 0) {
        pthread_sigmask(SIG_UNBLOCK, &signalsBlockedByHold, nullptr);
    }
}

} // namespace varnok

#include "files/output_file.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <new>
#include <random>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Symbolic links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;

// What a failed write says when the system gives no reason.
constexpr const char* kWriteFailedText = "the file could not be written";

std::string ErrorText(int errorNumber)
{
    return SystemErrorText(errorNumber, kWriteFailedText);
}

// Holds a file descriptor and closes it on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The error of close itself matters: some file systems report a full
    // disk only there.
    int Close()
    {
        if (fd_ < 0) {
            return 0;
        }
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes all of data, through interrupted and partial writes; 0 or errno.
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

// A stream buffer straight onto a descriptor that keeps the first error.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd)
        : fd_(fd)
    {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override
    {
        if (!Flush()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (count >= static_cast<std::streamsize>(buffer_.size())) {
            if (!Flush()) {
                return 0;
            }
            error_ = WriteAll(fd_, data, static_cast<std::size_t>(count));
            return error_ == 0 ? count : 0;
        }
        return std::streambuf::xsputn(data, count);
    }
    int sync() override { return Flush() ? 0 : -1; }

private:
    bool Flush()
    {
        if (error_ != 0) {
            return false;
        }
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        error_ = WriteAll(fd_, pbase(), pending);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::array<char, kBufferSize> buffer_{};
};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait on this thread while a named
// temporary file exists, so that they cannot end the process between its
// creation and its rename or removal; a signal that came meanwhile acts
// after. Holds are counted, so that they may end in any order, and the last
// unblocks only what the first blocked: a signal the caller blocked itself
// stays blocked, and one it unblocked meanwhile stays unblocked.
thread_local int heldSignalCount = 0;
thread_local sigset_t signalsBlockedByHold;

sigset_t HeldSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&held, signal);
    }
    return held;
}

void HoldSignals()
{
    if (heldSignalCount++ > 0) {
        return;
    }
    const sigset_t held = HeldSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    sigemptyset(&signalsBlockedByHold);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        if (sigismember(&before, signal) == 0) {
            sigaddset(&signalsBlockedByHold, signal);
        }
    }
}

void ReleaseSignals()
{
    if (heldSignalCount > 0 && --heldSignalCount == 0) {
        pthread_sigmask(SIG_UNBLOCK, &signalsBlockedByHold, nullptr);
    }
}

class SignalsHeld {
public:
    SignalsHeld() { HoldSignals(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { ReleaseSignals(); }
};

std::string FolderOf(const std::string& path)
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

// A fresh hidden name in folder; a short one, since path plus a suffix could
// exceed the longest name the system allows.
std::string TemporaryName(const std::string& folder)
{
    std::uint64_t value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // The clock alone is unique enough with O_EXCL retrying.
    }
    return folder + "/.varnok-" + std::to_string(::getpid()) + "-" + std::to_string(value % 1000000007u) + ".tmp";
}

// Follows symbolic links of the last part of path to the file they end at
// (which need not exist). 0 or errno (ELOOP for a cycle).
int FollowLinks(std::string& path)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return 0;
        }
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
        path = (!target.empty() && target[0] == '/') ? target : FolderOf(path) + "/" + target;
    }
    return ELOOP;
}

// True when the caller may write the existing file: the system allows it and
// someone has a write permission bit (root is otherwise allowed everything).
bool IsWritable(const std::string& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

using Writer = std::function<void(std::ostream&)>;

// Runs write onto fd; 0, errno, or -1 for a failure without one.
int WriteThrough(int fd, const Writer& write, std::string& failure)
{
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    try {
        write(out);
        out.flush();
    } catch (const std::bad_alloc&) {
        failure = "not enough memory to compose the output";
        return -1;
    } catch (const std::exception& error) {
        failure = error.what();
        return -1;
    }
    if (buffer.Error() != 0) {
        return buffer.Error();
    }
    return out.fail() ? -1 : 0;
}

Status Failed(int errorNumber, const std::string& failure)
{
    if (errorNumber > 0) {
        return Status::Error(ErrorText(errorNumber));
    }
    return Status::Error(failure.empty() ? kWriteFailedText : failure);
}

Status WriteStraightThrough(int fd, const Writer& write)
{
    std::string failure;
    const int error = WriteThrough(fd, write, failure);
    if (error != 0) {
        return Failed(error, failure);
    }
    return Status::Ok();
}

// An unnamed file in folder, or a named one when the file system has none;
// named tells which.
int CreateTemporary(const std::string& folder, std::string& name, bool& named)
{
    named = false;
    name.clear();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder);
        fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            named = fd >= 0;
            return fd;
        }
    }
    return -1;
}

// Gives the unnamed file fd the name target, which must not exist; 0 or errno.
int NameUnnamed(int fd, const std::string& target)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    // Without /proc only the capability to name any open file helps.
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    return errno;
}

// Copies the complete temporary file over the existing file in place, so
// that its other hard links see the new contents. Space is reserved first,
// so a full disk is found before the old contents are touched.
int CopyInPlace(int temporary, const std::string& target)
{
    const off_t size = ::lseek(temporary, 0, SEEK_END);
    if (size < 0) {
        return errno;
    }
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!out.IsOpen()) {
        return errno;
    }
    if (size > 0) {
        const int reserved = ::fallocate(out.Get(), FALLOC_FL_KEEP_SIZE, 0, size);
        if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
            return errno;
        }
    }
    const SignalsHeld held;
    std::array<char, kBufferSize> buffer{};
    off_t offset = 0;
    while (offset < size) {
        const ssize_t got = ::pread(temporary, buffer.data(), buffer.size(), offset);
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
    if (::ftruncate(out.Get(), size) != 0 || ::fsync(out.Get()) != 0) {
        return errno;
    }
    return out.Close();
}

} // namespace

std::string SystemErrorText(int errorNumber, const std::string& fallback)
{
    if (errorNumber == 0) {
        return fallback;
    }
    return std::generic_category().message(errorNumber);
}

OutputSignalHold::OutputSignalHold()
{
    HoldSignals();
}

OutputSignalHold::~OutputSignalHold()
{
    ReleaseSignals();
}

PreparedOutput::PreparedOutput(PreparedOutput&& other) noexcept
{
    *this = std::move(other);
}

PreparedOutput& PreparedOutput::operator=(PreparedOutput&& other) noexcept
{
    if (this != &other) {
        Discard();
        kind_ = std::exchange(other.kind_, Kind::None);
        target_ = std::move(other.target_);
        file_ = std::exchange(other.file_, -1);
        temporaryName_ = std::move(other.temporaryName_);
        holdsSignals_ = std::exchange(other.holdsSignals_, false);
        replacesExisting_ = std::exchange(other.replacesExisting_, false);
        inPlace_ = std::exchange(other.inPlace_, false);
        write_ = std::move(other.write_);
        bytes_ = std::move(other.bytes_);
        other.Discard();
    }
    return *this;
}

PreparedOutput::~PreparedOutput()
{
    Discard();
}

void PreparedOutput::Discard()
{
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    if (!temporaryName_.empty()) {
        ::unlink(temporaryName_.c_str());
        temporaryName_.clear();
    }
    if (holdsSignals_) {
        holdsSignals_ = false;
        ReleaseSignals();
    }
    kind_ = Kind::None;
    target_.clear();
    replacesExisting_ = false;
    inPlace_ = false;
    write_ = nullptr;
    bytes_.clear();
}

Status PreparedOutput::Prepare(const std::string& path, const Writer& write)
{
    Discard();
    if (path.empty()) {
        return Status::Error("no file name was given");
    }
    if (path == kStandardOutputName) {
        kind_ = Kind::Stream;
        target_ = path;
        return Status::Ok();
    }
    target_ = path;
    if (const int error = FollowLinks(target_); error != 0) {
        return Status::Error(ErrorText(error));
    }
    struct stat info { };
    if (::stat(target_.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return Status::Error(ErrorText(errno));
        }
        return Stage(nullptr, write);
    }
    if (S_ISDIR(info.st_mode)) {
        return Status::Error(ErrorText(EISDIR));
    }
    if (!IsWritable(target_, info)) {
        return Status::Error("the existing file is not writable");
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode)) {
        kind_ = Kind::Stream;
        return Status::Ok();
    }
    if (!S_ISREG(info.st_mode)) {
        return Status::Error("it is neither a regular file nor a device");
    }
    return Stage(&info, write);
}

Status PreparedOutput::Stage(const struct stat* existing, const Writer& write)
{
    const std::string folder = FolderOf(target_);
    if (::access(folder.c_str(), F_OK) != 0) {
        return Status::Error(ErrorText(errno));
    }
    // Held for the whole life of a named temporary file; an unnamed one
    // vanishes with the process by itself.
    HoldSignals();
    holdsSignals_ = true;
    bool named = false;
    file_ = CreateTemporary(folder, temporaryName_, named);
    const int created = file_ >= 0 ? 0 : errno;
    if (!named) {
        temporaryName_.clear();
        holdsSignals_ = false;
        ReleaseSignals();
    }
    if (file_ < 0) {
        Discard();
        return Status::Error(ErrorText(created));
    }
    kind_ = Kind::File;
    replacesExisting_ = existing != nullptr;
    std::string failure;
    int error = WriteThrough(file_, write, failure);
    inPlace_ = existing != nullptr && existing->st_nlink > 1;
    if (error == 0 && existing != nullptr) {
        // Owner first: a change of owner clears the set-user-ID bits.
        if (::fchown(file_, existing->st_uid, existing->st_gid) != 0) {
            if (errno == EPERM) {
                // A new file cannot carry the old owner or group here.
                inPlace_ = true;
            } else {
                error = errno;
            }
        }
        if (error == 0 && !inPlace_ && ::fchmod(file_, existing->st_mode & 07777) != 0) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(file_) != 0) {
        error = errno;
    }
    if (error != 0) {
        Discard();
        return Failed(error, failure);
    }
    return Status::Ok();
}

Status PreparedOutput::Commit()
{
    switch (kind_) {
    case Kind::File:
        return CommitFile();
    case Kind::Stream:
        return CommitStream();
    case Kind::None:
        break;
    }
    return Status::Error("the output was not prepared");
}

Status PreparedOutput::CommitFile()
{
    // Used up whatever happens: the temporary file goes, the holds end.
    struct UsedUp {
        PreparedOutput& output;
        ~UsedUp() { output.Discard(); }
    } usedUp{*this};
    if (inPlace_) {
        if (const int error = CopyInPlace(file_, target_); error != 0) {
            return Status::Error(ErrorText(error) + " (the file was being written in place to keep its hard links, owner and group; it may be incomplete)");
        }
        return Status::Ok();
    }
    const SignalsHeld held;
    if (temporaryName_.empty()) {
        // A new name needs no temporary name at all.
        if (!replacesExisting_) {
            const int error = NameUnnamed(file_, target_);
            if (error == 0) {
                return Status::Ok();
            }
            if (error != EEXIST) {
                return Status::Error(ErrorText(error));
            }
        }
        const std::string folder = FolderOf(target_);
        for (int attempt = 0;; ++attempt) {
            const std::string name = TemporaryName(folder);
            const int error = NameUnnamed(file_, name);
            if (error == 0) {
                temporaryName_ = name;
                break;
            }
            if (error != EEXIST || attempt == 100) {
                return Status::Error(ErrorText(error));
            }
        }
    }
    const int closed = ::close(file_) == 0 ? 0 : errno;
    file_ = -1;
    if (closed != 0) {
        return Status::Error(ErrorText(closed));
    }
    if (::rename(temporaryName_.c_str(), target_.c_str()) != 0) {
        return Status::Error(ErrorText(errno));
    }
    temporaryName_.clear();
    return Status::Ok();
}

Status PreparedOutput::CommitStream()
{
    struct UsedUp {
        PreparedOutput& output;
        ~UsedUp() { output.Discard(); }
    } usedUp{*this};
    const std::string_view bytes = bytes_;
    const Writer write = write_ ? write_ : Writer([bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
    if (target_ == kStandardOutputName) {
        return WriteStraightThrough(STDOUT_FILENO, write);
    }
    Descriptor device(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!device.IsOpen()) {
        return Status::Error(ErrorText(errno));
    }
    Status status = WriteStraightThrough(device.Get(), write);
    if (const int closed = device.Close(); closed != 0 && status.IsOk()) {
        return Status::Error(ErrorText(closed));
    }
    return status;
}

Status PrepareOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write, PreparedOutput& prepared)
{
    Status status = prepared.Prepare(path, write);
    if (status && prepared.IsStream()) {
        prepared.write_ = write;
    }
    return status;
}

Status PrepareOutputFile(const std::string& path, std::string_view bytes, PreparedOutput& prepared)
{
    Status status = prepared.Prepare(path, [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
    if (status && prepared.IsStream()) {
        prepared.bytes_ = std::string(bytes);
    }
    return status;
}

Status WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    PreparedOutput prepared;
    if (Status status = PrepareOutputFile(path, write, prepared); !status) {
        return status;
    }
    return prepared.Commit();
}

Status WriteOutputFile(const std::string& path, std::string_view bytes)
{
    PreparedOutput prepared;
    if (Status status = PrepareOutputFile(path, bytes, prepared); !status) {
        return status;
    }
    return prepared.Commit();
}

} // namespace varnok

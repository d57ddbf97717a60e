#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

#include <sys/types.h>

namespace varnok {

// The POSIX mechanics under the output writer: descriptors, unnamed
// temporary files, links, renames and the signal hold. Functions that can
// fail return 0 or the errno value, so that the caller words the message.

// Holds a file descriptor and closes it on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    {
    }
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The error of close itself matters: some file systems report a full
    // disk only there.
    int Close();

private:
    int fd_;
};

// The descriptor of standard output, which nobody owns.
int StandardOutputDescriptor();

// Opens an existing file for writing without truncating it and without
// making a terminal the controlling one; 0 or errno.
int OpenForWriting(const std::string& path, Descriptor& file);

// Writes all of data, through interrupted and partial writes.
int WriteAll(int fd, const char* data, std::size_t size);

// A stream buffer straight onto a descriptor that keeps the first error.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    int Error() const { return error_; }
    // For a writer that writes onto the descriptor itself, once this buffer
    // is flushed, and then says how that went (an errno value).
    int Descriptor() const { return fd_; }
    void NoteError(int error)
    {
        if (error_ == 0) {
            error_ = error;
        }
    }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    bool Flush();

    int fd_;
    int error_ = 0;
    std::array<char, kBufferSize> buffer_{};
};

// 0 or errno (ENOENT) for whether path names something.
int CheckPathExists(const std::string& path);

// Whether the system lets this process write path (for root, nearly always).
bool SystemAllowsWriting(const std::string& path);

// The folder part of path: "." for a bare name, "/" for the root.
std::string FolderOfPath(const std::string& path);

// Follows symbolic links of the last part of path to the file they end at
// (which need not exist); ELOOP for a cycle.
int FollowSymbolicLinks(std::string& path);

// A fresh hidden name in folder; a short one, since path plus a suffix could
// exceed the longest name the system allows.
std::string TemporaryFileName(const std::string& folder);

// A file in folder without a name (O_TMPFILE), or a named one when the file
// system has none; name is empty for an unnamed file.
int CreateTemporaryFile(const std::string& folder, Descriptor& file, std::string& name);

// Gives the unnamed open file the name target, which must not exist
// (EEXIST when it does).
int LinkUnnamedFile(const Descriptor& file, const std::string& target);

// Replaces to by from atomically.
int RenameFile(const std::string& from, const std::string& to);

// Removes a name; a failure leaves nothing the caller could do.
void RemoveFile(const std::string& name);

// Owner first when both change: a change of owner clears the set-user-ID
// bits.
int SetOwner(const Descriptor& file, uid_t owner, gid_t group);
int SetMode(const Descriptor& file, mode_t mode);
int SyncFile(const Descriptor& file);

// Makes the folder's entries durable: a name just linked or renamed into it
// survives a power cut only once the folder itself is synced. 0 also where
// that cannot be asked for: a folder this process may write into but not
// open for reading, a file system without a sync for folders.
int SyncFolder(const std::string& folder);

// Copies all of source over the existing file target in place, so that its
// other hard links see the new contents. Space is reserved first, so a full
// disk is found before the old contents are touched; the copy itself runs
// with the termination signals held.
int CopyFileInPlace(const Descriptor& source, const std::string& target);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait on this thread between a hold and
// its release; a signal that came meanwhile acts after. Holds are counted,
// so that they may end in any order, and the last release unblocks only what
// the first hold blocked.
void HoldTerminationSignals();
void ReleaseTerminationSignals();

// A hold for the life of a scope.
class TerminationSignalHold {
public:
    TerminationSignalHold() { HoldTerminationSignals(); }
    TerminationSignalHold(const TerminationSignalHold&) = delete;
    TerminationSignalHold& operator=(const TerminationSignalHold&) = delete;
    ~TerminationSignalHold() { ReleaseTerminationSignals(); }
};

} // namespace varnok

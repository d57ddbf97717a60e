/*
 * Writes outputs so that an existing file normally stays whole until its replacement is complete.
 * Preparing composes the bytes into a temporary file in the target's folder and syncs it;
 * committing gives that file the target's name, then syncs the folder. Standard output, devices
 * and pipes cannot be replaced like this, so their writer or bytes are kept and run at the commit.
 * A file with several hard links, or an owner that cannot be carried over, is overwritten in
 * place. A PreparedOutput owns its temporary file and signal hold until Discard gives them up.
 */
#include "files/output_file.h"

#include "platform/posix_file.h"

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace varnok {

namespace {

// What a failed write says when the system gives no reason.
constexpr const char* kWriteFailedText = "the file could not be written";
// Fresh temporary names tried before giving up on a crowded folder.
constexpr int kNameAttempts = 100;

std::string ErrorText(int errorNumber)
{
    return SystemErrorText(errorNumber, kWriteFailedText);
}

// True when the caller may write the existing file: the system allows it and
// someone has a write permission bit (root is otherwise allowed everything).
bool IsWritable(const std::string& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && SystemAllowsWriting(path);
}

using Writer = std::function<void(std::ostream&)>;

// Runs write onto fd; 0, errno, or -1 for a failure without one.
int WriteThrough(int fd, const Writer& write, std::string& failure)
{
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    try {
        write(out);
        // Sends out what is still buffered, so that a failure of these last bytes shows in the
        // checks below.
        out.flush();
    } catch (const std::bad_alloc&) {
        failure = "not enough memory to compose the output";
        return -1;
    } catch (const std::exception& error) {
        failure = error.what();
        return -1;
    }
    // The system's reason goes first. A stream that failed without one, for instance because the
    // writer set its fail state, gives -1.
    if (buffer.Error() != 0) {
        return buffer.Error();
    }
    return out.fail() ? -1 : 0;
}

Status Failed(int errorNumber, const std::string& failure)
{
    // A value above 0 is an errno and gets the system's wording; -1 gets the text of the writer's
    // exception, or the general text when there is none.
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
    HoldTerminationSignals();
}

OutputSignalHold::~OutputSignalHold()
{
    ReleaseTerminationSignals();
}

PreparedOutput::PreparedOutput(PreparedOutput&& other) noexcept
{
    *this = std::move(other);
}

PreparedOutput& PreparedOutput::operator=(PreparedOutput&& other) noexcept
{
    if (this != &other) {
        // What this object had prepared is given up first, or its own temporary file would be left
        // behind once the name is overwritten.
        Discard();
        kind_ = std::exchange(other.kind_, Kind::None);
        target_ = std::move(other.target_);
        file_ = std::move(other.file_);
        temporaryName_ = std::move(other.temporaryName_);
        // Exchanged, not copied: with the flag left set in both objects, one hold would be
        // released twice.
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
    // The temporary file goes before the signals are released, since a signal let through at that
    // point may end the process and leave the file in the folder. Calling this on an object that
    // holds nothing does no harm, so the destructor and Prepare can do it without asking.
    file_.Close();
    if (!temporaryName_.empty()) {
        RemoveFile(temporaryName_);
        temporaryName_.clear();
    }
    if (holdsSignals_) {
        holdsSignals_ = false;
        ReleaseTerminationSignals();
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
    // Links are followed here so that the later rename replaces the file a link leads to, and not
    // the link itself. target_ is the resolved path from now on.
    if (const int error = FollowSymbolicLinks(target_); error != 0) {
        return Status::Error(ErrorText(error));
    }
    struct stat info { };
    if (::stat(target_.c_str(), &info) != 0) {
        // A missing file is the one failure that is no error: it means a new file is to be made.
        // Others, such as a folder that may not be searched, are reported.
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
        // Nothing is opened or written yet. write is not stored here either; PrepareOutputFile
        // does that once it sees a stream.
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
    const std::string folder = FolderOfPath(target_);
    if (const int missing = CheckPathExists(folder); missing != 0) {
        return Status::Error(ErrorText(missing));
    }
    // Held for the whole life of a named temporary file; an unnamed one
    // vanishes with the process by itself.
    HoldTerminationSignals();
    holdsSignals_ = true;
    const int created = CreateTemporaryFile(folder, file_, temporaryName_);
    // Ends the hold at once when there is no name to clean up, either because the creation failed
    // or because the file is unnamed.
    if (created != 0 || temporaryName_.empty()) {
        temporaryName_.clear();
        holdsSignals_ = false;
        ReleaseTerminationSignals();
    }
    if (created != 0) {
        Discard();
        return Status::Error(ErrorText(created));
    }
    kind_ = Kind::File;
    replacesExisting_ = existing != nullptr;
    std::string failure;
    int error = WriteThrough(file_.Get(), write, failure);
    // A rename would give the new contents to one name and leave the other hard links on the old
    // file, so a link count above 1 asks for a copy into the existing file.
    inPlace_ = existing != nullptr && existing->st_nlink > 1;
    if (error == 0 && existing != nullptr) {
        // Owner first: a change of owner clears the set-user-ID bits.
        error = SetOwner(file_, existing->st_uid, existing->st_gid);
        // This can be taken for a refused change of owner because the branch is entered with error
        // at 0; a failed write does not get here.
        if (error == EPERM) {
            // A new file cannot carry the old owner or group here.
            inPlace_ = true;
            error = 0;
        }
        // For a copy in place the mode is left alone, as the existing file keeps its own. The mask
        // passes the permission bits along with the set-ID and sticky bits.
        if (error == 0 && !inPlace_) {
            error = SetMode(file_, existing->st_mode & 07777);
        }
    }
    if (error == 0) {
        // The bytes on the disk before the name can be: with a new name as
        // with a replaced file (see WriteOutputFile). fsync, not fdatasync,
        // for the mode, owner and group just set; on a new file both flush
        // the same journal commit, the size and the blocks being new.
        error = SyncFile(file_);
    }
    if (error != 0) {
        Discard();
        return Failed(error, failure);
    }
    return Status::Ok();
}

Status PreparedOutput::Commit()
{
    std::string folder;
    if (Status placed = Place(folder); !placed) {
        return placed;
    }
    // folder stays empty after a stream or a copy in place, where no folder entry has changed and
    // there is nothing to sync.
    return folder.empty() ? Status::Ok() : SyncOutputFolder(folder);
}

Status PreparedOutput::Place(std::string& folder)
{
    folder.clear();
    switch (kind_) {
    case Kind::File:
        return CommitFile(folder);
    case Kind::Stream:
        return CommitStream();
    case Kind::None:
        break;
    }
    return Status::Error("the output was not prepared");
}

Status PreparedOutput::CommitFile(std::string& placedIn)
{
    // Used up whatever happens: the temporary file goes, the holds end.
    struct UsedUp {
        PreparedOutput& output;
        ~UsedUp() { output.Discard(); }
    } usedUp{*this};
    if (inPlace_) {
        // The target's old contents are lost as soon as the copy begins, so a failure here, unlike
        // one before the rename below, can leave a partial file.
        if (const int error = CopyFileInPlace(file_, target_); error != 0) {
            return Status::Error(ErrorText(error) + " (the file was being written in place to keep its hard links, owner and group; it may be incomplete)");
        }
        return Status::Ok();
    }
    // Stage let go of its hold for an unnamed file, yet the loop below may give that file a
    // temporary name. This hold covers the steps from there to the rename.
    const TerminationSignalHold held;
    if (temporaryName_.empty()) {
        // A new name needs no temporary name at all.
        if (!replacesExisting_) {
            // A link cannot replace an existing name. EEXIST therefore means that a file has
            // appeared at the target since Prepare, and the way through a temporary name and a
            // rename is taken instead.
            const int error = LinkUnnamedFile(file_, target_);
            if (error == 0) {
                placedIn = FolderOfPath(target_);
                return Status::Ok();
            }
            if (error != EEXIST) {
                return Status::Error(ErrorText(error));
            }
        }
        const std::string folder = FolderOfPath(target_);
        for (int attempt = 0;; ++attempt) {
            const std::string name = TemporaryFileName(folder);
            const int error = LinkUnnamedFile(file_, name);
            if (error == 0) {
                temporaryName_ = name;
                break;
            }
            // A name already taken is worth another try with a fresh one; other errors would come
            // back with each name.
            if (error != EEXIST || attempt == kNameAttempts) {
                return Status::Error(ErrorText(error));
            }
        }
    }
    // Closed ahead of the rename because a close can still report a failed write, and at this
    // point the old file is untouched.
    if (const int closed = file_.Close(); closed != 0) {
        return Status::Error(ErrorText(closed));
    }
    if (const int error = RenameFile(temporaryName_, target_); error != 0) {
        return Status::Error(ErrorText(error));
    }
    // The name no longer exists after the rename. Cleared, it keeps Discard from removing a file
    // that someone else may since have made under it.
    temporaryName_.clear();
    placedIn = FolderOfPath(target_);
    return Status::Ok();
}

Status SyncOutputFolder(const std::string& folder)
{
    // The rename is an entry in the folder, so it needs a sync of its own besides the file's. A
    // failure is reported even though the new file can already be seen.
    if (const int error = SyncFolder(folder); error != 0) {
        return Status::Error(ErrorText(error) + " (what was written into it is in place, but may not survive a power cut)");
    }
    return Status::Ok();
}

Status PreparedOutput::CommitStream()
{
    struct UsedUp {
        PreparedOutput& output;
        ~UsedUp() { output.Discard(); }
    } usedUp{*this};
    // The view points into bytes_, which stays filled until usedUp discards it on return, after
    // the writing is over. A kept writer takes precedence over the bytes.
    const std::string_view bytes = bytes_;
    const Writer write = write_ ? write_ : Writer([bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
    if (target_ == kStandardOutputName) {
        return WriteStraightThrough(StandardOutputDescriptor(), write);
    }
    Descriptor device;
    if (const int error = OpenForWriting(target_, device); error != 0) {
        return Status::Error(ErrorText(error));
    }
    Status status = WriteStraightThrough(device.Get(), write);
    // The device is closed in either case, but a failed close is reported just when the writing
    // went well, so that it does not hide the first error.
    if (const int closed = device.Close(); closed != 0 && status.IsOk()) {
        return Status::Error(ErrorText(closed));
    }
    return status;
}

Status PrepareOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write, PreparedOutput& prepared)
{
    Status status = prepared.Prepare(path, write);
    if (status && prepared.IsStream()) {
        // Stored after Prepare, which begins with Discard and would clear it. For a stream the
        // writer runs at the commit, so what it refers to must live until then; for a file it has
        // already run.
        prepared.write_ = write;
    }
    return status;
}

Status PrepareOutputFile(const std::string& path, std::string_view bytes, PreparedOutput& prepared)
{
    Status status = prepared.Prepare(path, [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
    if (status && prepared.IsStream()) {
        // A stream needs its own copy, since the caller's bytes may be gone by the commit. A
        // regular file has them on the disk by now.
        prepared.bytes_ = std::string(bytes);
    }
    return status;
}

Status WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    PreparedOutput prepared;
    // On a failed preparation the target has not been touched, and the destructor of prepared
    // clears up whatever was begun.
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

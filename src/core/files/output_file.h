#pragma once

#include "platform/posix_file.h"
#include "platform/status.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <sys/stat.h>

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
// - SIGINT and SIGTERM during the write leave no temporary file;
// - it survives a power cut: the temporary file's bytes are synced to the
//   disk before the rename and the folder after it, so that a power cut
//   leaves the old file or the whole new one, and the new one once the
//   write has succeeded. The first sync is kept for a new name too, where
//   there is no old file to lose: without it a file system that allocates
//   late (ext4) can make the name durable before the bytes, and a power cut
//   would leave an empty or partial file under it.
// The temporary file has no name until the output is complete where the
// system allows it (O_TMPFILE), so a process killed while writing leaves
// nothing behind. On failure the old file stays as it was and the message
// says why ("No space left on device"); the caller names the file.
Status WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// The same for output that is already in memory (an encoded picture).
Status WriteOutputFile(const std::string& path, std::string_view bytes);

// An output written completely ahead of time and put in place later, so
// that several outputs can appear together (WriteOutputFile is a prepare
// and a commit at once, and the same rules hold). Until Commit the target
// is untouched; a prepared output destroyed uncommitted leaves nothing
// behind. A regular file or a new name waits as a complete temporary file in
// the target's folder, unnamed where the system allows it, so that a process
// killed meanwhile leaves nothing; while a named one exists, SIGINT, SIGTERM,
// SIGHUP and SIGQUIT wait on the preparing thread. A device, a FIFO and "-"
// cannot be written ahead: their output is written straight through at
// Commit. Prepare, commit and destroy on one thread.
class PreparedOutput {
public:
    PreparedOutput() = default;
    PreparedOutput(PreparedOutput&& other) noexcept;
    PreparedOutput& operator=(PreparedOutput&& other) noexcept;
    PreparedOutput(const PreparedOutput&) = delete;
    PreparedOutput& operator=(const PreparedOutput&) = delete;
    ~PreparedOutput();

    // A device, a FIFO or "-": nothing is written before Commit.
    bool IsStream() const { return kind_ == Kind::Stream; }
    // Whether something waits to be committed.
    bool IsPending() const { return kind_ != Kind::None; }

    // Puts the output in place: a rename (microseconds), for a file with
    // other hard links a copy in place, for a stream the whole write; then
    // syncs the folder of a renamed or linked file (a fraction of a
    // millisecond on a local disk). Once only; on failure the target stays
    // as it was, except for a stream or a copy in place cut short and a
    // folder that could not be synced, which the message says.
    [[nodiscard]] Status Commit();

    // Commit without the folder's sync, for outputs put in place one after
    // the other and then synced once per folder (SyncOutputFolder): folder
    // is the one to sync, empty when there is none to (a stream, a copy in
    // place, a failure).
    [[nodiscard]] Status Place(std::string& folder);

private:
    friend Status PrepareOutputFile(const std::string&, const std::function<void(std::ostream&)>&, PreparedOutput&);
    friend Status PrepareOutputFile(const std::string&, std::string_view, PreparedOutput&);

    enum class Kind { None, File, Stream };

    // Checks path and resolves it to the file written: for a stream, keeps
    // the target, and the caller keeps what is written; for a file, stages
    // write's output.
    Status Prepare(const std::string& path, const std::function<void(std::ostream&)>& write);
    Status Stage(const struct stat* existing, const std::function<void(std::ostream&)>& write);
    void Discard();
    // placedIn: the folder the file was renamed or linked into.
    Status CommitFile(std::string& placedIn);
    Status CommitStream();

    Kind kind_ = Kind::None;
    // The file written: links followed; "-" for standard output.
    std::string target_;
    Descriptor file_;
    std::string temporaryName_;
    bool holdsSignals_ = false;
    bool replacesExisting_ = false;
    bool inPlace_ = false;
    // A stream's output, written at Commit.
    std::function<void(std::ostream&)> write_;
    std::string bytes_;
};

// Writes all of the output for path ahead of time by the rules above; on
// failure nothing was written and the message says why (the caller names the
// file). For a stream only the checks are made here and write is kept, so
// what it refers to must live until Commit.
[[nodiscard]] Status PrepareOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write, PreparedOutput& prepared);

// The same for bytes already in memory; a stream keeps a copy of them.
[[nodiscard]] Status PrepareOutputFile(const std::string& path, std::string_view bytes, PreparedOutput& prepared);

// Makes the names that Place put in folder durable. On failure the files
// are in place, and the message says they may not survive a power cut.
[[nodiscard]] Status SyncOutputFolder(const std::string& folder);

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT on this thread while it lives,
// for putting several prepared outputs in place with no signal in between:
// one that comes meanwhile waits and acts after. Holds nest.
class OutputSignalHold {
public:
    OutputSignalHold();
    OutputSignalHold(const OutputSignalHold&) = delete;
    OutputSignalHold& operator=(const OutputSignalHold&) = delete;
    ~OutputSignalHold();
};

// The system's short text for an errno value, or fallback when there is none.
std::string SystemErrorText(int errorNumber, const std::string& fallback);

} // namespace varnok

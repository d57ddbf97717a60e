/*
 * Gathers prepared outputs in one list and puts them in place in two passes over it. The Add
 * overloads and Stage prepare an output and append it only if that succeeded, so a refused output
 * never enters the list. CommitFiles and CommitStreams share Commit, which picks out the entries
 * of its kind. CommitFiles has to come first and succeed, because the message of a failed stream
 * says that the files were written.
 */
#include "render/output_set.h"

#include <algorithm>
#include <utility>

namespace varnok {

Status OutputSet::Add(const std::string& what, const std::string& path, const std::function<void(std::ostream&)>& write)
{
    PreparedOutput output;
    const Status prepared = PrepareOutputFile(path, write, output);
    return Added(what, path, prepared, output);
}

Status OutputSet::Add(const std::string& what, const std::string& path, std::string_view bytes)
{
    PreparedOutput output;
    const Status prepared = PrepareOutputFile(path, bytes, output);
    return Added(what, path, prepared, output);
}

Status OutputSet::Stage(const std::string& what, const std::string& path, std::string_view bytes)
{
    PreparedOutput output;
    if (Status prepared = PrepareOutputFile(path, bytes, output); !prepared) {
        return prepared;
    }
    entries_.push_back(Entry{what, path, std::move(output)});
    return Status::Ok();
}

Status OutputSet::Added(const std::string& what, const std::string& path, Status prepared, PreparedOutput& output)
{
    if (!prepared) {
        return Status::Error("Could not write the " + what + " " + path + ": " + prepared.Message() + ". Nothing was written.");
    }
    entries_.push_back(Entry{what, path, std::move(output)});
    return Status::Ok();
}

Status OutputSet::CommitFiles()
{
    std::vector<std::string> folders;
    {
        // The inner block ends the hold's lifetime before the folders are synced, so it covers the
        // renames alone.
        const OutputSignalHold hold;
        if (Status placed = Commit(false, &folders); !placed) {
            return placed;
        }
    }
    // Once per folder, after the last rename: a signal meanwhile finds every
    // file in place already.
    for (const std::string& folder : folders) {
        // The files already have their new names here, so an error from this loop does not mean
        // that old files are still in place.
        if (const Status synced = SyncOutputFolder(folder); !synced) {
            return Status::Error("Could not sync the folder " + folder + ": " + synced.Message() + ".");
        }
    }
    return Status::Ok();
}

Status OutputSet::CommitStreams()
{
    return Commit(true, nullptr);
}

Status OutputSet::Commit(bool streams, std::vector<std::string>* folders)
{
    std::string done;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // Entries stay in the list after a successful pass. With a file and "-" added, CommitFiles
        // passes over "-" and CommitStreams over the file.
        if (!entry.Prepared.IsPending() || entry.Prepared.IsStream() != streams) {
            continue;
        }
        std::string folder;
        if (const Status committed = entry.Prepared.Place(folder); !committed) {
            // The text is put together before entries_ is cleared, since the clearing destroys the
            // entry it reads from. If a.txt is placed and b.txt fails, it ends with "Written
            // before it: a.txt; the others were not written."
            std::string message = "Could not write the " + entry.What + " " + entry.Path + ": " + committed.Message() + ".";
            if (streams) {
                message += " The files were written; what follows it was not.";
            } else {
                message += done.empty() ? " Nothing was written." : " Written before it: " + done + "; the others were not written.";
            }
            // What is not yet in place stays as it was.
            entries_.clear();
            return Status::Error(message);
        }
        done += (done.empty() ? "" : ", ") + entry.Path;
        // Two files in one folder record it once, so it is synced once.
        if (folders != nullptr && !folder.empty() && std::find(folders->begin(), folders->end(), folder) == folders->end()) {
            folders->push_back(folder);
        }
    }
    return Status::Ok();
}

std::string OutputSet::StreamNames() const
{
    std::string names;
    for (const Entry& entry : entries_) {
        if (entry.Prepared.IsStream()) {
            names += (names.empty() ? "" : ", ") + (entry.Path == kStandardOutputName ? std::string("standard output") : entry.Path);
        }
    }
    return names;
}

} // namespace varnok

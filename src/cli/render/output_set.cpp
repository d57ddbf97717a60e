#include "render/output_set.h"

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
    const OutputSignalHold hold;
    return Commit(false);
}

Status OutputSet::CommitStreams()
{
    return Commit(true);
}

Status OutputSet::Commit(bool streams)
{
    std::string done;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (!entry.Prepared.IsPending() || entry.Prepared.IsStream() != streams) {
            continue;
        }
        if (const Status committed = entry.Prepared.Commit(); !committed) {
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

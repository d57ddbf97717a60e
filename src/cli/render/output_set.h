#pragma once

#include "files/output_file.h"
#include "platform/status.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// The outputs of one render, made to appear together: each is written in
// full to a temporary file beside its target as it is added, and only once
// all are there are they put in place, one rename after the other. Until
// then every old file stays as it was; a set destroyed uncommitted leaves no
// temporary file. A device, a FIFO or "-" cannot be written ahead: those are
// written after the files, by CommitStreams.
class OutputSet {
public:
    // what names the output in messages ("loss table"). Refused (a file
    // without write permission, a missing folder, a full disk) with a message
    // that names it and its file; nothing was written then.
    [[nodiscard]] Status Add(const std::string& what, const std::string& path, const std::function<void(std::ostream&)>& write);
    [[nodiscard]] Status Add(const std::string& what, const std::string& path, std::string_view bytes);
    // The same for a caller that names the file itself: the message is only
    // the reason ("No space left on device").
    [[nodiscard]] Status Stage(const std::string& what, const std::string& path, std::string_view bytes);

    // Puts the files in place in the order added, with SIGINT, SIGTERM,
    // SIGHUP and SIGQUIT held until the last one, so that a signal finds
    // either none or all of them new; then syncs each of their folders once,
    // for names that survive a power cut. Stops at a failure, which the
    // message says with what was already in place.
    [[nodiscard]] Status CommitFiles();
    // Writes the devices, FIFOs and "-", in the order added.
    [[nodiscard]] Status CommitStreams();

    // The streams' names, "standard output" for "-", separated by commas;
    // empty when there are none.
    std::string StreamNames() const;

private:
    struct Entry {
        std::string What;
        std::string Path;
        PreparedOutput Prepared;
    };

    Status Added(const std::string& what, const std::string& path, Status prepared, PreparedOutput& output);
    // The files or the streams; each folder a renamed file went into, once,
    // into folders when given.
    Status Commit(bool streams, std::vector<std::string>* folders);

    std::vector<Entry> entries_;
};

} // namespace varnok

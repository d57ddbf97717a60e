#pragma once

#include "platform/status.h"

#include <string>
#include <vector>

namespace varnok {

struct RenderOptions;

// A file the command line names, by the option that names it ("-o", "the
// settings file").
struct NamedFile {
    std::string Option;
    std::string Path;
    bool IsOutput = false;
};

// The inputs (the settings file, --env and the .bty beside it, --profile,
// --bathymetry), then the outputs in the order they are written, with the
// .bty that --write-env may write beside its file.
std::vector<NamedFile> RenderFiles(const RenderOptions& options);

// Refuses, before anything is read or written, two outputs that are one file
// and an output that is an input: one of them would be lost. Two names are
// one file when they reach the same device and inode through their links
// (also a hard link, and "-" for what standard output is), or, where nothing
// exists yet, the same absolute path with the links of its existing part
// followed. "-" may be given to one output only. Character and block devices
// (/dev/null) may be given to several: writing twice to them loses nothing
// that one write would keep.
Status CheckRenderFiles(const RenderOptions& options);

// Whether an output goes to standard output ("-"); the probes' readouts then
// go to standard error.
bool WritesToStandardOutput(const RenderOptions& options);

} // namespace varnok

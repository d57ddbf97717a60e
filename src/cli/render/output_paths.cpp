/*
 * Finds options of one render that would make it overwrite its own input or write two outputs to
 * one place. RenderFiles lists the named files, each gets an identity, and CheckRenderFiles
 * compares the identities in pairs, so different spellings, links and a redirected standard output
 * are caught as well. The check writes nothing; it has to come before outputs are opened to be of
 * use.
 */
#include "render/output_paths.h"

#include "files/bellhop_environment.h"
#include "files/output_file.h"
#include "render/render_options.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

// Symbolic links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;

// What a name reaches: an existing file by its device and inode, or the
// absolute path a new file would get.
struct FileIdentity {
    // Decides which other fields count: Device and Inode when true, Resolved when false.
    bool Exists = false;
    bool IsDevice = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Resolved;

    bool SameAs(const FileIdentity& other) const
    {
        // A file that exists and a path still to be created cannot be the same file.
        if (Exists != other.Exists) {
            return false;
        }
        return Exists ? Device == other.Device && Inode == other.Inode : Resolved == other.Resolved;
    }
};

FileIdentity IdentityOfStatus(const struct stat& info)
{
    FileIdentity identity;
    identity.Exists = true;
    identity.IsDevice = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
    identity.Device = info.st_dev;
    identity.Inode = info.st_ino;
    return identity;
}

// The path that the output writer would create for a name that does not
// exist: the links of its last part followed (a dangling link creates its
// target), then the links of the folders that exist.
std::string ResolvedNewPath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path resolved = fs::absolute(path, error);
    if (error) {
        return path;
    }
    // Each turn follows one link, taking a relative target from the link's own folder: /a/pic
    // linking to out.png becomes /a/out.png. The limit ends a loop of links.
    for (int i = 0; i < kMaxLinks && fs::is_symlink(fs::symlink_status(resolved, error)); ++i) {
        const fs::path target = fs::read_symlink(resolved, error);
        if (error) {
            break;
        }
        resolved = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    // Resolves the part of the path that exists and tidies the rest, so two spellings of one new
    // file give equal text.
    const fs::path canonical = fs::weakly_canonical(resolved, error);
    return (error ? resolved.lexically_normal() : canonical).string();
}

// Empty only when standard output cannot be queried, as when it is closed; such a file then
// matches nothing by identity. A path that stat cannot reach is treated as a new file.
std::optional<FileIdentity> IdentityOf(const NamedFile& file)
{
    struct stat info { };
    // The name stands for standard output only on an output; on an input it is looked up like any
    // other path.
    if (file.IsOutput && file.Path == kStandardOutputName) {
        // What standard output is open on, when that is a file or a pipe.
        if (::fstat(STDOUT_FILENO, &info) != 0) {
            return std::nullopt;
        }
        return IdentityOfStatus(info);
    }
    if (::stat(file.Path.c_str(), &info) == 0) {
        return IdentityOfStatus(info);
    }
    FileIdentity identity;
    identity.Resolved = ResolvedNewPath(file.Path);
    return identity;
}

std::string SameFileMessage(const NamedFile& first, const NamedFile& second)
{
    const auto shown = [](const NamedFile& file) { return file.Path == kStandardOutputName ? std::string("standard output") : file.Path; };
    // One spelling is shown once; two spellings are both shown, so the user can see which names
    // meet.
    if (first.Path == second.Path) {
        return first.Option + " and " + second.Option + " name the same file " + shown(first);
    }
    return first.Option + " " + shown(first) + " and " + second.Option + " " + shown(second) + " name the same file";
}

} // namespace

// Inputs come before outputs, and CheckRenderFiles relies on that order. It also decides which
// option a message names first.
std::vector<NamedFile> RenderFiles(const RenderOptions& options)
{
    std::vector<NamedFile> files;
    const auto add = [&files](const char* option, const std::string& path, bool output) {
        // An empty path means there is no such file in this run.
        if (!path.empty()) {
            files.push_back({option, path, output});
        }
    };
    add("the settings file", options.SettingsPath, false);
    add("--env", options.ScenePath, false);
    // A missing .bty is left out, so it cannot clash with an output.
    if (!options.ScenePath.empty() && std::filesystem::exists(BellhopBathymetryPath(options.ScenePath))) {
        add("the .bty beside --env", BellhopBathymetryPath(options.ScenePath), false);
    }
    add("--profile", options.ProfilePath, false);
    add("--bathymetry", options.BathymetryPath, false);
    add("-o", options.PicturePath, true);
    add("--tl", options.LossTablePath, true);
    add("--slice-csv", options.SliceTablePath, true);
    add("--figure", options.FigurePath, true);
    add("--slice-figure", options.SliceFigurePath, true);
    add("--write-env", options.EnvironmentPath, true);
    // Written only for a floor with points, which is not known yet.
    if (!options.EnvironmentPath.empty() && options.EnvironmentPath != kStandardOutputName) {
        add("the .bty beside --write-env", BellhopBathymetryPath(options.EnvironmentPath), true);
    }
    add("--write-settings", options.WriteSettingsPath, true);
    return files;
}

Status CheckRenderFiles(const RenderOptions& options)
{
    const std::vector<NamedFile> files = RenderFiles(options);
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(files.size());
    for (const NamedFile& file : files) {
        identities.push_back(IdentityOf(file));
    }
    // Takes each pair once, the earlier file first: for three files (0,1), (0,2), (1,2).
    for (std::size_t second = 0; second < files.size(); ++second) {
        for (std::size_t first = 0; first < second; ++first) {
            // Two inputs may share a file, since reading it twice harms nothing.
            if (!files[first].IsOutput && !files[second].IsOutput) {
                continue;
            }
            // Tested apart from the identities, which would let two outputs through when standard
            // output is a terminal or closed. The second file needs no IsOutput test: whatever
            // follows an output in the list is an output.
            const bool bothStandardOutput = files[first].IsOutput && files[first].Path == kStandardOutputName && files[second].Path == kStandardOutputName;
            if (bothStandardOutput) {
                return Status::Error(files[first].Option + " and " + files[second].Option + " both write to standard output (-), which only one output may");
            }
            const auto& one = identities[first];
            const auto& other = identities[second];
            // Devices are exempt, so two outputs may both go to /dev/null. With -o pic.png and
            // another output on "-" redirected to pic.png, both have the same device and inode and
            // are refused.
            if (one && other && !one->IsDevice && !other->IsDevice && one->SameAs(*other)) {
                return Status::Error(SameFileMessage(files[first], files[second]));
            }
        }
    }
    return Status::Ok();
}

// Uses the same list as the check, so a new output added to RenderFiles is covered here too.
bool WritesToStandardOutput(const RenderOptions& options)
{
    for (const NamedFile& file : RenderFiles(options)) {
        if (file.IsOutput && file.Path == kStandardOutputName) {
            return true;
        }
    }
    return false;
}

} // namespace varnok

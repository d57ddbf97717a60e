/*
 * Runs WriteOutputFile and PrepareOutputFile against real targets on disk and checks the returned
 * Status together with what the folder holds afterwards. Most tests walk a table of cases: a fresh
 * TempFolder is filled, the path to write comes from the case, SortedNames or Names lists the
 * folder, and contents, modes and inodes show whether the target was replaced, written in place or
 * left alone. Device, mount and owner cases need root and are passed over for other users. The
 * signal tests put the writing in a child process that dies, and the parent then looks at the
 * files it left.
 */
#include "files/output_file.h"

#include "core/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace varnok {
namespace {

namespace fs = std::filesystem;

// Gives the system's own text for an errno value, so the expected messages follow that wording
// instead of repeating it here.
std::string Reason(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

// Uses lstat, so a symbolic link is described itself and not what it points to. A failed call is
// recorded as a test failure but does not stop the test; the caller then gets the zeroed struct.
struct stat StatOf(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Walks the tree depth first and appends names relative to root. With a folder inner holding
// target.txt and a link first, the names are "inner/", "inner/target.txt" and "first ->". A
// directory iterator promises no order, so the caller has to sort before comparing.
void AddNames(const fs::path& root, const fs::path& folder, std::vector<std::string>& names)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The status of the entry itself is taken, not that of a link's target. A link to a folder
        // is therefore listed and not entered, and links that form a circle cannot make the
        // recursion endless.
        const fs::file_type kind = entry.symlink_status().type();
        const std::string name = entry.path().lexically_relative(root).string();
        if (kind == fs::file_type::directory) {
            names.push_back(name + "/");
            AddNames(root, entry.path(), names);
        } else {
            names.push_back(kind == fs::file_type::symlink ? name + " ->" : name);
        }
    }
}

// Everything in the folder, at every depth, each with its kind (links not
// followed), sorted: a folder replaced by a file, or a file left inside a
// folder, changes it.
std::vector<std::string> SortedNames(const TempFolder& folder)
{
    const fs::path root = folder.File("");
    std::vector<std::string> names;
    AddNames(root, root, names);
    std::sort(names.begin(), names.end());
    return names;
}

// A device node of our own with the numbers of a system device, so that no
// test ever writes to the system's /dev entries themselves.
bool MakeDeviceTwin(const std::string& path, unsigned major, unsigned minor)
{
    // The umask is taken off the 0666 given here, so tests that depend on a device's mode set it
    // with chmod afterwards.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// Whether a case's target (an empty path) could not be made, and the case is
// to be passed over: only root makes device nodes, so for anyone else the
// device cases are left out and the others still run.
bool TargetNotMade(const std::string& path)
{
    if (!path.empty()) {
        return false;
    }
    // Root is able to make these targets, so for root an empty path counts as a failure. Without
    // this a broken setup would pass as a case left out.
    if (::geteuid() == 0) {
        ADD_FAILURE() << "could not make the target";
    } else {
        std::cerr << "left out: device nodes need root\n";
    }
    return true;
}

// A 64 KiB file system mounted inside the test's folder, for a full disk.
class SmallDisk {
public:
    // The folder has to exist before it can be a mount point. A failed mount does not throw:
    // Mounted() then returns false, and the test must ask before writing, or it would fill the
    // ordinary file system underneath.
    explicit SmallDisk(const std::string& path)
        : path_(path)
    {
        fs::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // Copies are forbidden because a second object with the same path would unmount the disk while
    // the first still uses it.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // The detaching unmount succeeds even while a file on the disk is still open. The object must
    // be declared after the TempFolder it lies in, so that it is destroyed first and the folder is
    // no longer a mount point when its own turn comes.
    ~SmallDisk()
    {
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Lists one level without kinds, which is enough here because the disk holds plain files and
    // no folders.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

// Special paths: what each kind of target is after a successful write.
TEST(OutputFileSpecialPaths, EachKindOfTargetKeepsWhatItIs)
{
    // One kind of target. Both functions get the same fresh folder, make before the write and
    // check after it.
    struct Case {
        const char* what;
        // Makes the target; returns the path to write, or "" to skip.
        std::function<std::string(TempFolder&)> make;
        // Checks the folder afterwards.
        std::function<void(TempFolder&)> check;
    };
    // The carriage return and line feed would show any conversion of line ends. The check
    // functions hold this string by reference, so it has to outlive the table below.
    const std::string bytes = "new contents\r\n";
    // The last case has a name of 255 bytes, the longest that common Linux file systems take. A
    // temporary file named by adding a suffix to the target's name could not be created beside it.
    const Case cases[] = {
        {"new name", [](TempFolder& f) { return f.File("new.txt"); },
            [&](TempFolder& f) {
                EXPECT_EQ(ReadBytes(f.File("new.txt")), bytes);
                // The umask can be read only by setting it, so it is set to 0 and put back at
                // once. With a mask of 022 the new file must have 0666 & ~022, which is 0644.
                const mode_t mask = ::umask(0);
                ::umask(mask);
                EXPECT_EQ(StatOf(f.File("new.txt")).st_mode & 07777, 0666 & ~mask);
            }},
        {"regular file",
            [](TempFolder& f) {
                // The old contents are 46 bytes and the new ones 14, so a write that did not cut
                // the file short would leave 32 old bytes at the end.
                WriteBytes(f.File("old.txt"), "old contents that are longer than the new ones");
                ::chmod(f.File("old.txt").c_str(), 0640);
                return f.File("old.txt");
            },
            [&](TempFolder& f) {
                EXPECT_EQ(ReadBytes(f.File("old.txt")), bytes);
                // A mode of 0640 differs from the 0644 a new file gets under the common umask of
                // 022, so a replacement that forgot to copy the mode would show.
                EXPECT_EQ(StatOf(f.File("old.txt")).st_mode & 07777, 0640u);
            }},
        {"symbolic link to a file",
            [](TempFolder& f) {
                WriteBytes(f.File("target.txt"), "old");
                // The link's target is relative. Reading the link back afterwards shows that it
                // was neither replaced by a file nor pointed elsewhere.
                fs::create_symlink("target.txt", f.File("link.txt"));
                return f.File("link.txt");
            },
            [&](TempFolder& f) {
                EXPECT_TRUE(fs::is_symlink(f.File("link.txt")));
                EXPECT_EQ(fs::read_symlink(f.File("link.txt")), "target.txt");
                EXPECT_EQ(ReadBytes(f.File("target.txt")), bytes);
            }},
        {"chain of links into another folder",
            [](TempFolder& f) {
                fs::create_directories(f.File("inner"));
                WriteBytes(f.File("inner/target.txt"), "old");
                // This link is relative to inner, not to the folder the chain starts in. Resolving
                // "target.txt" against the starting folder would make a new file there and leave
                // inner/target.txt old.
                fs::create_symlink("target.txt", f.File("inner/second"));
                fs::create_symlink("inner/second", f.File("first"));
                return f.File("first");
            },
            [&](TempFolder& f) {
                EXPECT_TRUE(fs::is_symlink(f.File("first")));
                EXPECT_TRUE(fs::is_symlink(f.File("inner/second")));
                EXPECT_EQ(ReadBytes(f.File("inner/target.txt")), bytes);
            }},
        {"dangling link creates its target",
            [](TempFolder& f) {
                // The target does not exist yet. The write must create made.txt where the link
                // points, not put a regular file in the link's place.
                fs::create_symlink("made.txt", f.File("link.txt"));
                return f.File("link.txt");
            },
            [&](TempFolder& f) {
                EXPECT_TRUE(fs::is_symlink(f.File("link.txt")));
                EXPECT_EQ(ReadBytes(f.File("made.txt")), bytes);
            }},
        {"hard-linked file keeps its links",
            [](TempFolder& f) {
                WriteBytes(f.File("a.txt"), "old contents that are longer than the new ones");
                // Two names for one inode. Renaming a new file over a.txt would give that name a
                // new inode and leave the old bytes under b.txt, so this file has to be written in
                // place.
                fs::create_hard_link(f.File("a.txt"), f.File("b.txt"));
                return f.File("a.txt");
            },
            [&](TempFolder& f) {
                EXPECT_EQ(ReadBytes(f.File("a.txt")), bytes);
                EXPECT_EQ(ReadBytes(f.File("b.txt")), bytes);
                // Equal contents would not be enough, since two separate files could hold the same
                // bytes. The same inode and a link count of 2 show that the names still belong
                // together.
                EXPECT_EQ(StatOf(f.File("a.txt")).st_ino, StatOf(f.File("b.txt")).st_ino);
                EXPECT_EQ(StatOf(f.File("a.txt")).st_nlink, 2u);
            }},
        {"device like /dev/null", [](TempFolder& f) { return MakeDeviceTwin(f.File("null"), 1, 3) ? f.File("null") : std::string(); },
            [](TempFolder& f) { EXPECT_TRUE(S_ISCHR(StatOf(f.File("null")).st_mode)); }},
        {"link to a device",
            [](TempFolder& f) {
                // An empty string tells the loop below that the target could not be made.
                if (!MakeDeviceTwin(f.File("null"), 1, 3)) {
                    return std::string();
                }
                fs::create_symlink("null", f.File("link"));
                return f.File("link");
            },
            [](TempFolder& f) {
                // What was written to such a device cannot be read back, so the check is on its
                // kind: a replacement by rename would have made it a regular file.
                EXPECT_TRUE(S_ISCHR(StatOf(f.File("null")).st_mode));
                EXPECT_TRUE(fs::is_symlink(f.File("link")));
            }},
        {"name that is not UTF-8", [](TempFolder& f) { return f.File("caf\xe9.bmp"); },
            [&](TempFolder& f) {
                // The byte e9 followed by a dot is not valid UTF-8. The name has to reach the
                // system byte for byte, without a conversion that could fail or change it.
                EXPECT_EQ(ReadBytes(f.File("caf\xe9.bmp")), bytes);
                EXPECT_EQ(f.Names(), std::vector<std::string>{"caf\xe9.bmp"});
            }},
        {"name as long as the system allows", [](TempFolder& f) { return f.File(std::string(255, 'n')); },
            [&](TempFolder& f) { EXPECT_EQ(ReadBytes(f.File(std::string(255, 'n'))), bytes); }},
    };
    // A fresh folder for each case keeps one target's files out of the next one's listing. The
    // trace adds the case's name to a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = c.make(folder);
        if (TargetNotMade(path)) {
            continue;
        }
        // Taken after make, so that the files set up by the case belong to the expected listing.
        const std::vector<std::string> before = SortedNames(folder);
        // What exists already is written without a name being added.
        const bool existed = fs::exists(path);
        const Status status = WriteOutputFile(path, bytes);
        EXPECT_TRUE(status.IsOk()) << status.Message();
        c.check(folder);
        if (existed) {
            // The dangling link does not come here: fs::exists follows links, so it counts as
            // missing, and its write rightly adds the name made.txt.
            EXPECT_EQ(SortedNames(folder), before) << "a file was added or removed";
        }
    }
}

TEST(OutputFileSpecialPaths, FifoIsWrittenThroughAndStaysAFifo)
{
    TempFolder folder;
    const std::string path = folder.File("pipe");
    // This is an ASSERT because the open below would otherwise fail for want of a pipe and hide
    // the real cause.
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    // A reader that is there before the writer opens, and never blocks.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Status status = WriteOutputFile(path, std::string_view("through the pipe"));
    EXPECT_TRUE(status.IsOk()) << status.Message();
    char buffer[64] = {};
    // One thread can do both ends because the 16 bytes fit in the pipe's own buffer. The write
    // finishes before this read begins.
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read gives -1, which cast to an unsigned size would become an enormous length, so
    // anything not above zero is taken as no bytes.
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

TEST(OutputFileSpecialPaths, DashIsStandardOutput)
{
    TempFolder folder;
    const std::string captured = folder.File("stdout");
    // Text still waiting in the stdio buffer must go out before the descriptor is switched, or it
    // would land in the captured file and spoil the comparison.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, as dup2 below closes the original
    // number when it reuses it.
    const int saved = ::dup(STDOUT_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
    const Status status = WriteOutputFile("-", [](std::ostream& out) { out << "to standard output\n"; });
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The status is looked at only after standard output is back in place, so that a failure
    // message is printed there and not into the captured file.
    EXPECT_TRUE(status.IsOk()) << status.Message();
    EXPECT_EQ(ReadBytes(captured), "to standard output\n");
    // A dash must not be taken for the name of a file in the working directory.
    EXPECT_FALSE(fs::exists("-"));
}

// Protected files: refused with a reason, and everything stays as it was.
TEST(OutputFileProtected, RefusedTargetsStayAsTheyWere)
{
    // One refused write: the target, the exact message expected, and the writer to pass, which for
    // most cases is the harmless writeNew.
    struct Case {
        const char* what;
        std::function<std::string(TempFolder&)> make;
        std::string reason; // with {} for the path written
        std::function<void(std::ostream&)> write;
    };
    const auto writeNew = [](std::ostream& out) { out << "new\r\n"; };
    const Case cases[] = {
        {"file without write permission",
            [](TempFolder& f) {
                ::chmod(f.File("kept.txt").c_str(), 0444);
                // Root is not exempt from this case, although the system usually lets root write a
                // read-only file. The refusal therefore has to rest on the file's mode and not on
                // a failed open.
                return f.File("kept.txt");
            },
            "the existing file is not writable", writeNew},
        {"file without any permission",
            [](TempFolder& f) {
                ::chmod(f.File("kept.txt").c_str(), 0);
                return f.File("kept.txt");
            },
            "the existing file is not writable", writeNew},
        {"link to a file without write permission",
            [](TempFolder& f) {
                ::chmod(f.File("kept.txt").c_str(), 0444);
                // The mode that counts is that of the file the link leads to.
                fs::create_symlink("kept.txt", f.File("link"));
                return f.File("link");
            },
            "the existing file is not writable", writeNew},
        {"device without write permission",
            [](TempFolder& f) {
                if (!MakeDeviceTwin(f.File("null"), 1, 3)) {
                    return std::string();
                }
                ::chmod(f.File("null").c_str(), 0444);
                return f.File("null");
            },
            "the existing file is not writable", writeNew},
        {"folder in the way",
            [](TempFolder& f) {
                // The folder has something inside it, so the listing afterwards also shows that
                // its contents were left alone.
                fs::create_directories(f.File("folder/inner"));
                return f.File("folder");
            },
            Reason(EISDIR), writeNew},
        {"socket in the way",
            [](TempFolder& f) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const std::string path = f.File("socket");
                const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
                // The size check keeps room for the terminating zero in the fixed array of the
                // address; the zero itself comes from the empty initialiser above.
                if (socket < 0 || path.size() >= sizeof address.sun_path) {
                    return std::string();
                }
                path.copy(address.sun_path, path.size());
                const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
                ::close(socket);
                // Binding creates the socket's name in the folder, and closing the descriptor does
                // not remove it, so the target is still there when the write is tried.
                return bound ? path : std::string();
            },
            "it is neither a regular file nor a device", writeNew},
        {"missing folder", [](TempFolder& f) { return f.File("missing/out.txt"); }, Reason(ENOENT), writeNew},
        {"file in the way of a folder", [](TempFolder& f) { return f.File("kept.txt/out.txt"); }, Reason(ENOTDIR), writeNew},
        {"links in a circle",
            [](TempFolder& f) {
                // The links point at each other, a to b and b to a, so following them has no end
                // and the system gives up with ELOOP.
                fs::create_symlink("b", f.File("a"));
                fs::create_symlink("a", f.File("b"));
                return f.File("a");
            },
            Reason(ELOOP), writeNew},
        {"empty name", [](TempFolder&) { return std::string("\0", 1); }, "no file name was given", writeNew},
        {"stream fails while writing", [](TempFolder& f) { return f.File("kept.txt"); }, "the file could not be written",
            [](std::ostream& out) {
                // Some output goes through before the stream breaks, so a writer that had already
                // opened the target for writing would have damaged it.
                out << "new\r\n";
                out.setstate(std::ios::badbit);
            }},
        {"memory runs out while writing", [](TempFolder& f) { return f.File("kept.txt"); }, "not enough memory to compose the output",
            [](std::ostream& out) {
                out << "new\r\n";
                // The exception comes out of the caller's function and must end up as a Status,
                // not leave WriteOutputFile.
                throw std::bad_alloc();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Made before the case's own setup, because several cases change its mode, link to it or
        // use it as if it were a folder.
        WriteBytes(folder.File("kept.txt"), "old\r\n");
        std::string path = c.make(folder);
        if (TargetNotMade(path)) {
            continue;
        }
        // An empty path from make already means that the target is missing, so the case of an
        // empty name returns a single zero byte, which is turned into the empty path here.
        if (path == std::string("\0", 1)) {
            path.clear();
        }
        const std::vector<std::string> before = SortedNames(folder);
        // The inode is noted before the write. For the cases with another target, kept.txt is a
        // bystander that must stay untouched as well.
        const struct stat old = StatOf(folder.File("kept.txt"));
        const Status status = WriteOutputFile(path, c.write);
        EXPECT_FALSE(status.IsOk());
        std::string reason = c.reason;
        if (const std::size_t at = reason.find("{}"); at != std::string::npos) {
            reason.replace(at, 2, path);
        }
        EXPECT_EQ(status.Message(), reason);
        ::chmod(folder.File("kept.txt").c_str(), 0644);
        // The mode was opened up just above because a file left with mode 0 could not be read here
        // by an ordinary user.
        EXPECT_EQ(ReadBytes(folder.File("kept.txt")), "old\r\n");
        // A new inode would mean that the file had been replaced, even by one with the same bytes.
        EXPECT_EQ(StatOf(folder.File("kept.txt")).st_ino, old.st_ino);
        EXPECT_EQ(SortedNames(folder), before) << "a temporary file was left behind or the target replaced";
    }
}

TEST(OutputFileProtected, ReplacedFileKeepsModeOwnerAndGroup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another owner";
    }
    TempFolder folder;
    const std::string path = folder.File("owned.txt");
    WriteBytes(path, "old");
    // The order matters: chown can clear the set-group-ID bit of an executable file, so the mode
    // is set second. The ids are plain numbers and need no account on the system.
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02754), 0);
    const Status status = WriteOutputFile(path, std::string_view("new"));
    ASSERT_TRUE(status.IsOk()) << status.Message();
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
    // The writer faces the same order. If it gave its new file the mode first and the owner after,
    // this bit could be lost.
    EXPECT_EQ(info.st_mode & 07777, 02754u) << "the set-group-ID bit too";
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST(OutputFileProtected, FolderWithoutWritePermissionKeepsTheOldFile)
{
    TempFolder folder;
    fs::create_directories(folder.File("locked"));
    const std::string path = folder.File("locked/kept.txt");
    WriteBytes(path, "old\r\n");
    // Read and search permission remain, so the old file can be reached and is itself writable,
    // but no name can be added to the folder or replaced in it.
    fs::permissions(folder.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // The system is asked directly instead of testing for root, since what counts is whether the
    // permission holds for this process.
    if (::access(folder.File("locked").c_str(), W_OK) == 0) {
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    const Status status = WriteOutputFile(path, std::string_view("new\r\n"));
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(status.Message(), Reason(EACCES));
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    // Write permission is given back so that the folder's contents can be removed at the end.
    fs::permissions(folder.File("locked"), fs::perms::owner_all);
    // Counts the entries from the first to the end iterator. The one expected is kept.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("locked")), fs::directory_iterator()), 1) << "a temporary file was left behind";
}

// The folder is synced after the rename, for a name that survives a power
// cut; one that may be written into but not read cannot be opened for that,
// and the file is written all the same, as it always was.
TEST(OutputFileProtected, FolderWithoutReadPermissionStillGetsTheFile)
{
    TempFolder folder;
    fs::create_directories(folder.File("drop"));
    WriteBytes(folder.File("drop/replaced.txt"), "old");
    // Names can be added and opened, but the folder cannot be listed or opened for reading.
    fs::permissions(folder.File("drop"), fs::perms::owner_write | fs::perms::owner_exec);
    if (::access(folder.File("drop").c_str(), R_OK) == 0) {
        fs::permissions(folder.File("drop"), fs::perms::owner_all);
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    // One target exists and the other is new, so both the replacing and the creating of a name are
    // tried.
    for (const char* name : {"drop/replaced.txt", "drop/new.txt"}) {
        const Status status = WriteOutputFile(folder.File(name), std::string_view("new"));
        EXPECT_TRUE(status.IsOk()) << name << ": " << status.Message();
        EXPECT_EQ(ReadBytes(folder.File(name)), "new") << name;
    }
    // Has to come before the count below, which needs to read the folder. Two entries are right:
    // the replaced file and the new one.
    fs::permissions(folder.File("drop"), fs::perms::owner_all);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("drop")), fs::directory_iterator()), 2) << "a temporary file was left behind";
}

// Resources: a full disk is reported as such and changes nothing.
TEST(OutputFileResources, FullDiskSaysSoAndKeepsTheOldFile)
{
    TempFolder folder;
    // Declared after folder so that the unmount comes before the folder is taken away.
    SmallDisk disk(folder.File("disk"));
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    }
    WriteBytes(disk.File("plain.txt"), "old plain");
    WriteBytes(disk.File("linked.txt"), "old linked");
    // The second name makes linked.txt a file that must keep its inode, so its old contents are at
    // risk in a way that those of plain.txt are not.
    fs::create_hard_link(disk.File("linked.txt"), disk.File("second.txt"));
    // One MiB is sixteen times the size of the disk, so the write cannot fit whatever else is
    // stored there.
    const std::string huge(1024 * 1024, 'x');
    for (const char* name : {"plain.txt", "linked.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        const Status status = WriteOutputFile(disk.File(name), huge);
        EXPECT_FALSE(status.IsOk());
        EXPECT_EQ(status.Message(), "No space left on device");
        // The three old files are checked after every round because the rounds share one disk:
        // damage or a leftover from one would carry into the next.
        EXPECT_EQ(ReadBytes(disk.File("plain.txt")), "old plain");
        EXPECT_EQ(ReadBytes(disk.File("linked.txt")), "old linked");
        EXPECT_EQ(ReadBytes(disk.File("second.txt")), "old linked");
        // The name new.txt must be missing even after its own round, so a write that failed
        // halfway leaves no partial file.
        EXPECT_EQ(disk.Names(), (std::vector<std::string>{"linked.txt", "plain.txt", "second.txt"}));
    }
}

TEST(OutputFileResources, FullDeviceSaysSo)
{
    TempFolder folder;
    const std::string path = folder.File("full");
    if (!MakeDeviceTwin(path, 1, 7)) {
        GTEST_SKIP() << "device nodes need root";
    }
    // This device can be opened, and the error comes with the write itself, so the message shows
    // that a late failure is reported too.
    const Status status = WriteOutputFile(path, std::string_view("anything"));
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(status.Message(), "No space left on device");
    // After the failure the node must still be a device, neither removed nor replaced by a file.
    EXPECT_TRUE(S_ISCHR(StatOf(path).st_mode));
}

// Prepared outputs: nothing of the target changes until Commit, and a
// prepared output given up leaves nothing behind.
TEST(OutputFilePrepared, TargetChangesOnlyAtCommit)
{
    // Here written names the file to read back, which differs from the path when the output goes
    // through a link.
    struct Case {
        const char* what;
        std::function<std::string(TempFolder&)> make;
        const char* written; // the file whose contents the output becomes
    };
    const Case cases[] = {
        {"new name", [](TempFolder& f) { return f.File("new.txt"); }, "new.txt"},
        {"regular file", [](TempFolder& f) { return f.File("old.txt"); }, "old.txt"},
        {"symbolic link",
            [](TempFolder& f) {
                fs::create_symlink("old.txt", f.File("link"));
                return f.File("link");
            },
            "old.txt"},
        {"hard-linked file",
            [](TempFolder& f) {
                // The output is prepared for second.txt but read back through old.txt, so the case
                // passes only if both names still share one inode after the commit.
                fs::create_hard_link(f.File("old.txt"), f.File("second.txt"));
                return f.File("second.txt");
            },
            "old.txt"},
    };
    // Every case runs twice, once with Commit and once with the prepared output simply dropped.
    for (const bool commit : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (commit ? ", committed" : ", given up"));
            TempFolder folder;
            WriteBytes(folder.File("old.txt"), "old\r\n");
            const std::string path = c.make(folder);
            const std::vector<std::string> before = SortedNames(folder);
            {
                // The block ends the life of the prepared output before the final checks. In the
                // rounds without a commit its destructor is what gives the output up.
                PreparedOutput prepared;
                const Status status = PrepareOutputFile(
                    path, [](std::ostream& out) { out << "new\r\n"; }, prepared);
                ASSERT_TRUE(status.IsOk()) << status.Message();
                EXPECT_FALSE(prepared.IsStream());
                // The new contents have been composed by now, yet the target must still read as
                // before.
                EXPECT_EQ(ReadBytes(folder.File("old.txt")), "old\r\n");
                EXPECT_EQ(SortedNames(folder), before) << "the temporary file has no name";
                if (commit) {
                    const Status committed = prepared.Commit();
                    EXPECT_TRUE(committed.IsOk()) << committed.Message();
                    // Once committed there is nothing left for the destructor to undo, so the
                    // output must no longer count as pending.
                    EXPECT_FALSE(prepared.IsPending());
                }
            }
            if (commit) {
                EXPECT_EQ(ReadBytes(folder.File(c.written)), "new\r\n");
            } else {
                EXPECT_EQ(ReadBytes(folder.File("old.txt")), "old\r\n");
                EXPECT_EQ(SortedNames(folder), before);
            }
        }
    }
}

// A FIFO cannot be written ahead: its output goes through at Commit, from
// bytes the prepared output keeps.
TEST(OutputFilePrepared, StreamIsWrittenAtCommit)
{
    TempFolder folder;
    const std::string path = folder.File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    // The reader is opened first and without blocking, so that the open for writing at Commit
    // finds someone at the other end.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PreparedOutput prepared;
    {
        // This string is gone before Commit runs, so the prepared output must own a copy of the
        // bytes; a view of them would point to freed memory.
        const std::string bytes = "through the pipe";
        ASSERT_TRUE(PrepareOutputFile(path, bytes, prepared).IsOk());
    }
    EXPECT_TRUE(prepared.IsStream());
    char buffer[64] = {};
    // A read that does not block returns 0 when no writer has the pipe open, and -1 when one has
    // it open but has sent nothing. The 0 thus also shows that preparing did not keep the pipe
    // open.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "nothing is written before Commit";
    const Status committed = prepared.Commit();
    EXPECT_TRUE(committed.IsOk()) << committed.Message();
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

// Several prepared outputs: a signal before their commits leaves every old
// file and no temporary file; one during the commits, under a hold, acts
// only once all are in place.
TEST(OutputFileSignals, SignalFindsEitherNoneOrAllOfThePreparedOutputs)
{
    for (const bool duringCommits : {false, true}) {
        SCOPED_TRACE(duringCommits ? "during the commits" : "before the commits");
        TempFolder folder;
        WriteBytes(folder.File("first.txt"), "old\r\n");
        const std::string first = folder.File("first.txt");
        const std::string second = folder.File("second.txt");
        // The statement runs in a child process, so the signal ends that one and the test goes on.
        // Changes to files are seen by the parent, changes to the child's memory are not.
        EXPECT_EXIT(
            {
                std::signal(SIGTERM, SIG_DFL);
                PreparedOutput one;
                PreparedOutput two;
                (void)PrepareOutputFile(first, std::string_view("new\r\n"), one);
                (void)PrepareOutputFile(second, std::string_view("new\r\n"), two);
                if (!duringCommits) {
                    // With the default action set above, the child ends here. The block with the
                    // hold is reached only in the other round, where its signal must wait until
                    // both commits are done; if it were lost, the exit with 0 would fail the test.
                    std::raise(SIGTERM);
                }
                {
                    const OutputSignalHold hold;
                    std::raise(SIGTERM);
                    (void)one.Commit();
                    (void)two.Commit();
                }
                std::_Exit(0);
            },
            testing::KilledBySignal(SIGTERM), "");
        // Both files must be new although the signal was raised before the first commit.
        if (duringCommits) {
            EXPECT_EQ(ReadBytes(first), "new\r\n");
            EXPECT_EQ(ReadBytes(second), "new\r\n");
        } else {
            // The second file had been prepared but must not have appeared, not even empty.
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"first.txt"});
            EXPECT_EQ(ReadBytes(first), "old\r\n");
        }
    }
}

// A signal while the output is being written ends the program and leaves
// neither a temporary file nor a changed target.
TEST(OutputFileSignals, SignalDuringTheWriteLeavesNoTemporaryFile)
{
    // Both signals are tried, since a handler might be set for one and forgotten for the other.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        for (const char* name : {"existing.txt", "new.txt"}) {
            SCOPED_TRACE(name);
            TempFolder folder;
            WriteBytes(folder.File("existing.txt"), "old\r\n");
            const std::string path = folder.File(name);
            EXPECT_EXIT(
                {
                    std::signal(signal, SIG_DFL);
                    (void)WriteOutputFile(path, [signal](std::ostream& out) {
                        // The large block and the flush push bytes out of the stream's buffer, so
                        // that the signal comes when part of the output has been passed on.
                        out << std::string(200000, 'x');
                        out.flush();
                        std::raise(signal);
                        // Reached only if the signal did not end the child; the normal exit that
                        // follows would then fail the test.
                        out << "never";
                    });
                    std::_Exit(0);
                },
                testing::KilledBySignal(signal), "");
            // The same listing is right for both names: new.txt must not exist, and existing.txt
            // must be the old file.
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"existing.txt"});
            EXPECT_EQ(ReadBytes(folder.File("existing.txt")), "old\r\n");
        }
    }
}

} // namespace
} // namespace varnok

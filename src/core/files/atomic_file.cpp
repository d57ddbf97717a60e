#include "files/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace varnok {

namespace {

// Tells apart the temporary files of two programs saving to the same folder.
std::uint64_t ProcessTag()
{
    static const std::uint64_t tag = [] {
        std::uint64_t value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (const std::exception&) {
            // The clock alone is unique enough when no entropy source exists.
        }
        return value;
    }();
    return tag;
}

// A short name of its own in the target's folder: path plus a suffix could
// exceed the longest file name the system allows when path is long itself.
std::string TemporaryPathFor(const std::string& path)
{
    static std::atomic<std::uint32_t> counter{0};
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (;;) {
        const std::string name = ".varnok-" + std::to_string(ProcessTag() % 1000000007u) + "-" + std::to_string(counter++) + ".tmp";
        std::string candidate = (folder / name).string();
        std::error_code ignored;
        if (!std::filesystem::exists(candidate, ignored)) {
            return candidate;
        }
    }
}

// Removes the temporary file on every way out but a successful rename.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path)
        : path_(std::move(path))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    const std::string& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

} // namespace

std::string SystemErrorText(int errorNumber, const std::string& fallback)
{
    if (errorNumber == 0) {
        return fallback;
    }
    return std::generic_category().message(errorNumber);
}

bool WriteFileReplacing(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& error)
{
    namespace fs = std::filesystem;
    // Made before the stream so that the stream is closed before the file
    // is removed, which some systems require.
    TemporaryFile temporary(TemporaryPathFor(path));
    errno = 0;
    std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        error = SystemErrorText(errno, "the file could not be created");
        return false;
    }
    errno = 0;
    write(out);
    out.flush();
    out.close();
    if (out.fail()) {
        error = SystemErrorText(errno, "the file could not be written");
        return false;
    }

    std::error_code code;
    // A replaced file keeps the access rights the user gave it.
    const fs::file_status old = fs::status(path, code);
    if (!code && fs::is_regular_file(old)) {
        fs::permissions(temporary.Path(), old.permissions(), code);
    }
    code.clear();
    fs::rename(temporary.Path(), path, code);
    if (code) {
        error = code.message();
        return false;
    }
    temporary.Keep();
    return true;
}

} // namespace varnok

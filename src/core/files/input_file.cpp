#include "files/input_file.h"

#include "files/output_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace varnok {

Status OpenInputFile(const std::string& path, std::ifstream& in)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        return Status::Error(std::make_error_code(std::errc::is_a_directory).message());
    }
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in.is_open()) {
        return Status::Error(SystemErrorText(errno, "the file could not be opened"));
    }
    // What is left in errno after a read then comes from the read.
    errno = 0;
    return Status::Ok();
}

std::string InputReadFailureText()
{
    return SystemErrorText(errno, "the file could not be read");
}

} // namespace varnok

#pragma once

#include "platform/status.h"

#include <fstream>
#include <string>

namespace varnok {

// Opens path for reading its bytes into in. A failure says why, without the
// name, for the reader's own message; a folder is refused at once, since it
// opens like a file and fails only on the first read.
[[nodiscard]] Status OpenInputFile(const std::string& path, std::ifstream& in);

// Why a file opened by OpenInputFile could not be read to its end, once its
// stream is bad.
std::string InputReadFailureText();

} // namespace varnok

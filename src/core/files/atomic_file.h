#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace varnok {

// Replaces the file at path with what write puts on the stream, or leaves it
// as it was. The text goes to a new temporary file next to path (binary, so
// line ends are written as given), which is renamed over path only once it
// has been written and closed without error. On failure the temporary file
// is removed, error holds a short reason and the result is false.
bool WriteFileReplacing(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& error);

// The system's short text for an errno value, or fallback when there is none.
std::string SystemErrorText(int errorNumber, const std::string& fallback);

} // namespace varnok

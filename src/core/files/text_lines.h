#pragma once

#include <istream>
#include <string>

namespace varnok {

// Reads one line into line, without its line end. CR LF, LF alone and CR
// alone all end a line; a last line without a line end is still a line.
// Returns false when the input ended before anything was read, or on a read
// error (the stream is then bad).
bool ReadTextLine(std::istream& in, std::string& line);

} // namespace varnok

#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace varnok {

// No line of a settings or profile file comes near this; a longer one is
// not text of ours (a device without line ends, a binary file).
inline constexpr std::size_t kMaxLineLength = 1024 * 1024;

// Reads one line into line, without its line end. CR LF, LF alone and CR
// alone all end a line; a last line without a line end is still a line.
// Returns false when the input ended before anything was read, on a read
// error (the stream is then bad), and at a line longer than kMaxLineLength:
// then tooLong is set, line holds its first kMaxLineLength characters and
// the rest of the input is left unread.
bool ReadTextLine(std::istream& in, std::string& line, bool& tooLong);

// The same for readers that need not tell a line too long from the end.
bool ReadTextLine(std::istream& in, std::string& line);

// Skips a UTF-8 byte-order mark at the stream's position, if there is one.
void SkipByteOrderMark(std::istream& in);

// True when the stream starts with a UTF-16 byte-order mark (which it
// leaves unread).
bool StartsAsUtf16(std::istream& in);

// The text with control characters written as escapes (\t, \r, \n, \0,
// \x1B), so that a line from a file can be shown in a message.
std::string EscapeControlCharacters(std::string_view text);

} // namespace varnok

#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace varnok {

// No line of a settings or profile file comes near this; a longer one is
// not text of ours (a device without line ends, a binary file).
inline constexpr std::size_t kMaxLineLength = 1024 * 1024;

// No settings or profile file comes near this either (a CTD cast binned
// every 0.1 m down to 11 000 m is a few MB); a larger input is not a file of
// ours (a device that never ends, such as /dev/urandom), and reading it on
// would never stop.
inline constexpr std::size_t kMaxInputSize = 64 * 1024 * 1024;

// Shown text from a file or an option (a name, a value, a line) stops after
// this many characters, with an ellipsis.
inline constexpr std::size_t kMaxShownTextLength = 60;

// Reads one line into line, without its line end. CR LF, LF alone and CR
// alone all end a line; a last line without a line end is still a line.
// Returns false when the input ended before anything was read, on a read
// error (the stream is then bad), and at a line longer than kMaxLineLength:
// then tooLong is set, line holds its first kMaxLineLength characters and
// the rest of the input is left unread.
bool ReadTextLine(std::istream& in, std::string& line, bool& tooLong);

// The same for readers that need not tell a line too long from the end.
bool ReadTextLine(std::istream& in, std::string& line);

// Why a TextLineReader gave no further line.
enum class TextLinesEnd {
    // It has not stopped yet.
    NotYet,
    // The input ended.
    End,
    // The system refused a read; the stream is bad.
    ReadError,
    // A line was longer than kMaxLineLength.
    LineTooLong,
    // The input went on past kMaxInputSize.
    InputTooLarge,
};

// The lines of one input, as ReadTextLine reads them, numbered, and no
// more of it than kMaxInputSize bytes.
class TextLineReader {
public:
    explicit TextLineReader(std::istream& in);

    // The next line; false when there is none, and Stop() says why.
    bool Next(std::string& line);
    // Reads the rest of the input without keeping it, as far as Next would.
    void SkipRest();

    TextLinesEnd Stop() const { return stop_; }
    // The lines given so far; the line that stopped the reading, if any, is
    // the one after.
    int LinesRead() const { return linesRead_; }

private:
    std::istream& in_;
    std::size_t bytesLeft_ = kMaxInputSize;
    int linesRead_ = 0;
    TextLinesEnd stop_ = TextLinesEnd::NotYet;
};

// "1 MiB" for kMaxLineLength, "64 MiB" for kMaxInputSize.
std::string MebibytesText(std::size_t bytes);

// Why the lines of a file of this kind ("bathymetry", "BELLHOP
// environment") stopped before its end, lineAfter being the line that
// stopped them; none when they ran to the end or have not stopped yet.
std::optional<std::string> StopText(TextLinesEnd stop, int lineAfter, std::string_view fileKind);

// Skips a UTF-8 byte-order mark at the stream's position, if there is one.
void SkipByteOrderMark(std::istream& in);

// True when the stream starts with a UTF-16 byte-order mark (which it
// leaves unread).
bool StartsAsUtf16(std::istream& in);

// The text with control characters written as escapes (\t, \r, \n, \0,
// \x1B), so that a line from a file can be shown in a message.
std::string EscapeControlCharacters(std::string_view text);

// The text as a message shows it: its first kMaxShownTextLength characters
// (UTF-8 sequences kept whole) and an ellipsis when there were more, with control
// characters escaped.
std::string ShownText(std::string_view text);

} // namespace varnok

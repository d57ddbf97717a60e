/*
 * Reads text line by line under limits on line length and total size, recognises byte-order marks
 * and prepares text for messages. ReadLine does the byte work on the stream's buffer; ReadTextLine
 * calls it without a practical total limit, while TextLineReader carries the remaining byte
 * budget, the line count and the reason for stopping from call to call. The mark functions look at
 * the stream's current position, so they belong before the first line is read.
 */
#include "files/text_lines.h"

#include <exception>
#include <ios>
#include <limits>

namespace varnok {

namespace {

// Only Line promises complete text; after TooLong or TooLarge the string may hold the start of a
// line.
enum class LineOutcome { Line, End, ReadError, TooLong, TooLarge };

bool IsEnd(std::istream::traits_type::int_type c)
{
    using Traits = std::istream::traits_type;
    return Traits::eq_int_type(c, Traits::eof());
}

// Reads one line as ReadTextLine does, taking no more than bytesLeft bytes
// of the input and counting off those it takes.
LineOutcome ReadLine(std::istream& in, std::string& line, std::size_t& bytesLeft)
{
    using Traits = std::istream::traits_type;
    line.clear();
    // The true argument keeps leading white space, without which blank lines would vanish and line
    // numbers drift. A stream already at its end or failed makes the sentry false, which is how
    // the call after an unterminated last line reports End.
    const std::istream::sentry sentry(in, true);
    if (!sentry) {
        return in.bad() ? LineOutcome::ReadError : LineOutcome::End;
    }
    std::streambuf& buffer = *in.rdbuf();
    try {
        for (;;) {
            // Peeks before giving up, so an input of exactly the allowed size still ends normally
            // and only one more byte makes it TooLarge.
            if (bytesLeft == 0 && !IsEnd(buffer.sgetc())) {
                in.setstate(std::ios_base::failbit);
                return LineOutcome::TooLarge;
            }
            const Traits::int_type c = buffer.sbumpc();
            if (IsEnd(c)) {
                // "a\n" gives the line "a" and then End from here; "a" alone gives its line with
                // eofbit set, and the next call stops at the sentry.
                if (line.empty()) {
                    in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
                    return LineOutcome::End;
                }
                in.setstate(std::ios_base::eofbit);
                return LineOutcome::Line;
            }
            --bytesLeft;
            const char ch = Traits::to_char_type(c);
            if (ch == '\n') {
                return LineOutcome::Line;
            }
            if (ch == '\r') {
                // Takes the LF of a CR LF pair with its CR, or it would count as an extra empty
                // line. "a\r\rb" still gives "a", an empty line and "b".
                if (bytesLeft > 0 && Traits::eq_int_type(buffer.sgetc(), Traits::to_int_type('\n'))) {
                    buffer.sbumpc();
                    --bytesLeft;
                }
                return LineOutcome::Line;
            }
            // Checked after the line-end tests, so a line of exactly kMaxLineLength characters
            // passes when its end follows.
            if (line.size() == kMaxLineLength) {
                in.setstate(std::ios_base::failbit);
                return LineOutcome::TooLong;
            }
            line.push_back(ch);
        }
    } catch (const std::exception&) {
        // A file buffer throws when the system refuses a read (a folder opened
        // as a file, a failing disk); the caller sees a bad stream instead.
        line.clear();
        in.setstate(std::ios_base::badbit);
        return LineOutcome::ReadError;
    }
}

} // namespace

bool ReadTextLine(std::istream& in, std::string& line, bool& tooLong)
{
    std::size_t unlimited = std::numeric_limits<std::size_t>::max();
    const LineOutcome outcome = ReadLine(in, line, unlimited);
    tooLong = outcome == LineOutcome::TooLong;
    return outcome == LineOutcome::Line;
}

bool ReadTextLine(std::istream& in, std::string& line)
{
    bool tooLong = false;
    return ReadTextLine(in, line, tooLong);
}

TextLineReader::TextLineReader(std::istream& in)
    : in_(in)
{
}

bool TextLineReader::Next(std::string& line)
{
    // Keeps the first reason for stopping. Reading again after a line too long would meet the
    // failbit and replace LineTooLong with End.
    if (stop_ != TextLinesEnd::NotYet) {
        line.clear();
        return false;
    }
    switch (ReadLine(in_, line, bytesLeft_)) {
    case LineOutcome::Line:
        ++linesRead_;
        return true;
    case LineOutcome::End:
        stop_ = TextLinesEnd::End;
        break;
    case LineOutcome::ReadError:
        stop_ = TextLinesEnd::ReadError;
        break;
    case LineOutcome::TooLong:
        stop_ = TextLinesEnd::LineTooLong;
        break;
    case LineOutcome::TooLarge:
        stop_ = TextLinesEnd::InputTooLarge;
        break;
    }
    return false;
}

void TextLineReader::SkipRest()
{
    if (stop_ != TextLinesEnd::NotYet) {
        return;
    }
    in_.ignore(static_cast<std::streamsize>(bytesLeft_));
    // Whatever ignore() took counts against the same budget as the lines, so the size limit covers
    // the whole input.
    bytesLeft_ -= static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) {
        stop_ = TextLinesEnd::ReadError;
    } else if (in_.eof() || IsEnd(in_.peek())) {
        // peek() also answers end of file when the read under it fails, so badbit has to be tested
        // again. The peek is needed because ignore() can use up the budget right at the end
        // without setting eofbit.
        stop_ = in_.bad() ? TextLinesEnd::ReadError : TextLinesEnd::End;
    } else {
        in_.setstate(std::ios_base::failbit);
        stop_ = TextLinesEnd::InputTooLarge;
    }
}

std::string MebibytesText(std::size_t bytes)
{
    // Whole division rounds down: 1572864 bytes would show as "1 MiB".
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

std::optional<std::string> StopText(TextLinesEnd stop, int lineAfter, std::string_view fileKind)
{
    const std::string kind(fileKind);
    switch (stop) {
    case TextLinesEnd::LineTooLong:
        return "line " + std::to_string(lineAfter) + " is longer than " + MebibytesText(kMaxLineLength) + ", which no line of a " + kind + " is";
    case TextLinesEnd::InputTooLarge:
        return "it is larger than " + MebibytesText(kMaxInputSize) + ", far more than any " + kind + " holds";
    case TextLinesEnd::ReadError:
        return "it could not be read to its end";
    case TextLinesEnd::NotYet:
    case TextLinesEnd::End:
        break;
    }
    return std::nullopt;
}

namespace {

// True when the next bytes are mark; then they are consumed if skip is set.
bool StartsWith(std::istream& in, std::string_view mark, bool skip)
{
    using Traits = std::istream::traits_type;
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in.good()) {
        return false;
    }
    try {
        std::string seen;
        for (const char expected : mark) {
            // Looks before taking, so only matching bytes need putting back: for EF BB 41 against
            // the UTF-8 mark, two bytes are returned. Working on the buffer also leaves eofbit
            // unset when the input is shorter than the mark.
            const Traits::int_type c = buffer->sgetc();
            if (Traits::eq_int_type(c, Traits::eof()) || Traits::to_char_type(c) != expected) {
                // Put back what was taken: a stream buffer keeps a few
                // characters for that.
                for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
                    buffer->sungetc();
                }
                return false;
            }
            seen.push_back(expected);
            buffer->sbumpc();
        }
        if (!skip) {
            for (std::size_t i = 0; i < seen.size(); ++i) {
                buffer->sungetc();
            }
        }
        return true;
    } catch (const std::exception&) {
        in.setstate(std::ios_base::badbit);
        return false;
    }
}

} // namespace

void SkipByteOrderMark(std::istream& in)
{
    StartsWith(in, "\xEF\xBB\xBF", true);
}

bool StartsAsUtf16(std::istream& in)
{
    // The second test relies on the first having restored the position.
    return StartsWith(in, "\xFF\xFE", false) || StartsWith(in, "\xFE\xFF", false);
}

std::string EscapeControlCharacters(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be escaped
        // as controls; unsigned, they pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\0') {
            out += "\\0";
        } else {
            out += "\\x";
            // The high four bits give the first digit and the low four the second: 0x1B becomes
            // "\x1B".
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string ShownText(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
        // characters.
        const bool startsACharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Compares before counting: the 61st character triggers the cut at its first byte, and
        // exactly 60 are shown whole. Cutting before escaping keeps an escape from being split.
        if (startsACharacter && characters++ == kMaxShownTextLength) {
            return EscapeControlCharacters(text.substr(0, i)) + "\xE2\x80\xA6";
        }
    }
    return EscapeControlCharacters(text);
}

} // namespace varnok

#include "files/text_lines.h"

#include <exception>
#include <ios>

namespace varnok {

bool ReadTextLine(std::istream& in, std::string& line, bool& tooLong)
{
    using Traits = std::istream::traits_type;
    line.clear();
    tooLong = false;
    const std::istream::sentry sentry(in, true);
    if (!sentry) {
        return false;
    }
    std::streambuf& buffer = *in.rdbuf();
    try {
        for (;;) {
            const Traits::int_type c = buffer.sbumpc();
            if (Traits::eq_int_type(c, Traits::eof())) {
                if (line.empty()) {
                    in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
                    return false;
                }
                in.setstate(std::ios_base::eofbit);
                return true;
            }
            const char ch = Traits::to_char_type(c);
            if (ch == '\n') {
                return true;
            }
            if (ch == '\r') {
                if (Traits::eq_int_type(buffer.sgetc(), Traits::to_int_type('\n'))) {
                    buffer.sbumpc();
                }
                return true;
            }
            if (line.size() == kMaxLineLength) {
                tooLong = true;
                in.setstate(std::ios_base::failbit);
                return false;
            }
            line.push_back(ch);
        }
    } catch (const std::exception&) {
        // A file buffer throws when the system refuses a read (a folder opened
        // as a file, a failing disk); the caller sees a bad stream instead.
        line.clear();
        in.setstate(std::ios_base::badbit);
        return false;
    }
}

bool ReadTextLine(std::istream& in, std::string& line)
{
    bool tooLong = false;
    return ReadTextLine(in, line, tooLong);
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
    return StartsWith(in, "\xFF\xFE", false) || StartsWith(in, "\xFE\xFF", false);
}

std::string EscapeControlCharacters(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

} // namespace varnok

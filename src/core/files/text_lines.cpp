#include "files/text_lines.h"

#include <exception>
#include <ios>

namespace varnok {

bool ReadTextLine(std::istream& in, std::string& line)
{
    using Traits = std::istream::traits_type;
    line.clear();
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

} // namespace varnok

#pragma once

#include <ostream>
#include <streambuf>

namespace varnok {

// A stream onto another that writes every control character but the line
// end as an escape (\t, \x1B), so that a file name or a text from a file
// cannot move the terminal's cursor, clear its line or ring its bell when a
// message quotes it. The renderer's own progress, which moves the cursor on
// purpose, is written to the stream beneath.
class EscapingStream final : public std::ostream {
public:
    explicit EscapingStream(std::ostream& target);

private:
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(std::streambuf* target)
            : target_(target)
        {
        }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        std::streambuf* target_;
    };

    Buffer buffer_;
};

} // namespace varnok

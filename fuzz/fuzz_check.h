#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace varnok {

// A property of the readers that must hold for every input; a violation
// ends the run like a crash, so the fuzzer keeps the input.
inline void FuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// What every message of a reader must be, whatever the file: without
// control characters (a file's text is escaped) and short (a name or a line
// of the file is shortened).
inline void CheckMessage(const std::string& message)
{
    constexpr std::size_t kMostLength = 1000;
    FuzzCheck(message.size() <= kMostLength, "a message is short");
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        FuzzCheck(byte >= 0x20 && byte != 0x7F, "a message has no control characters");
    }
}

// For the readers whose messages quote no text of the file: a number in a
// message is short (1e+308, not its 309 digits).
inline void CheckNumbersAreShort(const std::string& message)
{
    constexpr std::size_t kMostDigitsInARow = 15;
    std::size_t digits = 0;
    for (const char c : message) {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        FuzzCheck(digits <= kMostDigitsInARow, "a number in a message is short");
    }
}

} // namespace varnok

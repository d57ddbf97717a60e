/*
 * Formats a double once, in NumberBuffer on the stack, and hands the characters to a string, a
 * stream or the end of an existing text. The three functions share that one conversion, so their
 * texts cannot differ.
 */
#include "platform/shortest_number.h"

#include <charconv>
#include <string_view>

namespace varnok {

namespace {

// Long enough for the longest shortest form of a double, "-2.2250738585072014e-308".
struct NumberBuffer {
    char Text[32];
    std::string_view Of(double value)
    {
        const auto result = std::to_chars(Text, Text + sizeof Text, value);
        // to_chars writes no terminating zero, so the length comes from its end pointer. The view
        // points into Text and must not outlive the buffer.
        return std::string_view(Text, static_cast<std::size_t>(result.ptr - Text));
    }
};

} // namespace

std::string ShortestNumberText(double value)
{
    NumberBuffer buffer;
    return std::string(buffer.Of(value));
}

void WriteShortestNumber(std::ostream& out, double value)
{
    NumberBuffer buffer;
    const std::string_view text = buffer.Of(value);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void AppendShortestNumber(std::string& text, double value)
{
    NumberBuffer buffer;
    text += buffer.Of(value);
}

} // namespace varnok

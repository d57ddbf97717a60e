/*
 * Hands characters to another stream's buffer one at a time, escaping control characters on the
 * way; its own buffer has no put area, so every character written reaches overflow.
 */
#include "render/escaping_stream.h"

#include "files/text_lines.h"

#include <string>

namespace varnok {

EscapingStream::EscapingStream(std::ostream& target)
    : std::ostream(nullptr)
    , buffer_(target.rdbuf())
{
    // The base is constructed before buffer_ exists, so it starts with null and gets the buffer
    // here, which also clears the error state.
    rdbuf(&buffer_);
}

EscapingStream::Buffer::int_type EscapingStream::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char character = traits_type::to_char_type(c);
    const std::string shown = character == '\n' ? std::string(1, character) : EscapeControlCharacters(std::string_view(&character, 1));
    const auto size = static_cast<std::streamsize>(shown.size());
    return target_->sputn(shown.data(), size) == size ? c : traits_type::eof();
}

int EscapingStream::Buffer::sync()
{
    return target_->pubsync();
}

} // namespace varnok

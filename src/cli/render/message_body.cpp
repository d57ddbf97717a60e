/*
 * Packs texts and raw bytes into one body and takes them back in the same order. A text travels as
 * a 64-bit size followed by its characters, while raw bytes carry no size, so the reader must
 * already know their count.
 */
#include "render/message_body.h"

#include <cstdint>
#include <cstring>

namespace varnok {

MessageWriter& MessageWriter::AddText(std::string_view text)
{
    Add(static_cast<std::uint64_t>(text.size()));
    text_.append(text);
    return *this;
}

MessageWriter& MessageWriter::AddBytes(const void* bytes, std::size_t count)
{
    // An empty vector's data may be null.
    if (count == 0) {
        return *this;
    }
    text_.append(static_cast<const char*>(bytes), count);
    return *this;
}

MessageReader& MessageReader::TakeText(std::string& text)
{
    std::uint64_t size = 0;
    Take(size);
    // Checked before the size is narrowed or used, so a wrong size cannot read past the body.
    if (!ok_ || size > rest_.size()) {
        ok_ = false;
        return *this;
    }
    text.assign(rest_.substr(0, static_cast<std::size_t>(size)));
    rest_.remove_prefix(static_cast<std::size_t>(size));
    return *this;
}

MessageReader& MessageReader::TakeBytes(void* bytes, std::size_t count)
{
    // Testing ok_ first makes one failure stick, even if a later, smaller read would fit.
    if (!ok_ || count > rest_.size()) {
        ok_ = false;
        return *this;
    }
    if (count == 0) {
        return *this;
    }
    std::memcpy(bytes, rest_.data(), count);
    rest_.remove_prefix(count);
    return *this;
}

} // namespace varnok

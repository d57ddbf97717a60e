#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace varnok {

// A message body of plain values, written as they lie in memory: both ends
// are the same program, one forked from the other.
class MessageWriter {
public:
    template <typename Value> MessageWriter& Add(const Value& value)
    {
        static_assert(std::is_trivially_copyable_v<Value>);
        text_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    MessageWriter& AddText(std::string_view text);
    MessageWriter& AddBytes(const void* bytes, std::size_t count);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Reads a MessageWriter's body in the order written; a read past the end
// fails and leaves the value as it was, and so does every read after it.
class MessageReader {
public:
    explicit MessageReader(std::string_view body)
        : rest_(body)
    {
    }
    template <typename Value> MessageReader& Take(Value& value)
    {
        static_assert(std::is_trivially_copyable_v<Value>);
        TakeBytes(&value, sizeof value);
        return *this;
    }
    MessageReader& TakeText(std::string& text);
    MessageReader& TakeBytes(void* bytes, std::size_t count);
    // True while every read so far had its bytes.
    bool Ok() const { return ok_; }
    std::size_t Left() const { return rest_.size(); }

private:
    std::string_view rest_;
    bool ok_ = true;
};

} // namespace varnok

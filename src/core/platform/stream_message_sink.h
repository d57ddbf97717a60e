#pragma once

#include "platform/message_sink.h"

#include <ostream>
#include <string>

namespace varnok {

// Messages as lines on a stream (standard error in the renderer).
class StreamMessageSink final : public MessageSink {
public:
    explicit StreamMessageSink(std::ostream& out)
        : out_(out)
    {
    }
    void Show(const std::string& text) override
    {
        out_ << text << '\n';
        out_.flush();
    }

private:
    std::ostream& out_;
};

} // namespace varnok

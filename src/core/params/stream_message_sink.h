#pragma once

#include "params/message_sink.h"

#include <ostream>
#include <string>
#include <vector>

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
        ++count_;
    }
    int Count() const { return count_; }

private:
    std::ostream& out_;
    int count_ = 0;
};

// Messages kept in order, for tests and for callers that decide later.
class RecordingMessageSink final : public MessageSink {
public:
    void Show(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

} // namespace varnok

#pragma once

#include "platform/message_sink.h"

#include <string>
#include <vector>

namespace varnok {

// Messages kept in order, for a test to look at.
class RecordingMessageSink final : public MessageSink {
public:
    void Show(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

} // namespace varnok

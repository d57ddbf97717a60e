#pragma once

#include <string>

namespace varnok {

// Where messages for the user go: a modal box in the windows, standard error
// in the command-line renderer, a recorder in tests. Show returns when the
// user has read the message.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(const std::string& text) = 0;
};

} // namespace varnok

#pragma once

#include <string>
#include <utility>

namespace varnok {

// The outcome of an operation that can fail: success, or a message for the
// user that says what went wrong (with the file and what was kept). The core
// never shows it; the window or the command line does.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message)); }

    bool IsOk() const { return !failed_; }
    explicit operator bool() const { return IsOk(); }
    const std::string& Message() const { return message_; }

private:
    Status() = default;
    explicit Status(std::string message)
        : message_(std::move(message))
        , failed_(true)
    {
    }

    std::string message_;
    bool failed_ = false;
};

} // namespace varnok

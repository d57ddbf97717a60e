#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <streambuf>
#include <string>
#include <utility>

namespace varnok {

// An input that gives its start, then its pattern over and over: without
// an end, as /dev/urandom or /dev/zero, or up to a given size, without
// holding more than one buffer of it.
class RepeatingInput final : public std::streambuf {
public:
    RepeatingInput(std::string start, std::string pattern, std::size_t size = std::numeric_limits<std::size_t>::max())
        : start_(std::move(start))
        , pattern_(std::move(pattern))
        , left_(size)
    {
    }

protected:
    int_type underflow() override
    {
        if (left_ == 0) {
            return traits_type::eof();
        }
        buffer_.clear();
        if (!startGiven_) {
            buffer_ = start_;
            startGiven_ = true;
        }
        while (!pattern_.empty() && buffer_.size() < kBufferSize) {
            buffer_ += pattern_;
        }
        buffer_.resize(std::min(buffer_.size(), left_));
        if (buffer_.empty()) {
            return traits_type::eof();
        }
        left_ -= buffer_.size();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::string start_;
    std::string pattern_;
    std::size_t left_;
    bool startGiven_ = false;
    std::string buffer_;
};

} // namespace varnok

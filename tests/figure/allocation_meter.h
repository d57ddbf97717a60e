#pragma once

#include <cstddef>

namespace varnok {

// The bytes this test program asks of operator new while a meter lives, on
// any thread: main.cpp replaces the program's operator new to count them.
class AllocationMeter {
public:
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    std::size_t Bytes() const;

private:
    std::size_t start_;
};

} // namespace varnok

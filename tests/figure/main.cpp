#include "figure/allocation_meter.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every byte operator new hands out, so that a test can tell how much a
// step allocates; the default array, nothrow and sized forms all come here.
std::atomic<std::size_t> allocatedBytes{0};

} // namespace

void* operator new(std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace varnok {

AllocationMeter::AllocationMeter()
    : start_(allocatedBytes.load())
{
}

AllocationMeter::~AllocationMeter() = default;

std::size_t AllocationMeter::Bytes() const
{
    return allocatedBytes.load() - start_;
}

} // namespace varnok

// The plots are widgets: they need a widget application (offscreen here).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

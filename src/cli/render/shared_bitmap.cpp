#include "render/shared_bitmap.h"

#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

std::size_t BitmapBytes(int width, int height)
{
    return static_cast<std::size_t>(PixelBuffer::BytesPerRow(width)) * static_cast<std::size_t>(height);
}

// For a mapping its owner unmaps.
void LeaveToOwner(std::uint8_t*, std::size_t)
{
}

void Unmap(std::uint8_t* bits, std::size_t size)
{
    ::munmap(bits, size);
}

} // namespace

SharedBitmap::~SharedBitmap()
{
    if (bits_ != nullptr) {
        ::munmap(bits_, size_);
    }
}

bool SharedBitmap::Share(PixelBuffer& bitmap, int width, int height)
{
    if (bits_ != nullptr || !PixelBuffer::IsAddressable(width, height)) {
        return false;
    }
    const std::size_t size = BitmapBytes(width, height);
    Descriptor file(::memfd_create("varnok-field", MFD_CLOEXEC));
    // A new file's bytes are zeros: an all-black bitmap. Its pages come as
    // the run clears it, on all its threads.
    if (!file.IsOpen() || ::ftruncate(file.Get(), static_cast<off_t>(size)) != 0) {
        return false;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
    if (mapped == MAP_FAILED) {
        return false;
    }
    auto* bits = static_cast<std::uint8_t*>(mapped);
    if (!bitmap.Adopt(bits, width, height, LeaveToOwner)) {
        ::munmap(mapped, size);
        return false;
    }
    file_ = std::move(file);
    bits_ = bits;
    size_ = size;
    return true;
}

bool SharedBitmap::Holds(const PixelBuffer& bitmap) const
{
    // While this object lives its mapping does, so no other bitmap has its
    // address.
    return bits_ != nullptr && bitmap.Bits() == bits_ && bitmap.SizeInBytes() == size_;
}

bool MapBitmap(int fd, int width, int height, PixelBuffer& bitmap)
{
    bitmap.Release();
    if (!PixelBuffer::IsAddressable(width, height)) {
        return false;
    }
    const std::size_t size = BitmapBytes(width, height);
    // Beyond the file's end a mapping has no bytes, and a read there kills.
    struct stat file { };
    if (::fstat(fd, &file) != 0 || file.st_size < 0 || static_cast<std::size_t>(file.st_size) < size) {
        return false;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return false;
    }
    if (!bitmap.Adopt(static_cast<std::uint8_t*>(mapped), width, height, Unmap)) {
        ::munmap(mapped, size);
        return false;
    }
    return true;
}

} // namespace varnok

/*
 * Gives a PixelBuffer its memory, either allocated by Create or taken over by Adopt, and frees it
 * again. Both release the old picture before they check the new size, so a failed call leaves the
 * buffer empty, not unchanged.
 */
#include "platform/pixel_buffer.h"

#include <new>

namespace varnok {

bool PixelBuffer::IsAddressable(int width, int height)
{
    // Bounding the sides first keeps the int arithmetic of BytesPerRow from overflowing.
    if (width <= 0 || height <= 0 || width > (1 << 20) || height > (1 << 20)) {
        return false;
    }
    // Padding counts: 5 by 2 pixels take 16 bytes a row, 32 in all.
    return static_cast<std::size_t>(BytesPerRow(width)) * static_cast<std::size_t>(height) <= (std::size_t{1} << 32);
}

bool PixelBuffer::Create(int width, int height)
{
    Release();
    if (!IsAddressable(width, height)) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(BytesPerRow(width));
    const std::size_t size = stride * static_cast<std::size_t>(height);
    // The trailing () zeroes the bytes, which makes the picture black.
    bits_ = std::unique_ptr<std::uint8_t[], BitsRelease>(new (std::nothrow) std::uint8_t[size](), BitsRelease{});
    if (!bits_) {
        return false;
    }
    width_ = width;
    height_ = height;
    stride_ = static_cast<int>(stride);
    return true;
}

bool PixelBuffer::Adopt(std::uint8_t* bits, int width, int height, Releaser release)
{
    Release();
    if (!IsAddressable(width, height) || bits == nullptr) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(BytesPerRow(width));
    bits_ = std::unique_ptr<std::uint8_t[], BitsRelease>(bits, BitsRelease{release, stride * static_cast<std::size_t>(height)});
    width_ = width;
    height_ = height;
    stride_ = static_cast<int>(stride);
    return true;
}

void PixelBuffer::Release()
{
    bits_.reset();
    width_ = 0;
    height_ = 0;
    stride_ = 0;
}

} // namespace varnok

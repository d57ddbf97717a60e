#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace varnok {

// A 24-bit picture in memory: blue, green, red per pixel, rows padded to a
// multiple of 4 bytes and stored bottom-up (memory row 0 is the picture's
// last row). A Qt image can wrap the same memory without a copy.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    PixelBuffer(PixelBuffer&& other) noexcept { *this = std::move(other); }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept
    {
        bits_ = std::move(other.bits_);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
        return *this;
    }

    static int BytesPerRow(int width) { return (3 * width + 3) & ~3; }

    // A size a buffer can have; Create fails for such a size only when the
    // memory cannot be had.
    static bool IsAddressable(int width, int height);

    // Allocates an all-black buffer; on failure (no memory, a size of 0 or
    // less, a size too large to address) the buffer stays empty and false is
    // returned.
    bool Create(int width, int height);
    // Takes over bits, BytesPerRow(width) * height bytes that release frees
    // (memory mapped from a file that another process reads too), as they
    // are. For a size Create refuses the buffer stays empty, the bytes stay
    // the caller's and false is returned.
    using Releaser = void (*)(std::uint8_t* bits, std::size_t size);
    bool Adopt(std::uint8_t* bits, int width, int height, Releaser release);
    void Release();

    bool IsNull() const { return bits_ == nullptr; }
    std::uint8_t* Bits() { return bits_.get(); }
    const std::uint8_t* Bits() const { return bits_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    std::size_t SizeInBytes() const { return static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_); }

    // Byte b of memory row r, no bounds check.
    std::uint8_t& Byte(int b, int r) { return bits_[static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(b)]; }

    // Pixel (x, y) counted from the top left; all three channels get g.
    void SetGray(int x, int y, std::uint8_t g)
    {
        std::uint8_t* p = bits_.get() + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(stride_) + 3 * static_cast<std::size_t>(x);
        p[0] = g;
        p[1] = g;
        p[2] = g;
    }

private:
    // delete[] for what Create allocates, the releaser for adopted bytes.
    struct BitsRelease {
        // Written out: a nested type with member initialisers does not count
        // as default-constructible inside its class, which unique_ptr needs.
        BitsRelease() noexcept
            : Release(nullptr)
            , Size(0)
        {
        }
        BitsRelease(Releaser release, std::size_t size) noexcept
            : Release(release)
            , Size(size)
        {
        }
        Releaser Release;
        std::size_t Size;
        void operator()(std::uint8_t* bits) const
        {
            if (Release != nullptr) {
                Release(bits, Size);
            } else {
                delete[] bits;
            }
        }
    };

    std::unique_ptr<std::uint8_t[], BitsRelease> bits_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

} // namespace varnok

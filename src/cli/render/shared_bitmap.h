#pragma once

#include "platform/pixel_buffer.h"
#include "platform/posix_file.h"

#include <cstddef>
#include <cstdint>

namespace varnok {

// The run's bitmap in a file in memory, mapped by the renderer, which shades
// it, and by its picture's process, which composes the picture from it: the
// field's pixels are never copied from the one to the other. The mapping is
// this object's: a bitmap that adopts it leaves it to this object.
class SharedBitmap {
public:
    SharedBitmap() = default;
    SharedBitmap(const SharedBitmap&) = delete;
    SharedBitmap& operator=(const SharedBitmap&) = delete;
    ~SharedBitmap();

    // Makes bitmap an all-black one of width x height in a new file in
    // memory; false, with bitmap as it was, when that cannot be had.
    bool Share(PixelBuffer& bitmap, int width, int height);
    // Whether bitmap is still the shared one: a run may have made another.
    bool Holds(const PixelBuffer& bitmap) const;
    // The file, -1 when nothing is shared.
    int File() const { return file_.Get(); }

private:
    Descriptor file_;
    std::uint8_t* bits_ = nullptr;
    std::size_t size_ = 0;
};

// Maps the start of the file fd as bitmap, a private copy on write of the
// width x height pixels another process wrote there; false, with bitmap
// empty, when the file cannot be mapped.
[[nodiscard]] bool MapBitmap(int fd, int width, int height, PixelBuffer& bitmap);

} // namespace varnok

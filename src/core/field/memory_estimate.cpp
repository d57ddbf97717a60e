/*
 * Words the message for a picture's memory need, rounded up to whole MiB.
 */
#include "field/memory_estimate.h"

#include <algorithm>

namespace varnok {

std::string PictureMemoryText(const FieldSize& size, std::uint64_t pictureBytesPerPixel)
{
    // Widened before multiplying, so large sizes don't overflow int.
    const std::uint64_t pixels = static_cast<std::uint64_t>(std::max(size.PictureWidth, 0)) * static_cast<std::uint64_t>(std::max(size.PictureHeight, 0));
    // Adding 2^20 - 1 rounds up: 1048577 bytes give 2.
    const std::uint64_t mebibytes = (FieldBytes(size) + pictureBytesPerPixel * pixels + (1u << 20) - 1) >> 20;
    return "memory for a " + std::to_string(size.PictureWidth) + " × " + std::to_string(size.PictureHeight) + " picture (about " + std::to_string(mebibytes) + " MiB needed)";
}

} // namespace varnok

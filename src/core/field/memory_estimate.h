#pragma once

#include "field/field.h"

#include <cstdint>
#include <string>

namespace varnok {

// What a message says when a field of size does not fit in memory:
// "memory for a 640 × 480 picture (about 12 MiB needed)". The estimate is the
// field and pictureBytesPerPixel bytes more for each pixel of the picture (what
// the program holds of it besides the field), in MiB rounded up.
std::string PictureMemoryText(const FieldSize& size, std::uint64_t pictureBytesPerPixel);

} // namespace varnok

#pragma once

#include "params/engine_settings.h"
#include "params/number_text.h"

#include <string>
#include <string_view>

namespace varnok {

class Model;

// What the renderer hands its picture's process, as message bodies: both
// ends are the same program, so plain values go as they lie in memory.

// The arguments of PictureMaker::Open.
struct PictureOpening {
    std::string Path;
    EngineSettings Settings;
    NumberText Numbers;
    int Width = 0;
    int Height = 0;
};
std::string OpenMessage(const PictureOpening& opening);
[[nodiscard]] bool ReadOpenMessage(std::string_view body, PictureOpening& opening);

// What PictureMaker::Compose reads of the model: the settings, the profile,
// the floor's points, the decimal separator, the run's range and the field's
// picture. The message is the values; the pixels, as they lie in the bitmap
// (ComposedPixels), follow them in the body or are the start of a file the
// process was handed before: the run's bitmap itself, shared.
std::string ComposeMessage(const Model& model);
std::string_view ComposedPixels(const Model& model);
// Into a model that has not run, the pixels from the body or, when none
// follow, mapped from the start of pixelsFile (a descriptor, -1 for none):
// false when the body is not such a message, the pixels are not all there
// or the bitmap cannot be had. Throws std::bad_alloc when the memory for the floor's points
// cannot be had.
[[nodiscard]] bool ReadComposeMessage(std::string_view body, int pixelsFile, Model& model);

} // namespace varnok

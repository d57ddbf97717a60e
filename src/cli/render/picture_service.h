#pragma once

#include "render/picture_maker.h"

#include <memory>

namespace varnok {

class PictureChannel;

// The picture's process's work, what it does from its start to its end:
// makes the maker from source, says whether it could (Loaded or Failed),
// loads what it loads ahead and starts the application; then opens the
// picture and composes, encodes and sends it (Picture, or Failed with why)
// as the channel's messages ask. Returns the process's exit status; 0 also
// when the renderer closed the channel early, as it does when it draws no
// picture after all. The maker is kept in maker, so that the process may
// end without tearing down what it loaded.
int ServePicture(PictureChannel& channel, const PictureMakerSource& source, std::unique_ptr<PictureMaker>& maker);

} // namespace varnok

#pragma once

#include "render/picture_maker.h"

#include <memory>

namespace varnok {

class PictureChannel;

// The picture's process's work, what it does from its start to its end:
// makes the maker from source, says whether it could (Loaded or Failed),
// loads what it loads ahead and starts the application; then, as the
// channel's messages ask, opens the picture, composes and encodes it
// (Encoded, or Failed with why) and writes it into a file it is handed
// (Written) or sends it (Picture), once. Returns the process's exit status
// once the picture is written or the renderer has closed the channel: 0
// also when it closed it early, as it does when it draws no picture after
// all. The maker is kept in maker, so that the process may
// end without tearing down what it loaded.
int ServePicture(PictureChannel& channel, const PictureMakerSource& source, std::unique_ptr<PictureMaker>& maker);

} // namespace varnok

/*
 * Calls the source and turns an empty source, a null maker or std::bad_alloc into nullptr with a
 * reason, keeping a reason that error already holds.
 */
#include "render/picture_maker.h"

#include <new>

namespace varnok {

std::unique_ptr<PictureMaker> MakePictureMaker(const PictureMakerSource& source, std::string& error)
{
    try {
        std::unique_ptr<PictureMaker> maker = source ? source(error) : nullptr;
        if (!maker && error.empty()) {
            error = "the picture's maker could not be made";
        }
        return maker;
    } catch (const std::bad_alloc&) {
        error = "not enough memory to load what draws the picture";
        return nullptr;
    }
}

} // namespace varnok

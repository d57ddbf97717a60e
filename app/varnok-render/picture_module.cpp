#include "render/picture_module.h"
#include "render_picture/qt_picture_maker.h"

#include <new>

// What varnok-render finds by name (kPictureModuleEntry) once it has loaded
// this module: a maker of the picture with the Qt linked here. No exception
// crosses into the program that loaded it.
extern "C" [[gnu::visibility("default")]] varnok::PictureMaker* varnok_make_picture_maker() noexcept
{
    return new (std::nothrow) varnok::QtPictureMaker();
}

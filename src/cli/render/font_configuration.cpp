#include "render/font_configuration.h"

#include <dlfcn.h>

namespace varnok {

void LoadFontConfiguration()
{
    // By the name the picture module's libraries need it by, which is how
    // the system's loader would find it for them; it stays loaded for them.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return;
    }
    using Initialise = int (*)();
    if (auto initialise = reinterpret_cast<Initialise>(::dlsym(library, "FcInit"))) {
        // Its result is fontconfig's to keep: Qt copes with a configuration
        // that could not be loaded.
        initialise();
    }
}

} // namespace varnok

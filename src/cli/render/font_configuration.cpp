#include "render/font_configuration.h"

#include <dlfcn.h>

namespace varnok {

std::function<void()> LoadFontConfigurationLibrary()
{
    // It stays loaded, for the module's libraries.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {};
    }
    using Initialise = int (*)();
    const auto initialise = reinterpret_cast<Initialise>(::dlsym(library, "FcInit"));
    if (initialise == nullptr) {
        return {};
    }
    // Its result is fontconfig's to keep: Qt copes with a configuration
    // that could not be loaded.
    return [initialise] { (void)initialise(); };
}

} // namespace varnok

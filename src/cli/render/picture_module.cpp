#include "render/picture_module.h"

#include <dlfcn.h>

namespace varnok {

std::unique_ptr<PictureMaker> LoadPictureModule(const std::vector<std::filesystem::path>& files, std::string& error)
{
    std::string tried;
    for (const std::filesystem::path& file : files) {
        // Bound at once, so that a module that does not fit fails here, with
        // its reason, and not in the middle of a picture.
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        const char* reason = nullptr;
        if (module == nullptr) {
            reason = ::dlerror();
        } else if (void* entry = ::dlsym(module, kPictureModuleEntry)) {
            PictureMaker* maker = reinterpret_cast<PictureModuleEntry>(entry)();
            if (maker != nullptr) {
                return std::unique_ptr<PictureMaker>(maker);
            }
            reason = "not enough memory";
        } else {
            reason = "it is not a picture module of this renderer";
        }
        std::string why = reason != nullptr ? reason : "it could not be loaded";
        // The loader's message names the file itself when that is what is missing.
        if (const std::string named = file.string() + ": "; why.compare(0, named.size(), named) == 0) {
            why.erase(0, named.size());
        }
        tried += (tried.empty() ? "" : "; ") + file.lexically_normal().string() + ": " + why;
    }
    error = "what draws the picture could not be loaded (" + (tried.empty() ? std::string("no file to load it from") : tried) + ")";
    return nullptr;
}

} // namespace varnok

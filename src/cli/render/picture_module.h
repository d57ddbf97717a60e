#pragma once

#include "render/picture_maker.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace varnok {

// The name the picture module gives its maker's maker, and its type: it
// returns a new maker, or nullptr when memory runs out.
inline constexpr const char* kPictureModuleEntry = "varnok_make_picture_maker";
using PictureModuleEntry = PictureMaker* (*)();

// The picture's maker from the renderer's picture module, the shared
// library that holds its Qt part: from the first of these files that loads.
// nullptr, with error naming each file tried and why, when none does. A
// loaded module stays loaded: its code is the maker's.
std::unique_ptr<PictureMaker> LoadPictureModule(const std::vector<std::filesystem::path>& files, std::string& error);

} // namespace varnok

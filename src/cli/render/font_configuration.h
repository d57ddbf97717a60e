#pragma once

#include <functional>

namespace varnok {

// Loads fontconfig's library, by the name the picture module's libraries
// need it by, and returns what loads its current configuration (some eighty
// XML files and the font caches, about 7 ms) as Qt would when it first
// draws text: the picture's process runs that on a thread of its own while
// Qt's libraries load, and Qt then finds it loaded. fontconfig keeps one
// current configuration and loads it once, so the text is drawn exactly as
// without. The library is loaded first, on the caller's thread, because
// two libraries never load at once: the one would wait for the other. Where
// it cannot be loaded, what is returned is empty, and Qt loads it as usual.
std::function<void()> LoadFontConfigurationLibrary();

} // namespace varnok

#pragma once

namespace varnok {

// Loads fontconfig and its current configuration (some eighty XML files
// and the font caches, about 7 ms), as Qt would when it first draws text:
// the picture's process does it while Qt's libraries load, so that Qt finds
// it loaded. fontconfig keeps one current configuration and loads it once,
// so the text is drawn exactly as without. Where the library cannot be
// loaded this does nothing, and Qt loads it as usual.
void LoadFontConfiguration();

} // namespace varnok

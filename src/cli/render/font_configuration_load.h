#pragma once

#include <thread>

namespace varnok {

// The system's font configuration, loaded ahead on a thread of its own.
// fontconfig reads it (some eighty XML files and the font caches: about
// 7 ms, the largest part of opening the picture's font) on the first use of
// a font, which is Qt's font database, once Qt has started. Loaded while Qt
// starts, it is ready when the database asks: the same configuration Qt
// would have loaded itself (fontconfig keeps one current configuration and
// loads it once), so the picture's text is drawn exactly as before.
class FontConfigurationLoad {
public:
    FontConfigurationLoad() = default;
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;
    ~FontConfigurationLoad() { Wait(); }

    // Starts the load unless it runs already; when no thread can be had,
    // Qt loads the configuration itself later, as it always did.
    void Start();
    // Returns once the load has ended, at once when none was started. Call
    // it before Qt's first font: two first users at once would load it twice.
    void Wait();

private:
    std::thread thread_;
};

} // namespace varnok

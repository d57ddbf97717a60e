#pragma once

#include "render/picture_maker.h"
#include "render/picture_process.h"

#include <future>
#include <memory>
#include <string>
#include <thread>

namespace varnok {

// The picture's maker, made and loaded ahead on a thread of its own: Qt's
// libraries, then the system's font configuration (some eighty XML files
// and the font caches, about 7 ms), while the renderer goes on (its run, or
// Qt's start on its main thread). Qt's font database finds the
// configuration loaded: the same one it would have loaded itself
// (fontconfig keeps one current configuration and loads it once), so the
// text is drawn exactly as before. Or the maker of a picture's process
// (PictureProcess), which loads all that in its own address space.
class PictureLoad {
public:
    // With a process, the maker is that process's: source is not used.
    explicit PictureLoad(PictureMakerSource source, std::unique_ptr<PictureProcess> process = nullptr);
    PictureLoad(const PictureLoad&) = delete;
    PictureLoad& operator=(const PictureLoad&) = delete;
    ~PictureLoad();

    // Whether the maker loads in a process of its own, where loading it
    // slows no thread of this one.
    bool LoadsApart() const { return process_ != nullptr; }

    // Starts making the maker, once; when no thread can be had, Maker makes
    // it. Nothing for a process, which started loading when it started.
    void Start();
    // Waits for the maker: nullptr, with error set, when it could not be
    // made. Its LoadAhead may still go on.
    PictureMaker* Maker(std::string& error);
    // Returns once the maker's LoadAhead has ended, at once when nothing was
    // started. Call it before the maker's Open.
    void Finish();
    // Before the run: the run's bitmap in memory the picture's process
    // shares (PictureProcess::ShareBitmap); nothing without one.
    void ShareBitmap(PixelBuffer& bitmap, int width, int height)
    {
        if (process_) {
            process_->ShareBitmap(bitmap, width, height);
        }
    }
    // For a program about to end: ends the picture's process and waits for
    // it (PictureProcess::End).
    void EndProcess()
    {
        if (process_) {
            process_->End();
        }
    }

private:
    void Make();

    PictureMakerSource source_;
    std::unique_ptr<PictureProcess> process_;
    std::unique_ptr<PictureMaker> maker_;
    std::string error_;
    std::promise<void> madePromise_;
    std::future<void> made_;
    std::thread thread_;
};

} // namespace varnok

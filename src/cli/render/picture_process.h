#pragma once

#include "render/picture_channel.h"
#include "render/picture_maker.h"
#include "render/shared_bitmap.h"

#include <memory>
#include <string>

#include <sys/types.h>

namespace varnok {

class RemotePictureMaker;

// The process that draws the renderer's picture: a fork of the renderer
// that loads Qt and the fonts and waits for the finished run's field,
// while the renderer runs the scene. Loading a library in the renderer
// itself would change its mappings hundreds of times, and each change
// interrupts every processor that runs one of its threads; in a process of
// its own the load slows none of them. The process ends when the renderer
// closes the channel or ends, and also when it is killed.
class PictureProcess {
public:
    // Forks the process, which makes its maker from source (ServePicture).
    // Call it while this process has no other thread: the fork has only the
    // calling one, and goes on to load libraries. nullptr when no process
    // can be had; the picture is then drawn in this process.
    static std::unique_ptr<PictureProcess> Start(const PictureMakerSource& source);
    PictureProcess(const PictureProcess&) = delete;
    PictureProcess& operator=(const PictureProcess&) = delete;
    // End.
    ~PictureProcess();

    // Waits until the process has made its maker: what stands in for it
    // here. nullptr, with error set, when it could not.
    PictureMaker* Maker(std::string& error);
    // Puts the run's bitmap, width x height, in a file in memory that the
    // process maps (SharedBitmap). Before the run: the run clears it and
    // shades into it. Nothing when that cannot be had; the pixels are then
    // copied over after the run.
    void ShareBitmap(PixelBuffer& bitmap, int width, int height) { (void)shared_.Share(bitmap, width, height); }
    // Closes the channel, ends the process whatever it is doing and waits
    // for it. Once it has written the picture it is ending anyway, and what
    // is left of that, a millisecond or two, is waited for, so that the
    // program leaves nothing behind when it ends next.
    void End();

private:
    PictureProcess(pid_t pid, int fd);
    // How the process ended, waited for: "ended", "ended with status 1",
    // "was ended by signal 11 (Segmentation fault)".
    std::string Ended();

    pid_t pid_;
    bool reaped_ = false;
    PictureChannel channel_;
    bool answered_ = false;
    std::string error_;
    // Declared before the maker, which refers to it.
    SharedBitmap shared_;
    std::unique_ptr<RemotePictureMaker> maker_;
};

} // namespace varnok

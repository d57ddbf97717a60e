#pragma once

#include "platform/posix_file.h"
#include "render/picture_maker.h"
#include "render/shared_bitmap.h"

#include <functional>
#include <ostream>
#include <string>

namespace varnok {

class PictureChannel;

// The maker in the picture's process, as the renderer calls it: each call
// is handed over the channel; Encode waits for the picture to be encoded,
// and Write for it to be written. Loading and starting are that process's
// own business.
class RemotePictureMaker final : public PictureMaker {
public:
    // ended says how the process ended, for when it stops answering. A run
    // that shades into shared's bitmap hands over no pixels.
    RemotePictureMaker(PictureChannel& channel, const SharedBitmap& shared, std::function<std::string()> ended);

    void LoadAhead() override { }
    void StartApplication() override { }
    void Open(const std::string& path, const EngineSettings& settings, const NumberText& numbers, int width, int height) override;
    void Compose(const Model& model) override;
    [[nodiscard]] bool Encode(std::string& error) override;
    void Write(std::ostream& out) const override;

private:
    PictureChannel& channel_;
    const SharedBitmap& shared_;
    std::function<std::string()> ended_;
    // Into a file, the process writes the picture itself; anywhere else
    // (a pipe, a device, a stream in memory), it sends the picture here.
    // Both false when the picture could not be written; both throw
    // std::runtime_error, saying how the process ended, when it did.
    [[nodiscard]] bool WriteInto(DescriptorBuffer& buffer) const;
    [[nodiscard]] bool Copy(std::ostream& out) const;
    [[noreturn]] void ThrowEnded() const;
    // "the process that draws it ended with status 1 before " and what.
    std::string EndedBefore(const char* what) const;
};

} // namespace varnok

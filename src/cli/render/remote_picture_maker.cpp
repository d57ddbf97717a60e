#include "render/remote_picture_maker.h"

#include "engine/model.h"
#include "render/message_body.h"
#include "render/picture_channel.h"
#include "render/picture_messages.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

RemotePictureMaker::RemotePictureMaker(PictureChannel& channel, const SharedBitmap& shared, std::function<std::string()> ended)
    : channel_(channel)
    , shared_(shared)
    , ended_(std::move(ended))
{
}

// A send that fails leaves the channel closed, which Encode then finds. The
// shared bitmap, if any, goes with the opening.
void RemotePictureMaker::Open(const std::string& path, const EngineSettings& settings, const NumberText& numbers, int width, int height)
{
    (void)channel_.Send(PictureChannel::Kind::Open, OpenMessage(PictureOpening{path, settings, numbers, width, height}), {}, shared_.File());
}

// The run shaded the shared bitmap, which the process maps; any other
// bitmap's pixels go in the message.
void RemotePictureMaker::Compose(const Model& model)
{
    const std::string_view pixels = shared_.Holds(model.Field.ScreenBitmap) ? std::string_view() : ComposedPixels(model);
    (void)channel_.Send(PictureChannel::Kind::Compose, ComposeMessage(model), pixels);
}

bool RemotePictureMaker::Encode(std::string& error)
{
    PictureChannel::Kind kind{};
    std::string body;
    if (!channel_.Receive(kind, body)) {
        error = EndedBefore("the picture was done");
        return false;
    }
    if (kind == PictureChannel::Kind::Encoded) {
        return true;
    }
    error = kind == PictureChannel::Kind::Failed ? body : "the process that draws it answered with a message it should not";
    return false;
}

void RemotePictureMaker::Write(std::ostream& out) const
{
    auto* buffer = dynamic_cast<DescriptorBuffer*>(out.rdbuf());
    struct stat file { };
    const bool written = buffer != nullptr && out.flush() && ::fstat(buffer->Descriptor(), &file) == 0 && S_ISREG(file.st_mode) ? WriteInto(*buffer) : Copy(out);
    if (!written) {
        out.setstate(std::ios::badbit);
    }
}

bool RemotePictureMaker::WriteInto(DescriptorBuffer& buffer) const
{
    PictureChannel::Kind kind{};
    std::string body;
    std::int32_t error = -1;
    if (!channel_.Send(PictureChannel::Kind::WriteTo, {}, {}, buffer.Descriptor()) || !channel_.Receive(kind, body)) {
        ThrowEnded();
    }
    if (kind != PictureChannel::Kind::Written || !MessageReader(body).Take(error).Ok()) {
        return false;
    }
    if (error > 0) {
        buffer.NoteError(error);
    }
    return error == 0;
}

bool RemotePictureMaker::Copy(std::ostream& out) const
{
    PictureChannel::Kind kind{};
    std::string body;
    int received = -1;
    if (!channel_.Send(PictureChannel::Kind::WriteHere, {}) || !channel_.Receive(kind, body, &received)) {
        ThrowEnded();
    }
    const Descriptor file(received);
    if (kind != PictureChannel::Kind::Picture) {
        return false;
    }
    if (!file.IsOpen()) {
        return static_cast<bool>(out.write(body.data(), static_cast<std::streamsize>(body.size())));
    }
    // In pieces through one small buffer: unmapping a mapping of the file
    // would interrupt every processor the run's threads ran on.
    std::array<char, 64 * 1024> piece;
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(file.Get(), piece.data(), piece.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0 || !out.write(piece.data(), got)) {
            return got == 0;
        }
        at += got;
    }
}

std::string RemotePictureMaker::EndedBefore(const char* what) const
{
    return "the process that draws it " + (ended_ ? ended_() : std::string("ended")) + " before " + what;
}

void RemotePictureMaker::ThrowEnded() const
{
    // The output's writer words an exception's text as what went wrong.
    throw std::runtime_error(EndedBefore("the picture was written"));
}

} // namespace varnok

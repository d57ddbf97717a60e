#include "render/picture_service.h"

#include "engine/model.h"
#include "platform/message_sink.h"
#include "platform/pixel_buffer.h"
#include "platform/posix_file.h"
#include "render/message_body.h"
#include "render/picture_channel.h"
#include "render/picture_messages.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <sys/mman.h>

namespace varnok {

namespace {

// The model the picture is composed from shows no messages.
class NoMessages final : public MessageSink {
public:
    void Show(const std::string&) override { }
};

// The encoded picture written into the file that came with the message:
// the errno value of the write, -1 for a failure without one, 0 when it
// was written.
std::int32_t WritePictureTo(const PictureMaker& maker, int fd)
{
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    maker.Write(out);
    out.flush();
    if (buffer.Error() != 0) {
        return buffer.Error();
    }
    return out ? 0 : -1;
}

// The encoded picture, in a file in memory that goes with the message; in
// the message itself where no such file can be had.
bool SendPicture(PictureChannel& channel, const PictureMaker& maker)
{
    const Descriptor file(::memfd_create("varnok-picture", MFD_CLOEXEC));
    if (file.IsOpen()) {
        if (WritePictureTo(maker, file.Get()) != 0) {
            return channel.Send(PictureChannel::Kind::Failed, "the encoded picture could not be kept");
        }
        return channel.Send(PictureChannel::Kind::Picture, {}, {}, file.Get());
    }
    std::ostringstream out;
    maker.Write(out);
    if (!out) {
        return channel.Send(PictureChannel::Kind::Failed, "the encoded picture could not be kept");
    }
    return channel.Send(PictureChannel::Kind::Picture, out.view());
}

// The picture's work once its maker is loaded, message by message.
class PictureWork {
public:
    explicit PictureWork(PictureMaker& maker)
        : maker_(maker)
        , model_(messages_)
    {
    }

    // false when the process is to end, with its status.
    bool Take(PictureChannel::Kind kind, std::string_view body, Descriptor file, PictureChannel& channel, int& status)
    {
        switch (kind) {
        case PictureChannel::Kind::Open:
            Open(body, std::move(file));
            return true;
        case PictureChannel::Kind::Compose:
            // Nothing is sent back before the picture or what kept it from
            // being drawn: that is when the renderer listens.
            if (Compose(body)) {
                return Answer(channel.Send(PictureChannel::Kind::Encoded, {}), status);
            }
            return Answer(channel.Send(PictureChannel::Kind::Failed, failure_), status);
        // A picture is written once: the process ends after it, while the
        // renderer puts its files in place.
        case PictureChannel::Kind::WriteTo: {
            const std::int32_t error = file.IsOpen() ? WritePictureTo(maker_, file.Get()) : EBADF;
            MessageWriter answer;
            answer.Add(error);
            Answer(channel.Send(PictureChannel::Kind::Written, answer.Text()), status);
            return false;
        }
        case PictureChannel::Kind::WriteHere:
            Answer(SendPicture(channel, maker_), status);
            return false;
        default:
            (void)channel.Send(PictureChannel::Kind::Failed, "the picture's process was handed a message it does not know");
            status = 1;
            return false;
        }
    }

private:
    static bool Answer(bool sent, int& status)
    {
        status = sent ? 0 : 1;
        return sent;
    }

    void Open(std::string_view body, Descriptor fieldFile)
    {
        // The run's bitmap itself, when the renderer shares it.
        fieldFile_ = std::move(fieldFile);
        PictureOpening opening;
        if (!ReadOpenMessage(body, opening)) {
            failure_ = "the picture's process was handed an opening it could not read";
            return;
        }
        try {
            maker_.Open(opening.Path, opening.Settings, opening.Numbers, opening.Width, opening.Height);
        } catch (const std::bad_alloc&) {
            failure_ = "not enough memory for a picture of " + std::to_string(opening.Width) + " x " + std::to_string(opening.Height) + " pixels";
            return;
        }
    }

    bool Compose(std::string_view body)
    {
        if (failure_.empty() && !ReadComposeMessage(body, fieldFile_.Get(), model_)) {
            failure_ = "the picture's process could not take over the run's field";
        }
        // The mapping, if any, keeps what it needs.
        fieldFile_.Close();
        if (!failure_.empty()) {
            return false;
        }
        maker_.Compose(model_);
        std::string error;
        if (!maker_.Encode(error)) {
            failure_ = error;
            return false;
        }
        return true;
    }

    PictureMaker& maker_;
    NoMessages messages_;
    Model model_;
    Descriptor fieldFile_;
    // Kept until the picture is asked for.
    std::string failure_;
};

} // namespace

int ServePicture(PictureChannel& channel, const PictureMakerSource& source, std::unique_ptr<PictureMaker>& maker)
{
    try {
        std::string error;
        maker = MakePictureMaker(source, error);
        if (!maker) {
            (void)channel.Send(PictureChannel::Kind::Failed, error);
            return 1;
        }
        if (!channel.Send(PictureChannel::Kind::Loaded, {})) {
            return 0;
        }
        // One after the other: loading the font configuration on a thread
        // of its own, beside the application's start or the module's load,
        // gained nothing measurable here.
        maker->LoadAhead();
        maker->StartApplication();
        PictureWork work(*maker);
        PictureChannel::Kind kind{};
        std::string body;
        int received = -1;
        int status = 0;
        while (channel.Receive(kind, body, &received)) {
            if (!work.Take(kind, body, Descriptor(received), channel, status)) {
                return status;
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        (void)channel.Send(PictureChannel::Kind::Failed, "not enough memory to draw the picture");
        return 1;
    }
}

} // namespace varnok

#include "render/picture_service.h"

#include "engine/model.h"
#include "platform/message_sink.h"
#include "platform/pixel_buffer.h"
#include "platform/posix_file.h"
#include "render/memory_file.h"
#include "render/picture_channel.h"
#include "render/picture_messages.h"

#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

namespace varnok {

namespace {

// A bitmap file's two headers, before its pixels: the picture's file is
// made ahead at that size.
constexpr std::size_t kBitmapHeadersBytes = 14 + 40;

// The model the picture is composed from shows no messages.
class NoMessages final : public MessageSink {
public:
    void Show(const std::string&) override { }
};

// The encoded picture, in the file in memory made for it (or, failing
// that, a new one) that goes with the message; in the message itself where
// no such file can be had.
int SendPicture(PictureChannel& channel, const PictureMaker& maker, Descriptor& file)
{
    if (!file.IsOpen()) {
        file = MakeMemoryFile("varnok-picture", 0);
    }
    if (file.IsOpen()) {
        DescriptorBuffer buffer(file.Get());
        std::ostream out(&buffer);
        maker.Write(out);
        out.flush();
        // The file was made for a bitmap; a PNG is smaller.
        const off_t size = ::lseek(file.Get(), 0, SEEK_CUR);
        if (!out || buffer.Error() != 0 || size < 0 || ::ftruncate(file.Get(), size) != 0) {
            return channel.Send(PictureChannel::Kind::Failed, "the encoded picture could not be kept") ? 0 : 1;
        }
        return channel.Send(PictureChannel::Kind::Picture, {}, {}, file.Get()) ? 0 : 1;
    }
    std::ostringstream out;
    maker.Write(out);
    if (!out) {
        return channel.Send(PictureChannel::Kind::Failed, "the encoded picture could not be kept") ? 0 : 1;
    }
    return channel.Send(PictureChannel::Kind::Picture, out.view()) ? 0 : 1;
}

// What the process does once its maker is loaded: nothing is sent back
// before the picture or what kept it from being drawn.
int DrawWhatIsAsked(PictureChannel& channel, PictureMaker& maker)
{
    // One after the other: loading the font configuration on a thread of
    // its own, beside the application's start or the module's load, gained
    // nothing measurable here.
    maker.LoadAhead();
    maker.StartApplication();
    NoMessages messages;
    Model model(messages);
    // Kept until the picture is asked for, which is when the renderer listens.
    std::string failure;
    // Made with the opening, while the run goes on: the field's pixels come
    // in one, the encoded picture goes out in the other.
    Descriptor fieldFile;
    Descriptor pictureFile;
    PictureChannel::Kind kind{};
    std::string body;
    int received = -1;
    while (channel.Receive(kind, body, &received)) {
        Descriptor file(received);
        if (kind == PictureChannel::Kind::Open) {
            fieldFile = std::move(file);
            PictureOpening opening;
            if (!ReadOpenMessage(body, opening)) {
                failure = "the picture's process was handed an opening it could not read";
                continue;
            }
            try {
                maker.Open(opening.Path, opening.Settings, opening.Numbers, opening.Width, opening.Height);
            } catch (const std::bad_alloc&) {
                failure = "not enough memory for a picture of " + std::to_string(opening.Width) + " x " + std::to_string(opening.Height) + " pixels";
                continue;
            }
            if (PixelBuffer::IsAddressable(opening.Width, opening.Height) && model.Field.ScreenBitmap.Create(opening.Width, opening.Height)) {
                pictureFile = MakeMemoryFile("varnok-picture", kBitmapHeadersBytes + model.Field.ScreenBitmap.SizeInBytes());
            }
            continue;
        }
        if (kind != PictureChannel::Kind::Compose) {
            (void)channel.Send(PictureChannel::Kind::Failed, "the picture's process was handed a message it does not know");
            return 1;
        }
        if (failure.empty() && !ReadComposeMessage(body, fieldFile.Get(), model)) {
            failure = "the picture's process could not take over the run's field";
        }
        std::string error;
        if (failure.empty()) {
            maker.Compose(model);
            if (!maker.Encode(error)) {
                failure = error;
            }
        }
        if (!failure.empty()) {
            return channel.Send(PictureChannel::Kind::Failed, failure) ? 0 : 1;
        }
        return SendPicture(channel, maker, pictureFile);
    }
    return 0;
}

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
        return DrawWhatIsAsked(channel, *maker);
    } catch (const std::bad_alloc&) {
        (void)channel.Send(PictureChannel::Kind::Failed, "not enough memory to draw the picture");
        return 1;
    }
}

} // namespace varnok

#include "render/picture_process.h"

#include "engine/model.h"
#include "platform/message_sink.h"
#include "platform/posix_file.h"
#include "render/picture_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace varnok {
namespace {

class NoMessages final : public MessageSink {
public:
    void Show(const std::string&) override { }
};

// What a picture of this model would show: every value Compose reads, and
// the pixels by their sum.
std::string Describe(const std::string& path, int width, int height, const Model& model)
{
    std::ostringstream text;
    text << path << " " << width << "x" << height << " depth " << model.Settings.SourceDepth << " points " << model.Profile.Count << " floor " << model.BathymetryPoints.size()
         << " separator " << model.Params.DecimalSeparator() << " range " << model.Run.MaxRange << " last " << model.Field.PictureMaxX << "," << model.Field.PictureMaxY;
    const PixelBuffer& bitmap = model.Field.ScreenBitmap;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bitmap.SizeInBytes(); ++i) {
        sum = sum * 31 + bitmap.Bits()[i];
    }
    text << " bitmap " << bitmap.Width() << "x" << bitmap.Height() << " " << sum;
    return text.str();
}

// A maker whose picture is the description of what it was handed, padded
// to padding bytes; Encode fails with refusal when that is set, and the
// process ends with status 3 as it writes when endsWriting.
class DescribingMaker final : public PictureMaker {
public:
    DescribingMaker(std::string refusal, std::size_t padding, bool endsWriting = false)
        : refusal_(std::move(refusal))
        , padding_(padding)
        , endsWriting_(endsWriting)
    {
    }
    void LoadAhead() override { }
    void StartApplication() override { }
    void Open(const std::string& path, const EngineSettings&, const NumberText&, int width, int height) override
    {
        path_ = path;
        width_ = width;
        height_ = height;
    }
    void Compose(const Model& model) override { picture_ = Describe(path_, width_, height_, model); }
    bool Encode(std::string& error) override
    {
        error = refusal_;
        return refusal_.empty();
    }
    void Write(std::ostream& out) const override
    {
        if (endsWriting_) {
            std::_Exit(3);
        }
        out << picture_;
        for (std::size_t i = picture_.size(); i < padding_; ++i) {
            out.put('.');
        }
    }

private:
    std::string refusal_;
    std::size_t padding_;
    bool endsWriting_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::string picture_;
};

// A model as a run leaves it, with a bitmap of its own size and, unless
// flat, the points of a floor.
void FillModel(Model& model, int width, int height, bool flat = false)
{
    model.Params.CreateParams(',');
    model.Settings.SourceDepth = 123.5;
    model.Profile.SetSinglePoint(0, 1500);
    ASSERT_TRUE(model.Profile.Append(100, 1490));
    if (!flat) {
        model.BathymetryPoints = {{0, 100}, {5000, 200}, {9000, 150}};
    }
    model.Run.MaxRange = 12.25;
    // A bitmap of this size already there (shared with the process) is kept.
    if (model.Field.ScreenBitmap.Width() != width || model.Field.ScreenBitmap.Height() != height) {
        ASSERT_TRUE(model.Field.ScreenBitmap.Create(width, height));
    }
    for (std::size_t i = 0; i < model.Field.ScreenBitmap.SizeInBytes(); ++i) {
        model.Field.ScreenBitmap.Bits()[i] = static_cast<std::uint8_t>(i * 7 + i / 977);
    }
    model.Field.PictureMaxX = width - 1;
    model.Field.PictureMaxY = height - 1;
}

// The process is handed what the maker would be, and hands back what the
// maker wrote: the values and the pixels through their files in memory,
// also when the run's bitmap is not the size opened (the pixels then go in
// the message), when the picture is larger than the file made for it and
// when the floor has no points.
// How the run's bitmap reaches the process: in the message, shared with it,
// or shared and then replaced by another (as a run that made a new one
// would), which goes in the message.
enum class Bitmap { Copied, Shared, Replaced };

// A picture's process with a DescribingMaker, handed a model whose bitmap is
// width wide and opened openedWidth wide, and asked to encode it.
class EncodedInProcess {
public:
    EncodedInProcess(std::size_t padding, bool endsWriting, int openedWidth, int width, int height, bool flat, Bitmap bitmap = Bitmap::Copied)
        : process_(
            PictureProcess::Start([padding, endsWriting](std::string&) -> std::unique_ptr<PictureMaker> { return std::make_unique<DescribingMaker>("", padding, endsWriting); }))
        , model_(messages_)
    {
        if (process_ && bitmap != Bitmap::Copied) {
            process_->ShareBitmap(model_.Field.ScreenBitmap, width, height);
        }
        if (bitmap == Bitmap::Replaced) {
            model_.Field.ScreenBitmap.Release();
        }
        FillModel(model_, width, height, flat);
        maker_ = process_ ? process_->Maker(error_) : nullptr;
        if (maker_ != nullptr) {
            maker_->Open("far/picture.png", model_.Settings, model_.Params.Numbers(), openedWidth, height);
            maker_->Compose(model_);
            encoded_ = maker_->Encode(error_);
        }
    }

    // The maker, once the picture is encoded; nullptr before.
    PictureMaker* Maker() const { return encoded_ ? maker_ : nullptr; }
    const std::string& Error() const { return error_; }
    const Model& Handed() const { return model_; }

private:
    std::unique_ptr<PictureProcess> process_;
    NoMessages messages_;
    Model model_;
    PictureMaker* maker_ = nullptr;
    std::string error_;
    bool encoded_ = false;
};

// Where the picture goes: a stream in memory gets it sent back; a file gets
// it from the process itself, after what was written into it before; a file
// the process cannot write into is the stream's error, with its errno.
enum class Target { Memory, File, ReadOnlyFile };

// The picture written into target once: what ended up there, or "refused"
// with the error.
std::string WrittenPicture(PictureMaker& maker, Target target)
{
    if (target == Target::Memory) {
        std::ostringstream picture;
        maker.Write(picture);
        return picture ? picture.str() : "refused";
    }
    const std::string path = ::testing::TempDir() + "picture-process-test.out";
    std::ofstream(path) << "old";
    const Descriptor file(::open(path.c_str(), (target == Target::File ? O_WRONLY | O_TRUNC : O_RDONLY) | O_CLOEXEC));
    EXPECT_TRUE(file.IsOpen());
    DescriptorBuffer buffer(file.Get());
    std::ostream out(&buffer);
    out << "before:";
    maker.Write(out);
    out << ":after";
    out.flush();
    if (!out) {
        return "refused " + std::to_string(buffer.Error());
    }
    std::ifstream written(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(written), {});
}

// The process is handed what the maker would be, and hands back what the
// maker wrote: the values, and the pixels through the shared bitmap or the
// message, also when the run's bitmap is not the size opened or not the one
// shared, when the picture is large and when the floor has no points.
TEST(PictureProcessTest, HandsTheMakerWhatItWouldBeHandedAndGivesBackItsPicture)
{
    const struct {
        const char* Name;
        int OpenedWidth;
        int Width;
        std::size_t Padding;
        bool Flat;
        Bitmap Pixels;
    } cases[] = {
        {"as opened", 61, 61, 0, false, Bitmap::Copied},
        {"another size than opened", 40, 61, 0, false, Bitmap::Copied},
        {"larger than a socket's buffer", 61, 61, 600000, false, Bitmap::Copied},
        {"a flat floor", 61, 61, 0, true, Bitmap::Copied},
        {"the bitmap shared", 61, 61, 0, false, Bitmap::Shared},
        {"the shared bitmap replaced", 61, 61, 0, false, Bitmap::Replaced},
    };
    for (const auto& c : cases) {
        for (const Target target : {Target::Memory, Target::File, Target::ReadOnlyFile}) {
            SCOPED_TRACE(std::string(c.Name) + ", target " + std::to_string(static_cast<int>(target)));
            const int height = 37;
            const EncodedInProcess encoded(c.Padding, false, c.OpenedWidth, c.Width, height, c.Flat, c.Pixels);
            PictureMaker* maker = encoded.Maker();
            ASSERT_NE(maker, nullptr) << encoded.Error();
            const Model& model = encoded.Handed();
            std::string expected = Describe("far/picture.png", c.OpenedWidth, height, model);
            expected.resize(std::max(expected.size(), c.Padding), '.');
            const std::string written = WrittenPicture(*maker, target);
            switch (target) {
            case Target::Memory:
                EXPECT_EQ(written, expected);
                break;
            case Target::File:
                EXPECT_EQ(written, "before:" + expected + ":after");
                break;
            case Target::ReadOnlyFile:
                EXPECT_EQ(written, "refused " + std::to_string(EBADF));
                break;
            }
        }
    }
}

// Whatever keeps the process from drawing is what the renderer is told.
TEST(PictureProcessTest, SaysWhatKeptThePictureFromBeingDrawn)
{
    const struct {
        const char* Name;
        PictureMakerSource Source;
        // Said by Maker, or else by Encode.
        std::string WhenLoading;
        std::string WhenEncoding;
    } cases[] = {
        {"no maker",
            [](std::string& error) -> std::unique_ptr<PictureMaker> {
                error = "what draws the picture could not be loaded: nowhere.so";
                return nullptr;
            },
            "what draws the picture could not be loaded: nowhere.so", ""},
        {"a maker that refuses", [](std::string&) -> std::unique_ptr<PictureMaker> { return std::make_unique<DescribingMaker>("no colours left", 0); }, "", "no colours left"},
        {"a process that crashes", [](std::string&) -> std::unique_ptr<PictureMaker> { std::abort(); }, "the process that draws the picture was ended by signal 6", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<PictureProcess> process = PictureProcess::Start(c.Source);
        ASSERT_NE(process, nullptr);
        std::string error;
        PictureMaker* maker = process->Maker(error);
        if (!c.WhenLoading.empty()) {
            EXPECT_EQ(maker, nullptr);
            EXPECT_NE(error.find(c.WhenLoading), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(maker, nullptr) << error;
        NoMessages messages;
        Model model(messages);
        FillModel(model, 20, 10);
        maker->Open("picture.bmp", model.Settings, model.Params.Numbers(), 20, 10);
        maker->Compose(model);
        EXPECT_FALSE(maker->Encode(error));
        EXPECT_EQ(error, c.WhenEncoding);
    }
}

// A process that ends while it writes the picture leaves the write failed,
// saying how it ended, wherever the picture was to go.
TEST(PictureProcessTest, AProcessThatEndsWhileWritingSaysHowItEnded)
{
    for (const Target target : {Target::Memory, Target::File}) {
        SCOPED_TRACE(static_cast<int>(target));
        const EncodedInProcess encoded(0, true, 20, 20, 10, false);
        PictureMaker* maker = encoded.Maker();
        ASSERT_NE(maker, nullptr) << encoded.Error();
        try {
            (void)WrittenPicture(*maker, target);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& ended) {
            EXPECT_EQ(std::string(ended.what()), "the process that draws it ended with status 3 before the picture was written");
        }
    }
}

// Messages arrive whole and in order with the files sent along; a message
// cut short by the other end's close is none, and the file that came with
// it is closed.
TEST(PictureChannelTest, DeliversWholeMessagesWithTheirFilesOrNone)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    PictureChannel sender(ends[0]);
    PictureChannel receiver(ends[1]);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // More than a socket's buffer holds, so that the sends wait for the reads.
    const std::string large(3 << 20, 'x');
    std::thread sending([&] {
        EXPECT_TRUE(sender.Send(PictureChannel::Kind::Open, "first", " part", pipeEnds[1]));
        EXPECT_TRUE(sender.Send(PictureChannel::Kind::Compose, large, large));
        EXPECT_TRUE(sender.Send(PictureChannel::Kind::Loaded, {}));
    });
    PictureChannel::Kind kind{};
    std::string body;
    int file = -1;
    ASSERT_TRUE(receiver.Receive(kind, body, &file));
    EXPECT_EQ(kind, PictureChannel::Kind::Open);
    EXPECT_EQ(body, "first part");
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "!", 1), 1);
    char got = 0;
    EXPECT_EQ(::read(pipeEnds[0], &got, 1), 1);
    ::close(file);
    ASSERT_TRUE(receiver.Receive(kind, body, &file));
    EXPECT_EQ(kind, PictureChannel::Kind::Compose);
    EXPECT_EQ(body, large + large);
    EXPECT_EQ(file, -1);
    ASSERT_TRUE(receiver.Receive(kind, body));
    EXPECT_EQ(kind, PictureChannel::Kind::Loaded);
    EXPECT_TRUE(body.empty());
    sending.join();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    // A header that promises more than comes before the close.
    int cut[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, cut), 0);
    PictureChannel reader(cut[1]);
    const std::uint64_t header[2] = {static_cast<std::uint64_t>(PictureChannel::Kind::Picture), 100};
    ASSERT_EQ(::write(cut[0], header, sizeof header), static_cast<ssize_t>(sizeof header));
    ASSERT_EQ(::write(cut[0], "short", 5), 5);
    ::close(cut[0]);
    EXPECT_FALSE(reader.Receive(kind, body, &file));
    EXPECT_EQ(file, -1);
    EXPECT_FALSE(reader.Receive(kind, body)) << "broken for good";
}

} // namespace
} // namespace varnok

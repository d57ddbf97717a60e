#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnok {

// One end of the socket between the renderer and its picture's process:
// whole messages, each a kind and a body, in the order they were sent. A
// failed send or receive (the other end gone, a broken message) leaves the
// channel broken; from then on every call fails at once.
class PictureChannel {
public:
    enum class Kind : std::uint32_t {
        // The maker is loaded (from the picture's process).
        Loaded = 1,
        // The body is what went wrong (from the picture's process).
        Failed,
        // What opens the picture (to the picture's process).
        Open,
        // The finished run's field and what is drawn over it (to it).
        Compose,
        // The picture is composed and encoded (from it).
        Encoded,
        // Write the picture into the file that comes with the message (to
        // it); the answer is Written, its body the errno value of the
        // write, 0 when it was written.
        WriteTo,
        Written,
        // Send the picture (to it); the answer is Picture, with the encoded
        // file in the body or in the file that comes with it.
        WriteHere,
        Picture,
    };

    // Takes over fd, a connected stream socket.
    explicit PictureChannel(int fd)
        : fd_(fd)
    {
    }
    PictureChannel(const PictureChannel&) = delete;
    PictureChannel& operator=(const PictureChannel&) = delete;
    ~PictureChannel() { Close(); }

    // The body in two parts, sent as one message (the second is a picture's
    // pixels, which are not copied), and with file (a descriptor, -1 for
    // none) a copy of that open file for the other end, which is how
    // pictures go: a socket's buffer holds a fraction of one, and each
    // time it fills both ends wait for each other.
    [[nodiscard]] bool Send(Kind kind, std::string_view body, std::string_view more = {}, int file = -1);
    // Waits for the next message; false at the other end's close or when
    // it is not a message. A file that came with it is in file (the
    // caller's to close), -1 when none did; without file one is closed.
    [[nodiscard]] bool Receive(Kind& kind, std::string& body, int* file = nullptr);
    // The other end's receive ends, or it sees the close.
    void Close();

private:
    // Closes the channel and the file that came with a broken message.
    void Fail(int* file);

    int fd_;
};

} // namespace varnok

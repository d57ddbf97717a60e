/*
 * Carries messages over a stream socket, which keeps no message boundaries, by putting a
 * fixed-size header with the body's length before each body. Send gathers header and body parts
 * into one sendmsg call and goes on after partial sends; Receive reads the header, then exactly as
 * many bytes as it announces. A descriptor travels as ancillary data with the header. After a
 * failure the position in the stream is unknown, so both directions close the socket instead of
 * trying again.
 */
#include "render/picture_channel.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace varnok {

namespace {

// Sent as it lies in memory, so both ends need the same layout. The fields take 4 + 4 + 8 = 16
// bytes, Unused filling the place where padding would otherwise stand before Size.
struct Header {
    std::uint32_t Kind = 0;
    std::uint32_t Unused = 0;
    std::uint64_t Size = 0;
};

// Reads count bytes; false at the other end's close or an error.
bool ReadAll(int fd, char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::read(fd, bytes, count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that the other end has closed; as bytes are still due, that is a failure too.
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// Reads a message's header and the file that came with it: kept in file,
// closed without one.
bool ReadHeader(int fd, Header& header, int* file)
{
    iovec part{&header, sizeof header};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t got = 0;
    do {
        // The first bytes must be taken with recvmsg, as a plain read would not hand over the
        // descriptor that comes with them.
        got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        return false;
    }
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr; item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_RIGHTS && item->cmsg_len == CMSG_LEN(sizeof(int))) {
            int received = -1;
            std::memcpy(&received, CMSG_DATA(item), sizeof received);
            if (file != nullptr && *file < 0) {
                *file = received;
            } else {
                ::close(received);
            }
        }
    }
    const auto count = static_cast<std::size_t>(got);
    // A stream may deliver part of the header: after 10 of 16 bytes, ReadAll fetches the other 6
    // to offset 10.
    return count == sizeof header || ReadAll(fd, reinterpret_cast<char*>(&header) + count, sizeof header - count);
}

} // namespace

bool PictureChannel::Send(Kind kind, std::string_view body, std::string_view more, int file)
{
    if (fd_ < 0) {
        return false;
    }
    Header header;
    header.Kind = static_cast<std::uint32_t>(kind);
    header.Size = body.size() + more.size();
    std::array<iovec, 3> parts{{
        {&header, sizeof header},
        {const_cast<char*>(body.data()), body.size()},
        {const_cast<char*>(more.data()), more.size()},
    }};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    std::size_t first = 0;
    while (first < parts.size()) {
        msghdr message{};
        message.msg_iov = parts.data() + first;
        message.msg_iovlen = parts.size() - first;
        // The file goes with the first bytes.
        if (file >= 0 && first == 0 && parts[0].iov_len == sizeof header) {
            // A header of full length shows that nothing has gone out yet. A call repeated after
            // EINTR attaches the file again, while one after a partial send does not, so the other
            // end gets it once.
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr* rights = CMSG_FIRSTHDR(&message);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(rights), &file, sizeof file);
        }
        // Not SIGPIPE when the other end has gone: that is a failed send.
        const ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0) {
            Close();
            return false;
        }
        auto left = static_cast<std::size_t>(sent);
        // Passes over the parts sent in full, then shortens the one that was cut. With parts of
        // 16, 100 and 1000 bytes and 66 sent, the header is done and the body goes on at byte 50.
        // Empty parts are passed over as well, since 0 >= 0.
        while (first < parts.size() && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            ++first;
        }
        if (first < parts.size()) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return true;
}

bool PictureChannel::Receive(Kind& kind, std::string& body, int* file)
{
    if (file != nullptr) {
        *file = -1;
    }
    Header header;
    // ReadHeader stores a descriptor only where *file is negative, which is why it is set to -1
    // before this call. The size is checked before the body is resized to it.
    if (fd_ < 0 || !ReadHeader(fd_, header, file) || header.Size > body.max_size()) {
        Fail(file);
        return false;
    }
    body.resize(static_cast<std::size_t>(header.Size));
    if (!ReadAll(fd_, body.data(), body.size())) {
        Fail(file);
        return false;
    }
    kind = static_cast<Kind>(header.Kind);
    return true;
}

void PictureChannel::Fail(int* file)
{
    if (file != nullptr && *file >= 0) {
        ::close(*file);
        *file = -1;
    }
    Close();
}

void PictureChannel::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a later Close, such as the destructor's, do nothing instead of closing a number
        // that may by then belong to another file.
        fd_ = -1;
    }
}

} // namespace varnok

/*
 * Turns an image into an uncompressed 24-bit bitmap file in two steps. Prepare checks the size,
 * keeps an RGB32 form of the image and stores the row and pixel byte counts; Write then builds the
 * 54 bytes of headers from these and streams the rows through one reused buffer. Write therefore
 * needs a Prepare that succeeded.
 */
#include "picture/windows_bitmap.h"

#include <cstdint>
#include <limits>
#include <string>

namespace varnok {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kBitsPerPixel = 24;
// Qt's resolution for an image without one: 72 dots per inch.
constexpr int kDotsPerMeterWithoutResolution = 2834;

// Writes the headers' numbers in the file's byte order, whatever the machine's.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(char* at)
        : at_(at)
    {
    }

    void Put16(std::uint16_t value) { Put(value, 2); }
    void Put32(std::uint32_t value) { Put(value, 4); }
    void PutSigned32(std::int32_t value) { Put(static_cast<std::uint32_t>(value), 4); }
    char* At() const { return at_; }

private:
    // Emits the low byte first: 0x4D42 in two bytes becomes 0x42, 0x4D, the letters "BM".
    void Put(std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            *at_++ = static_cast<char>((value >> (8 * i)) & 0xFFu);
        }
    }

    char* at_;
};

int DotsPerMeter(int dots)
{
    return dots != 0 ? dots : kDotsPerMeterWithoutResolution;
}

} // namespace

bool WindowsBitmap::Prepare(const QImage& image, std::string& error)
{
    // Lets go of the earlier picture first, so that a failed Prepare doesn't keep its pixels.
    rgb_ = QImage();
    if (image.isNull()) {
        // Qt's writer's words, which a picture saved from the window showed.
        error = "Image is empty";
        return false;
    }
    // Rounds a row up to whole 32-bit words: 3 pixels are 72 bits, (72 + 31) / 32 is 3 words, so
    // 12 bytes hold 9 bytes of colour. The width is widened before multiplying, so the product
    // isn't formed in int.
    const qsizetype rowBytes = (static_cast<qsizetype>(image.width()) * kBitsPerPixel + 31) / 32 * 4;
    const qsizetype pixelBytes = rowBytes * image.height();
    // The headers count towards the limit because the file size field holds their 54 bytes plus
    // the pixels.
    if (pixelBytes > std::numeric_limits<std::int32_t>::max() - (kFileHeaderBytes + kInfoHeaderBytes)) {
        error = "a " + std::to_string(image.width()) + " × " + std::to_string(image.height()) + " picture is too large for a bitmap file";
        return false;
    }
    // Write reads the scan lines as QRgb values, which holds for this format's 32-bit pixels.
    rgb_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    rowBytes_ = rowBytes;
    pixelBytes_ = pixelBytes;
    return true;
}

void WindowsBitmap::Write(std::ostream& out) const
{
    constexpr qsizetype offset = kFileHeaderBytes + kInfoHeaderBytes;
    char headers[offset];
    LittleEndianWriter header(headers);
    header.Put16(0x4D42); // "BM"
    header.Put32(static_cast<std::uint32_t>(offset + pixelBytes_));
    header.Put16(0);
    header.Put16(0);
    header.Put32(static_cast<std::uint32_t>(offset));
    header.Put32(kInfoHeaderBytes);
    header.PutSigned32(rgb_.width());
    // A positive height declares the rows bottom up, so the loop below must start at the last scan
    // line.
    header.PutSigned32(rgb_.height());
    header.Put16(1);
    header.Put16(kBitsPerPixel);
    header.Put32(0); // uncompressed
    header.Put32(static_cast<std::uint32_t>(pixelBytes_));
    header.PutSigned32(DotsPerMeter(rgb_.dotsPerMeterX()));
    header.PutSigned32(DotsPerMeter(rgb_.dotsPerMeterY()));
    header.Put32(0); // no colour table
    header.Put32(0);
    out.write(headers, offset);
    // Blue, green and red, each row padded with zeros to a whole number of
    // 32-bit words.
    std::string row(static_cast<std::size_t>(rowBytes_), '\0');
    // A failed stream ends the loop early instead of converting the remaining rows for nothing.
    for (int y = rgb_.height() - 1; y >= 0 && out; --y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(rgb_.constScanLine(y));
        char* at = row.data();
        for (int x = 0; x < rgb_.width(); ++x) {
            *at++ = static_cast<char>(qBlue(pixel[x]));
            *at++ = static_cast<char>(qGreen(pixel[x]));
            *at++ = static_cast<char>(qRed(pixel[x]));
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

} // namespace varnok

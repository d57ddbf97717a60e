#include "picture/windows_bitmap.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <limits>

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

// The rows bottom up, blue, green and red, each padded with zeros to a
// whole number of 32-bit words.
void PutPixelRows(const QImage& image, qsizetype rowBytes, char* at)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        char* out = at;
        for (int x = 0; x < image.width(); ++x) {
            *out++ = static_cast<char>(qBlue(pixel[x]));
            *out++ = static_cast<char>(qGreen(pixel[x]));
            *out++ = static_cast<char>(qRed(pixel[x]));
        }
        std::fill(out, at + rowBytes, '\0');
        at += rowBytes;
    }
}

} // namespace

bool EncodeWindowsBitmap(const QImage& image, QByteArray& bytes, std::string& error)
{
    bytes.clear();
    if (image.isNull()) {
        // Qt's writer's words, which a picture saved from the window showed.
        error = "Image is empty";
        return false;
    }
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const qsizetype rowBytes = (static_cast<qsizetype>(rgb.width()) * kBitsPerPixel + 31) / 32 * 4;
    const qsizetype pixelBytes = rowBytes * rgb.height();
    const qsizetype offset = kFileHeaderBytes + kInfoHeaderBytes;
    if (pixelBytes > std::numeric_limits<std::int32_t>::max() - offset) {
        error = "a " + std::to_string(rgb.width()) + " × " + std::to_string(rgb.height()) + " picture is too large for a bitmap file";
        return false;
    }
    bytes.resize(offset + pixelBytes);
    LittleEndianWriter header(bytes.data());
    header.Put16(0x4D42); // "BM"
    header.Put32(static_cast<std::uint32_t>(offset + pixelBytes));
    header.Put16(0);
    header.Put16(0);
    header.Put32(static_cast<std::uint32_t>(offset));
    header.Put32(kInfoHeaderBytes);
    header.PutSigned32(rgb.width());
    header.PutSigned32(rgb.height());
    header.Put16(1);
    header.Put16(kBitsPerPixel);
    header.Put32(0); // uncompressed
    header.Put32(static_cast<std::uint32_t>(pixelBytes));
    header.PutSigned32(DotsPerMeter(rgb.dotsPerMeterX()));
    header.PutSigned32(DotsPerMeter(rgb.dotsPerMeterY()));
    header.Put32(0); // no colour table
    header.Put32(0);
    PutPixelRows(rgb, rowBytes, header.At());
    return true;
}

} // namespace varnok

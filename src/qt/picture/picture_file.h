#pragma once

#include "picture/windows_bitmap.h"
#include "platform/status.h"

#include <QByteArray>
#include <QImage>

#include <ostream>
#include <string>

namespace varnok {

enum class PictureFormat {
    Bmp,
    Png,
};

// PNG for a name that ends in ".png" in any letter case, BMP otherwise.
PictureFormat PictureFormatFor(const std::string& path);

// The image as a file: a 24-bit Windows bitmap, written from the image a
// row at a time, or a PNG with the same pixels, encoded ahead.
class PictureFile {
public:
    // False with error set when it cannot be encoded (an empty image, one
    // too large for a bitmap, memory).
    [[nodiscard]] bool Prepare(const QImage& image, PictureFormat format, std::string& error);
    // The stream's state tells whether it was written.
    void Write(std::ostream& out) const;

private:
    PictureFormat format_ = PictureFormat::Bmp;
    WindowsBitmap bitmap_;
    QByteArray png_;
};

// Encodes the image in the format its name asks for and writes it through
// the one output writer, with the name exactly as given.
Status SavePicture(const QImage& image, const std::string& path);

} // namespace varnok

/*
 * Picks a picture's file format from its name, encodes the image in memory and hands the bytes to
 * a stream. SavePicture runs the whole path: PictureFormatFor chooses, Prepare encodes, and
 * WriteOutputFile calls Write with its stream. Prepare must have succeeded before Write, which
 * relies on the format and data it left behind. An image that can't be encoded is thus reported
 * before the output file is asked for.
 */
#include "picture/picture_file.h"

#include "files/output_file.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>

namespace varnok {

PictureFormat PictureFormatFor(const std::string& path)
{
    constexpr std::string_view kPng = ".png";
    // A shorter name would put the start of the comparison before the beginning of the string.
    if (path.size() < kPng.size()) {
        return PictureFormat::Bmp;
    }
    // Lowercasing the name's side makes "a.PNG" match; "a.png.bak" ends in ".bak" and gives a
    // bitmap.
    const bool png = std::equal(
        kPng.begin(), kPng.end(), path.end() - static_cast<std::ptrdiff_t>(kPng.size()), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return png ? PictureFormat::Png : PictureFormat::Bmp;
}

bool PictureFile::Prepare(const QImage& image, PictureFormat format, std::string& error)
{
    format_ = format;
    png_.clear();
    try {
        if (format == PictureFormat::Bmp) {
            return bitmap_.Prepare(image, error);
        }
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        // RGB32 is written as 24 bits per pixel.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
            error = writer.errorString().toStdString();
            // A failed write may leave part of a file in the buffer, which Write would otherwise
            // send out.
            png_.clear();
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        png_ = QByteArray();
        error = "not enough memory to encode a " + std::to_string(image.width()) + " × " + std::to_string(image.height()) + " picture";
        return false;
    }
}

void PictureFile::Write(std::ostream& out) const
{
    if (format_ == PictureFormat::Bmp) {
        bitmap_.Write(out);
        return;
    }
    out.write(png_.constData(), static_cast<std::streamsize>(png_.size()));
}

Status SavePicture(const QImage& image, const std::string& path)
{
    PictureFile file;
    std::string error;
    if (!file.Prepare(image, PictureFormatFor(path), error)) {
        return Status::Error(error);
    }
    return WriteOutputFile(path, [&file](std::ostream& out) { file.Write(out); });
}

} // namespace varnok

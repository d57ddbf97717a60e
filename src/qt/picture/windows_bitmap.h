#pragma once

#include <QImage>

#include <ostream>
#include <string>

namespace varnok {

// An image as a 24-bit Windows bitmap file: byte for byte what Qt's own BMP
// writer makes of it (the same headers, resolution and row padding). Qt's
// image writer instantiates every image-format plugin installed before it
// settles on its built-in BMP code, milliseconds in a fresh process that a
// one-beam render would otherwise spend on loading JPEG and GIF codecs; this
// needs none of them. The file is written from the image a row at a time,
// so that a large picture is never held twice.
class WindowsBitmap {
public:
    // Takes the image (a shallow copy: it stays as it is while the bitmap
    // may be written). False with error set for an empty image or one too
    // large for the format's 32-bit sizes.
    [[nodiscard]] bool Prepare(const QImage& image, std::string& error);

    // The headers and the rows, bottom up; the stream's state tells whether
    // they were written.
    void Write(std::ostream& out) const;

private:
    QImage rgb_;
    qsizetype rowBytes_ = 0;
    qsizetype pixelBytes_ = 0;
};

} // namespace varnok

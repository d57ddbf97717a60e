#pragma once

#include <QByteArray>

#include <string>

class QImage;

namespace varnok {

// The image as a 24-bit Windows bitmap file: byte for byte what Qt's own BMP
// writer makes of it (the same headers, resolution and row padding). Qt's
// image writer instantiates every image-format plugin installed before it
// settles on its built-in BMP code, milliseconds in a fresh process that a
// one-beam render would otherwise spend on loading JPEG and GIF codecs; this
// needs none of them. False with error set for an empty image or one too
// large for the format's 32-bit sizes.
[[nodiscard]] bool EncodeWindowsBitmap(const QImage& image, QByteArray& bytes, std::string& error);

} // namespace varnok

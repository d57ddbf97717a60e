#pragma once

#include "picture/windows_bitmap.h"
#include "platform/status.h"

#include <QByteArray>
#include <QFont>
#include <QImage>

#include <ostream>
#include <string>

namespace varnok {

class Model;
class PixelBuffer;

enum class PictureFormat;

// The picture area's persistent image: the shaded field with the sea floor
// (when there is one), the profile curve and the info text over it. This is
// what the window shows and what "Save image" writes.

class PictureImage {
public:
    PictureImage();

    // The inner size of the picture area; the image is replaced when it
    // changes and cleared at the next Compose. False, with the old image
    // kept, when there is not enough memory for the new one.
    bool SetSize(int width, int height);
    const QImage& Image() const { return image_; }

    // Clears to black, copies the screen bitmap and draws the overlays.
    void Compose(const Model& model);

    // Opens the font, with the glyphs of these characters (InfoCharacters),
    // and for a PNG Qt's image writers now (milliseconds in a fresh process)
    // rather than in the first Compose and SavePicture, so that a caller can
    // do that while a run goes on. Each glyph takes some 15 microseconds to
    // hint, which a short run waits for: only those the picture will show.
    // A BMP is encoded without Qt's writers.
    void PrepareToSave(PictureFormat format, const std::string& characters) const;

private:
    QImage image_;
    QFont font_;
};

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

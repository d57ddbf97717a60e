#pragma once

#include "picture/picture_file.h"

#include <QFont>
#include <QImage>

#include <string>

namespace varnok {

class Model;
class PixelBuffer;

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

} // namespace varnok

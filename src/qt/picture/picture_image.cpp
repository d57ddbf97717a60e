#include "picture/picture_image.h"

#include "engine/model.h"
#include "picture/overlays.h"
#include "platform/pixel_buffer.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace varnok {

namespace {

// Copies the screen bitmap, the right way up, onto an RGB32 image from its
// top left, as far as both reach. A painter would convert and flip it
// through its general transform path, several times slower for the same
// pixels.
void CopyScreenBitmap(QImage& image, const PixelBuffer& bitmap)
{
    if (bitmap.IsNull()) {
        return;
    }
    const int width = std::min(image.width(), bitmap.Width());
    const int height = std::min(image.height(), bitmap.Height());
    for (int y = 0; y < height; ++y) {
        // Memory row 0 is the picture's last row.
        const std::uint8_t* from = bitmap.Bits() + static_cast<std::size_t>(bitmap.Height() - 1 - y) * static_cast<std::size_t>(bitmap.Stride());
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, from += 3) {
            to[x] = qRgb(from[2], from[1], from[0]);
        }
    }
}

} // namespace

PictureImage::PictureImage()
    : font_(PictureFont())
{
}

bool PictureImage::SetSize(int width, int height)
{
    if (width < 0) {
        width = 0;
    }
    if (height < 0) {
        height = 0;
    }
    if (image_.width() == width && image_.height() == height) {
        return true;
    }
    QImage image(width, height, QImage::Format_RGB32);
    // Qt gives a null image when the memory cannot be had.
    if (image.isNull() && width > 0 && height > 0) {
        return false;
    }
    image.fill(Qt::black);
    image_ = std::move(image);
    return true;
}

void PictureImage::Compose(const Model& model)
{
    if (image_.isNull()) {
        return;
    }
    image_.fill(Qt::black);
    CopyScreenBitmap(image_, model.Field.ScreenBitmap);
    QPainter painter(&image_);
    // The floor of the settings as they are now, as the profile is, so that
    // a floor set before a run shows at once.
    DrawFloor(painter, FloorOfSettings(model.Settings, model.BathymetryPoints), model.Settings, image_.width());
    DrawSSP(painter, model.Profile, model.Settings, model.Field.PictureMaxX, image_.height());
    DrawInfo(painter, model.Settings, model.Run.MaxRange, model.Params.Numbers(), image_.height(), font_);
}

void PictureImage::PrepareToSave(PictureFormat format, const std::string& characters) const
{
    // Drawing the characters once makes Qt open the font and cache their
    // glyphs; encoding a few pixels loads the image writers, which only a
    // PNG goes through.
    QImage scratch(8, 8, QImage::Format_RGB32);
    {
        QPainter painter(&scratch);
        painter.setFont(font_);
        painter.drawText(0, 8, QString::fromStdString(characters));
    }
    if (format != PictureFormat::Png) {
        return;
    }
    PictureFile file;
    std::string error;
    [[maybe_unused]] const bool encoded = file.Prepare(scratch, format, error);
}

} // namespace varnok

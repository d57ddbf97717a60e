#include "picture/picture_image.h"

#include "engine/model.h"
#include "picture/overlays.h"
#include "platform/pixel_buffer.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace varnok {

QImage WrapScreenBitmap(const PixelBuffer& bitmap)
{
    if (bitmap.IsNull()) {
        return QImage();
    }
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888);
}

void DrawScreenBitmap(QPainter& painter, const PixelBuffer& bitmap)
{
    const QImage view = WrapScreenBitmap(bitmap);
    if (view.isNull()) {
        return;
    }
    painter.save();
    // Memory row 0 is the picture's last row.
    painter.translate(0, bitmap.Height());
    painter.scale(1, -1);
    painter.drawImage(0, 0, view);
    painter.restore();
}

PictureImage::PictureImage()
    : font_(PictureFont())
{
}

void PictureImage::SetSize(int width, int height)
{
    if (width < 0) {
        width = 0;
    }
    if (height < 0) {
        height = 0;
    }
    if (image_.width() != width || image_.height() != height) {
        image_ = QImage(width, height, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }
}

void PictureImage::Compose(const Model& model)
{
    if (image_.isNull()) {
        return;
    }
    image_.fill(Qt::black);
    QPainter painter(&image_);
    DrawScreenBitmap(painter, model.field.ScreenBitmap);
    DrawSSP(painter, model.profile, model.settings, model.field.PictureMaxX, image_.height());
    DrawInfo(painter, model.settings, model.run.MaxRange, model.params.Numbers(), image_.height(), font_);
}

bool SavePictureBmp(const QImage& image, const std::string& path, std::string& error)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    QImageWriter writer(&file, "BMP");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        error = writer.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace varnok

/*
 * Draws an image it does not own, unscaled, inside a sunken black frame, and reports mouse
 * positions from the same inner corner.
 */
#include "ui/picture_box.h"

#include "picture/main_window_layout.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace varnok {

PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kPictureBorder);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

// Only the pointer is kept, so the image must outlive its use here; null leaves the box black.
void PictureBox::SetImage(const QImage* image)
{
    image_ = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (image_ == nullptr || image_->isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawImage(contentsRect().topLeft(), *image_);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    // With a 2-pixel border, (12, 7) becomes (10, 5); over the border the result can be negative.
    const QPointF inner = event->position() - QPointF(contentsRect().topLeft());
    emit MouseMoved(inner.x(), inner.y());
    QFrame::mouseMoveEvent(event);
}

} // namespace varnok

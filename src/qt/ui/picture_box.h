#pragma once

#include <QFrame>

class QImage;

namespace varnok {

// The picture area: a black box with a 2-pixel sunken border that shows the
// persistent picture image in its inner area and reports mouse moves in
// inner-area pixels.
class PictureBox final : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void SetImage(const QImage* image);
    QSize InnerSize() const { return contentsRect().size(); }

signals:
    void MouseMoved(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const QImage* image_ = nullptr;
};

} // namespace varnok

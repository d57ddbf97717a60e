#include "picture/overlays.h"

#include "engine/profile.h"
#include "engine/sea_floor.h"
#include "params/engine_settings.h"
#include "params/number_text.h"
#include "picture/info_text.h"
#include "platform/rounding.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace varnok {

namespace {

const QColor kOverlayYellow(255, 255, 0);
// A saturated orange: apart from the gray field at every level, from black
// to white, by its hue, and from the profile's yellow.
const QColor kFloorOrange(255, 120, 0);

// Far enough outside any picture to be clipped, near enough for the raster
// engine's fixed-point coordinates.
int ClampedCoordinate(double value)
{
    return std::clamp(RoundToInt32(value), -1000000, 1000000);
}

} // namespace

QFont PictureFont()
{
    const QStringList families = QFontDatabase::families();
    QString family = QStringLiteral("DejaVu Sans");
    for (const char* candidate : {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}) {
        if (families.contains(QString::fromLatin1(candidate), Qt::CaseInsensitive)) {
            family = QString::fromLatin1(candidate);
            break;
        }
    }
    QFont font(family);
    font.setPixelSize(11);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void DrawSSP(QPainter& painter, const SoundSpeedProfile& profile, const EngineSettings& settings, int pictureMaxX, int innerHeight)
{
    painter.setPen(QPen(kOverlayYellow, 1));
    painter.setBrush(Qt::NoBrush);
    const bool smooth = settings.SmoothsProfile();
    const int n = std::max(innerHeight, 0);
    QPolygon curve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double speed = SoundSpeedAt(profile, smooth, i / settings.DepthScale);
        curve[i] = QPoint(ClampedCoordinate(speed - 1700 + pictureMaxX), i);
    }
    painter.drawPolyline(curve);
    for (const SSPPoint& point : profile) {
        const QPoint centre(ClampedCoordinate(point.Speed - 1700 + pictureMaxX), ClampedCoordinate(settings.DepthScale * point.Depth));
        painter.drawEllipse(centre, 3, 3);
    }
}

void DrawFloor(QPainter& painter, const SeaFloor& floor, const EngineSettings& settings, int pictureWidth)
{
    if (!floor.Exists()) {
        return;
    }
    painter.setPen(QPen(kFloorOrange, 1));
    painter.setBrush(Qt::NoBrush);
    const int n = std::max(pictureWidth, 0);
    QPolygon line(n + 1);
    // The columns go forward, as a ray does: the floor's interval is kept
    // from one to the next instead of searched for.
    int interval = 0;
    for (int x = 0; x <= n; ++x) {
        const double depth = floor.Shape.DepthAt(x / settings.DistanceScale, interval);
        line[x] = QPoint(x, ClampedCoordinate(depth * settings.DepthScale));
    }
    painter.drawPolyline(line);
}

OutlinedTextPrinter::OutlinedTextPrinter(QPainter& painter, const QFont& font)
    : painter_(painter)
{
    painter_.setFont(font);
    const QFontMetrics metrics(font);
    ascent_ = metrics.ascent();
    lineHeight_ = metrics.height();
}

void OutlinedTextPrinter::PrintOutlined(const std::string& text)
{
    const QString line = QString::fromStdString(text);
    const int x0 = position_.x();
    const int y0 = position_.y();
    painter_.setPen(QColor(0, 0, 0));
    const QPoint outline[] = {{x0 - 1, y0}, {x0 + 1, y0}, {x0, y0 - 1}, {x0, y0 + 1}, {x0 + 2, y0 + 1}, {x0 + 2, y0 + 2}};
    // drawText places the baseline; the printed position is the top left.
    for (const QPoint& at : outline) {
        painter_.drawText(at.x(), at.y() + ascent_, line);
    }
    painter_.setPen(QColor(255, 255, 255));
    painter_.drawText(x0, y0 + ascent_, line);
    position_ = QPoint(0, y0 + lineHeight_);
}

void DrawInfo(QPainter& painter, const EngineSettings& settings, double maxRange, const NumberText& numbers, int innerHeight, const QFont& font)
{
    OutlinedTextPrinter printer(painter, font);
    const auto lines = InfoLines(settings, maxRange, numbers);
    printer.MoveTo(QPoint(0, innerHeight - static_cast<int>(lines.size()) * printer.LineHeight()));
    for (const std::string& line : lines) {
        printer.PrintOutlined(line);
    }
}

} // namespace varnok

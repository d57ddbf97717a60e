#pragma once

#include <QFont>
#include <QPoint>

#include <string>

class QPainter;

namespace varnok {

class NumberText;
struct EngineSettings;
struct SeaFloor;
struct SoundSpeedProfile;

// The picture's text font: bold sans serif of 11 pixels, the first of
// "MS Sans Serif", "Liberation Sans", "DejaVu Sans" that is installed.
QFont PictureFont();

// The profile as a yellow polyline, one point per pixel row from the surface
// to one row below the picture, 1 pixel per m/s with 1700 m/s at the bitmap's
// last column, and a circle of radius 3 at every profile point.
void DrawSSP(QPainter& painter, const SoundSpeedProfile& profile, const EngineSettings& settings, int pictureMaxX, int innerHeight);

// The sea floor as an orange polyline over the field, never in it: at every
// picture column x from 0 to pictureWidth, the row of the floor's depth at
// range x / DistanceScale, DepthScale pixels a metre down. Nothing when
// there is no floor.
void DrawFloor(QPainter& painter, const SeaFloor& floor, const EngineSettings& settings, int pictureWidth);

// Text printed line by line: white with a one-pixel black outline and a
// black shadow, starting at the current position; each print moves to the
// left edge of the next line.
class OutlinedTextPrinter {
public:
    OutlinedTextPrinter(QPainter& painter, const QFont& font);
    void MoveTo(QPoint position) { position_ = position; }
    int LineHeight() const { return lineHeight_; }
    void PrintOutlined(const std::string& text);

private:
    QPainter& painter_;
    int ascent_;
    int lineHeight_;
    QPoint position_;
};

// The seven lines of scales and steps at the bottom left of the picture.
void DrawInfo(QPainter& painter, const EngineSettings& settings, double maxRange, const NumberText& numbers, int innerHeight, const QFont& font);

} // namespace varnok

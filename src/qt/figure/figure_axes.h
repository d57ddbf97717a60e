#pragma once

#include <QString>

#include <string>

class QCPAxis;
class QCustomPlot;
class QFont;

namespace varnok {

// Ranges are shown in kilometres once the picture spans 2 km or more, in
// metres below that.
struct RangeUnit {
    double MetresPerUnit = 1;
    QString Name;
    QString AxisLabel() const { return QStringLiteral("Range (%1)").arg(Name); }
};

RangeUnit RangeUnitFor(double maxRange);

// The figure's title: the settings file's name without its folder, or
// "Default settings" when none was loaded.
QString SettingsTitle(const std::string& settingsPath);

// A depth axis: "Depth (m)", growing downward.
void SetUpDepthAxis(QCPAxis& axis);

// The plot's own font, larger and bold.
QFont TitleFont(const QCustomPlot& plot);

// The plain text of a length for a legend or a caption: up to 6 significant
// digits, a full stop.
QString LengthText(double value);

} // namespace varnok

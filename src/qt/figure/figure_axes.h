#pragma once

#include <QString>

#include <string>

class QCPAxis;
class QCustomPlot;
class QFont;

namespace varnok {

struct EngineSettings;

// Ranges are shown in kilometres once the picture spans 2 km or more, in
// metres below that.
struct RangeUnit {
    double MetresPerUnit = 1;
    QString Name;
    QString AxisLabel() const { return QStringLiteral("Range (%1)").arg(Name); }
};

RangeUnit RangeUnitFor(double maxRange);

// The title of a figure of the field that these settings made, loaded from
// settingsPath ("" for none): DefaultFigureTitle.
QString SceneFigureTitle(const std::string& settingsPath, const EngineSettings& settings);

// The label of an axis of loss: "Transmission loss (dB re 1 m)".
QString LossAxisLabel();

// A depth axis: "Depth (m)", growing downward.
void SetUpDepthAxis(QCPAxis& axis);

// The plot's own font, larger and bold.
QFont TitleFont(const QCustomPlot& plot);

// The plain text of a length for a legend or a caption: up to 6 significant
// digits, a full stop.
QString LengthText(double value);

} // namespace varnok

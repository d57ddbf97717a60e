/*
 * Holds the units, labels and fonts that figures share, so that their axes and titles agree.
 */
#include "figure/figure_axes.h"

#include "files/figure_request.h"
#include "params/engine_settings.h"

#include <qcustomplot.h>

namespace varnok {

RangeUnit RangeUnitFor(double maxRange)
{
    // From 2000 m on, 2500 m reads as 2.5 km; 1999 m stays in metres.
    if (maxRange >= 2000) {
        return RangeUnit{1000, QStringLiteral("km")};
    }
    return RangeUnit{1, QStringLiteral("m")};
}

QString SceneFigureTitle(const std::string& settingsPath, const EngineSettings& settings)
{
    return QString::fromStdString(DefaultFigureTitle(settingsPath, settings.Frequency, settings.PhaseCount));
}

QString LossAxisLabel()
{
    return QStringLiteral("Transmission loss (dB re 1 m)");
}

void SetUpDepthAxis(QCPAxis& axis)
{
    axis.setLabel(QStringLiteral("Depth (m)"));
    axis.setRangeReversed(true);
}

QFont TitleFont(const QCustomPlot& plot)
{
    QFont font = plot.font();
    // Needs a font sized in points: 10 becomes 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    return font;
}

QString LengthText(double value)
{
    // 1234.5678 gives 1234.57; from a million up an exponent appears.
    return QString::number(value, 'g', 6);
}

} // namespace varnok

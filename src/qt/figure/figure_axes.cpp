#include "figure/figure_axes.h"

#include <qcustomplot.h>

#include <filesystem>

namespace varnok {

RangeUnit RangeUnitFor(double maxRange)
{
    if (maxRange >= 2000) {
        return RangeUnit{1000, QStringLiteral("km")};
    }
    return RangeUnit{1, QStringLiteral("m")};
}

QString SettingsTitle(const std::string& settingsPath)
{
    if (settingsPath.empty()) {
        return QStringLiteral("Default settings");
    }
    return QString::fromStdString(std::filesystem::path(settingsPath).filename().string());
}

void SetUpDepthAxis(QCPAxis& axis)
{
    axis.setLabel(QStringLiteral("Depth (m)"));
    axis.setRangeReversed(true);
}

QFont TitleFont(const QCustomPlot& plot)
{
    QFont font = plot.font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    return font;
}

QString LengthText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace varnok

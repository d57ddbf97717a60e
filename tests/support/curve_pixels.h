#pragma once

#include <qcustomplot.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace varnok {

// The strongly coloured pixels in a curve's axis rect between two keys (a
// few pixels in from each, clear of the line's width where it ends), in an
// image of the plot as it was last laid out: a line drawn across that
// stretch shows here. Axes, grid, text and the markers are black, gray or
// white, so only curves count.
inline int CurvePixelsBetween(const QImage& image, const QCPGraph& curve, double fromKey, double toKey)
{
    constexpr int kClearance = 3;
    constexpr int kColourSpread = 30;
    const QCPAxis& key = *curve.keyAxis();
    const QRect rect = key.axisRect()->rect();
    const double from = key.coordToPixel(fromKey);
    const double to = key.coordToPixel(toKey);
    const int low = static_cast<int>(std::ceil(std::min(from, to))) + kClearance;
    const int high = static_cast<int>(std::floor(std::max(from, to))) - kClearance;
    const bool vertical = key.orientation() == Qt::Vertical;
    const int acrossLow = vertical ? rect.left() : rect.top();
    const int acrossHigh = vertical ? rect.right() : rect.bottom();
    int count = 0;
    for (int along = low; along <= high; ++along) {
        for (int across = acrossLow; across <= acrossHigh; ++across) {
            const QColor colour = image.pixelColor(vertical ? across : along, vertical ? along : across);
            const int spread = std::max({colour.red(), colour.green(), colour.blue()}) - std::min({colour.red(), colour.green(), colour.blue()});
            count += spread > kColourSpread ? 1 : 0;
        }
    }
    return count;
}

} // namespace varnok

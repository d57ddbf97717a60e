/*
 * Turns a bathymetry into the pieces the figures draw the floor from. FloorLine cuts the depth
 * line to a stretch of range, and RangesBelowFloor walks its segments to find where a depth lies
 * under the floor. The figures make outlines of these for FloorArea, which starts hidden and shows
 * once SetOutline gives it points. ListFloorInLegend reads that state, so it must run after the
 * outlines are set.
 */
#include "figure/floor_area.h"

namespace varnok {

std::vector<BathymetryPoint> FloorLine(const Bathymetry& shape, double firstRange, double lastRange)
{
    std::vector<BathymetryPoint> line{{firstRange, shape.DepthAt(firstRange)}};
    for (const BathymetryPoint& point : shape.Points()) {
        // Strict at both ends, where the depths are sampled separately, so a point there is not
        // listed twice.
        if (point.Range > firstRange && point.Range < lastRange) {
            line.push_back(point);
        }
    }
    if (lastRange > firstRange) {
        line.push_back({lastRange, shape.DepthAt(lastRange)});
    }
    return line;
}

std::vector<RangeSpan> RangesBelowFloor(const Bathymetry& shape, double depth, double firstRange, double lastRange)
{
    std::vector<RangeSpan> spans;
    const auto add = [&spans](double first, double last) {
        // Also drops a stretch whose end is NaN.
        if (!(last > first)) {
            return;
        }
        // A stretch that goes on from the last one is the same stretch.
        if (!spans.empty() && spans.back().Last == first) {
            spans.back().Last = last;
        } else {
            spans.push_back({first, last});
        }
    };
    const std::vector<BathymetryPoint> line = FloorLine(shape, firstRange, lastRange);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const BathymetryPoint& left = line[i - 1];
        const BathymetryPoint& right = line[i];
        // A floor exactly at the depth does not count as above it.
        const bool leftAbove = left.Depth < depth;
        const bool rightAbove = right.Depth < depth;
        if (leftAbove && rightAbove) {
            add(left.Range, right.Range);
        } else if (leftAbove || rightAbove) {
            // The floor's straight line crosses the depth once in between.
            const double crossing = left.Range + (depth - left.Depth) / (right.Depth - left.Depth) * (right.Range - left.Range);
            // One end is above and the other is not, so the divisor is never zero. For depth 100
            // and a floor from 80 at 0 m to 120 at 1000 m, 20 / 40 * 1000 gives 500, and the
            // stretch is 0 to 500.
            if (leftAbove) {
                add(left.Range, crossing);
            } else {
                add(crossing, right.Range);
            }
        }
    }
    return spans;
}

QString FloorName()
{
    return QStringLiteral("Sea floor");
}

QColor FloorColour()
{
    return QColor(214, 184, 130);
}

QColor FloorEdgeColour()
{
    return QColor(110, 72, 32);
}

FloorArea::FloorArea(QCPAxis* keyAxis, QCPAxis* valueAxis, const QCPAbstractPlottable* owner)
    : QCPCurve(keyAxis, valueAxis)
    , owner_(owner)
{
    setName(FloorName());
    // QCustomPlot may list a new plottable by itself; ListFloorInLegend alone decides the entry.
    removeFromLegend();
    setVisible(false);
}

void FloorArea::SetOutline(const QVector<QPointF>& outline)
{
    QVector<double> order;
    QVector<double> keys;
    QVector<double> values;
    for (const QPointF& point : outline) {
        // The curve joins its points by this rising parameter, not by key, so the outline may turn
        // back on itself.
        order.push_back(static_cast<double>(order.size()));
        keys.push_back(point.x());
        values.push_back(point.y());
    }
    setData(order, keys, values, true);
    shows_ = !outline.isEmpty();
    setVisible(shows_);
}

std::vector<FloorArea*> FloorAreasOf(QCustomPlot& plot)
{
    std::vector<FloorArea*> areas;
    for (int i = 0; i < plot.plottableCount(); ++i) {
        if (auto* area = dynamic_cast<FloorArea*>(plot.plottable(i))) {
            areas.push_back(area);
        }
    }
    return areas;
}

void ListFloorInLegend(QCustomPlot& plot)
{
    const std::vector<FloorArea*> areas = FloorAreasOf(plot);
    // Taking all out first keeps repeated calls to one entry and puts it last again.
    for (FloorArea* area : areas) {
        area->removeFromLegend();
    }
    for (FloorArea* area : areas) {
        if (area->Shows()) {
            area->addToLegend();
            return;
        }
    }
}

} // namespace varnok

#pragma once

#include "engine/bathymetry.h"

#include <qcustomplot.h>

#include <QColor>
#include <QString>
#include <QVector>

#include <vector>

namespace varnok {

// A stretch of range in metres, from First to Last.
struct RangeSpan {
    double First = 0;
    double Last = 0;
};

// The floor's line between two ranges (m): its depth at both ends and at
// every point of it in between, which straight lines join. firstRange must
// not lie beyond lastRange.
std::vector<BathymetryPoint> FloorLine(const Bathymetry& shape, double firstRange, double lastRange);

// Where depth (m) lies below the floor, deeper than it, between two ranges:
// the stretches in order of range, apart from each other. None when it lies
// nowhere below, or on the floor only.
std::vector<RangeSpan> RangesBelowFloor(const Bathymetry& shape, double depth, double firstRange, double lastRange);

// The legend name of the floor in every figure: "Sea floor".
QString FloorName();

// The floor's fill: a sand colour that neither the viridis scale nor the
// gray of the cells without energy takes, and that reads as ground.
QColor FloorColour();

// The floor's own line along the top of the loss figure's fill: a dark
// brown that stays apart from the fill and from the violet of high loss.
QColor FloorEdgeColour();

// The floor as a figure draws it: an area in its axes' coordinates (key,
// value), filled, with the floor's line along its edge in the loss figure
// and without an edge in a slice's panel. A figure finds its areas again
// among its plottables by this type.
class FloorArea final : public QCPCurve {
public:
    // owner: the slice curve this area shades the floor for, or null.
    FloorArea(QCPAxis* keyAxis, QCPAxis* valueAxis, const QCPAbstractPlottable* owner);

    const QCPAbstractPlottable* Owner() const { return owner_; }

    // Replaces the area's outline, a polygon whose last point joins its
    // first; an empty one hides the area, which ListFloorInLegend then
    // leaves out.
    void SetOutline(const QVector<QPointF>& outline);
    bool Shows() const { return shows_; }

private:
    const QCPAbstractPlottable* owner_;
    bool shows_ = false;
};

// The plot's floor areas, in the order they were made.
std::vector<FloorArea*> FloorAreasOf(QCustomPlot& plot);

// One legend entry "Sea floor", after every other, when any floor area
// shows; none otherwise.
void ListFloorInLegend(QCustomPlot& plot);

} // namespace varnok

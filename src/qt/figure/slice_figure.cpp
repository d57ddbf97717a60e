#include "figure/slice_figure.h"

#include "field/loss_grid.h"
#include "figure/figure_axes.h"
#include "figure/floor_area.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace varnok {

namespace {

// A qualitative palette of ten colours that stay apart on white.
constexpr std::array<QRgb, 10> kCurveColours{0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};

// The n-th curve's pen: the palette's colours solid, then again dashed, so
// that up to twenty curves stay apart.
QPen CurvePen(int curve)
{
    const auto colours = static_cast<int>(kCurveColours.size());
    QPen pen(QColor::fromRgb(kCurveColours[static_cast<std::size_t>(curve % colours)]), 1.5);
    if ((curve / colours) % 2 == 1) {
        pen.setStyle(Qt::DashLine);
    }
    return pen;
}

bool AtDepth(const LossSlice& slice)
{
    return slice.Axis == SliceAxis::AtDepth;
}

// The panel's loss axis: the 1st to 99th percentile of its curves' losses on
// 5 dB steps, so that one deep null at a shadow edge does not flatten the rest.
QCPRange LossAxisRange(const std::vector<LossSlice>& slices, bool atDepth)
{
    std::vector<double> losses;
    for (const LossSlice& slice : slices) {
        if (AtDepth(slice) == atDepth) {
            losses.insert(losses.end(), slice.Loss.begin(), slice.Loss.end());
        }
    }
    const LossRange range = RoundedPercentileRange(std::move(losses), 0.01, 0.99).value_or(LossRange{0, 100});
    return QCPRange(range.Low, range.High);
}

void FillCurve(QCPGraph& curve, const LossSlice& slice, const RangeUnit& unit)
{
    QVector<double> keys;
    QVector<double> values;
    keys.reserve(static_cast<int>(slice.Along.size()));
    values.reserve(static_cast<int>(slice.Along.size()));
    const double divisor = AtDepth(slice) ? unit.MetresPerUnit : 1.0;
    for (std::size_t i = 0; i < slice.Along.size(); ++i) {
        keys.push_back(slice.Along[i] / divisor);
        // NaN breaks the line: no energy, no curve.
        values.push_back(slice.Loss[i]);
    }
    curve.setData(keys, values, true);
}

struct Panel {
    QCPAxisRect* Rect = nullptr;
    QCPAxis* KeyAxis = nullptr;
    QCPAxis* LossAxis = nullptr;
};

// The loss axis's label on two lines where the panel is narrow.
QString LossLabel(bool narrow)
{
    QString label = LossAxisLabel();
    if (narrow) {
        label.replace(QStringLiteral(" ("), QStringLiteral("\n("));
    }
    return label;
}

// A panel's axes: at a depth, range across and loss down the side; at a
// range, loss across and depth down the side; depth and loss grow downward.
Panel SetUpPanel(QCPAxisRect* rect, bool atDepth, const RangeUnit& unit, bool narrow)
{
    Panel panel;
    panel.Rect = rect;
    QCPAxis* bottom = rect->axis(QCPAxis::atBottom);
    QCPAxis* left = rect->axis(QCPAxis::atLeft);
    if (atDepth) {
        panel.KeyAxis = bottom;
        panel.LossAxis = left;
        bottom->setLabel(unit.AxisLabel());
        left->setLabel(LossLabel(narrow));
        left->setRangeReversed(true);
    } else {
        panel.KeyAxis = left;
        panel.LossAxis = bottom;
        bottom->setLabel(LossLabel(narrow));
        SetUpDepthAxis(*left);
    }
    if (narrow) {
        // Fewer loss ticks, so that their labels keep apart.
        panel.LossAxis->ticker()->setTickCount(3);
    }
    for (QCPAxis* axis : {bottom, left}) {
        axis->grid()->setSubGridVisible(true);
    }
    return panel;
}

// Legend entries in a row before the next row begins: as many as fit
// across the narrowest figure of the default sizes.
constexpr int kLegendEntriesPerRow = 4;

// The legend of every curve in a row of its own between the title and the
// panels, where it covers no curve, starting where the axes do.
void PlaceLegend(QCustomPlot& plot, QCPAxisRect& firstPanel)
{
    firstPanel.insetLayout()->take(plot.legend);
    plot.plotLayout()->addElement(1, 0, plot.legend);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
    plot.legend->setVisible(true);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setWrap(kLegendEntriesPerRow);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setBrush(Qt::NoBrush);
    plot.legend->setMargins(QMargins(0, 0, 0, 0));
    auto* sides = new QCPMarginGroup(&plot);
    firstPanel.setMarginGroup(QCP::msLeft, sides);
    plot.legend->setMarginGroup(QCP::msLeft, sides);
}

// Several slices of a panel may shade the floor, each its own part: each lets
// the others and the grid show through, and where they overlap the shade
// deepens.
constexpr int kFloorShadeAlpha = 110;

// The part of a slice's panel below the floor, as its axes show it: at a
// depth the ranges where the depth lies below the floor, at a range the
// depths below the floor there, across every loss. The areas reach beyond
// the loss axis, where the ranges' areas are joined into one outline and
// the joins show nothing.
QVector<QPointF> FloorOutline(const QCPGraph& curve, const LossSlice& slice, const SeaFloor& floor, const RangeUnit& unit)
{
    if (!floor.Exists() || slice.Along.empty()) {
        return {};
    }
    const QCPRange keys = curve.keyAxis()->range();
    const QCPRange losses = curve.valueAxis()->range();
    const double low = losses.lower - losses.size();
    const double high = losses.upper + losses.size();
    QVector<QPointF> outline;
    const auto addStretch = [&](double first, double last) { outline << QPointF(first, low) << QPointF(first, high) << QPointF(last, high) << QPointF(last, low); };
    if (AtDepth(slice)) {
        const double metres = unit.MetresPerUnit;
        for (const RangeSpan& span : RangesBelowFloor(floor.Shape, slice.Position, keys.lower * metres, keys.upper * metres)) {
            addStretch(span.First / metres, span.Last / metres);
        }
    } else if (const double floorDepth = floor.Shape.DepthAt(slice.Position); floorDepth < keys.upper) {
        addStretch(floorDepth, keys.upper + keys.size());
    }
    return outline;
}

// The layer of the floor's shades: over the grid, under every curve.
QCPLayer* FloorLayer(QCustomPlot& plot)
{
    const QString name = QStringLiteral("floor");
    if (QCPLayer* layer = plot.layer(name)) {
        return layer;
    }
    plot.addLayer(name, plot.layer(QStringLiteral("main")), QCustomPlot::limBelow);
    return plot.layer(name);
}

// The curve's floor shade, made when it first has something to show.
FloorArea* ShadeOf(QCPGraph& curve, bool make)
{
    QCustomPlot& plot = *curve.parentPlot();
    for (FloorArea* area : FloorAreasOf(plot)) {
        if (area->Owner() == &curve) {
            return area;
        }
    }
    if (!make) {
        return nullptr;
    }
    auto* area = new FloorArea(curve.keyAxis(), curve.valueAxis(), &curve);
    QColor colour = FloorColour();
    colour.setAlpha(kFloorShadeAlpha);
    area->setBrush(colour);
    area->setPen(Qt::NoPen);
    area->setLayer(FloorLayer(plot));
    return area;
}

void ShadeFloor(QCPGraph& curve, const LossSlice& slice, const SeaFloor& floor, const RangeUnit& unit)
{
    const QVector<QPointF> outline = FloorOutline(curve, slice, floor, unit);
    if (FloorArea* area = ShadeOf(curve, !outline.isEmpty())) {
        area->SetOutline(outline);
    }
}

} // namespace

QString SliceName(const LossSlice& slice, double maxRange)
{
    if (AtDepth(slice)) {
        return QStringLiteral("Depth %1 m").arg(LengthText(slice.Position));
    }
    const RangeUnit unit = RangeUnitFor(maxRange);
    return QStringLiteral("Range %1 %2").arg(LengthText(slice.Position / unit.MetresPerUnit), unit.Name);
}

std::vector<QCPGraph*> BuildSliceFigure(QCustomPlot& plot, const std::vector<LossSlice>& slices, double maxRange, const QString& title, const SeaFloor& floor)
{
    const RangeUnit unit = RangeUnitFor(maxRange);
    bool anyAtDepth = false;
    bool anyAtRange = false;
    for (const LossSlice& slice : slices) {
        (AtDepth(slice) ? anyAtDepth : anyAtRange) = true;
    }
    const bool bothKinds = anyAtDepth && anyAtRange;

    // The title, the legend and the panels below each other; the panels side
    // by side, loss against range wide and depth against loss narrow beside
    // it, each with room along its depth or range.
    QCPLayoutGrid* layout = plot.plotLayout();
    QCPAxisRect* first = plot.axisRect();
    layout->take(first);
    layout->addElement(0, 0, new QCPTextElement(&plot, title, TitleFont(plot)));
    auto* panels = new QCPLayoutGrid;
    layout->addElement(2, 0, panels);
    PlaceLegend(plot, *first);
    panels->addElement(0, 0, first);
    Panel depthPanel;
    Panel rangePanel;
    if (anyAtDepth || !anyAtRange) {
        depthPanel = SetUpPanel(first, true, unit, false);
    }
    if (anyAtRange) {
        QCPAxisRect* rect = first;
        if (bothKinds) {
            rect = new QCPAxisRect(&plot);
            panels->addElement(0, 1, rect);
            panels->setColumnStretchFactors({2, 1});
            // The panels' frames line up.
            auto* ends = new QCPMarginGroup(&plot);
            first->setMarginGroup(QCP::msTop | QCP::msBottom, ends);
            rect->setMarginGroup(QCP::msTop | QCP::msBottom, ends);
        }
        rangePanel = SetUpPanel(rect, false, unit, bothKinds);
    }

    std::vector<QCPGraph*> curves;
    int colour = 0;
    for (const LossSlice& slice : slices) {
        const Panel& panel = AtDepth(slice) ? depthPanel : rangePanel;
        QCPGraph* curve = plot.addGraph(panel.KeyAxis, panel.LossAxis);
        curve->setName(SliceName(slice, maxRange));
        curve->setPen(CurvePen(colour++));
        curves.push_back(curve);
    }
    UpdateSliceFigure(curves, slices, maxRange, floor);
    return curves;
}

void UpdateSliceFigure(const std::vector<QCPGraph*>& curves, const std::vector<LossSlice>& slices, double maxRange, const SeaFloor& floor)
{
    const RangeUnit unit = RangeUnitFor(maxRange);
    // Each panel's loss axis spans all its curves: worked out once a panel.
    std::optional<QCPRange> lossAtDepth;
    std::optional<QCPRange> lossAtRange;
    for (std::size_t i = 0; i < curves.size() && i < slices.size(); ++i) {
        QCPGraph& curve = *curves[i];
        FillCurve(curve, slices[i], unit);
        curve.setName(SliceName(slices[i], maxRange));
        const bool atDepth = AtDepth(slices[i]);
        curve.keyAxis()->setRange(0, atDepth ? maxRange / unit.MetresPerUnit : (slices[i].Along.empty() ? 1 : slices[i].Along.back()));
        if (atDepth) {
            curve.keyAxis()->setLabel(unit.AxisLabel());
        }
        std::optional<QCPRange>& loss = atDepth ? lossAtDepth : lossAtRange;
        if (!loss) {
            loss = LossAxisRange(slices, atDepth);
        }
        curve.valueAxis()->setRange(*loss);
    }
    // Once every axis has its range, which the shades reach beyond.
    for (std::size_t i = 0; i < curves.size() && i < slices.size(); ++i) {
        ShadeFloor(*curves[i], slices[i], floor, unit);
    }
    if (!curves.empty()) {
        ListFloorInLegend(*curves.front()->parentPlot());
    }
}

} // namespace varnok

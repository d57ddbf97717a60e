#include "figure/slice_figure.h"

#include "field/loss_grid.h"
#include "figure/figure_axes.h"

#include <qcustomplot.h>

#include <array>
#include <cmath>
#include <limits>

namespace varnok {

namespace {

// A qualitative palette of ten colours that stay apart on white.
constexpr std::array<QRgb, 10> kCurveColours{0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};

QString LossLabel()
{
    return QStringLiteral("Transmission loss (dB)");
}

bool AtDepth(const LossSlice& slice)
{
    return slice.SliceKind == LossSlice::Kind::AtDepth;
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
    QCPLegend* Legend = nullptr;
    QCPAxis* KeyAxis = nullptr;
    QCPAxis* LossAxis = nullptr;
};

// A panel: its axis rect and, in a row of its own just above it, its legend
// laid out across, where it covers no curve. The rect must already be in
// the plot's layout, in column 0.
Panel MakePanel(QCustomPlot& plot, QCPAxisRect* rect, bool atDepth, const RangeUnit& unit, bool ownLegend, QCPMarginGroup* margins)
{
    Panel panel;
    panel.Rect = rect;
    QCPAxis* bottom = rect->axis(QCPAxis::atBottom);
    QCPAxis* left = rect->axis(QCPAxis::atLeft);
    if (atDepth) {
        panel.KeyAxis = bottom;
        panel.LossAxis = left;
        bottom->setLabel(unit.AxisLabel());
        left->setLabel(LossLabel());
        left->setRangeReversed(true);
    } else {
        panel.KeyAxis = left;
        panel.LossAxis = bottom;
        bottom->setLabel(LossLabel());
        SetUpDepthAxis(*left);
    }
    for (QCPAxis* axis : {bottom, left}) {
        axis->grid()->setSubGridVisible(true);
    }
    if (ownLegend) {
        panel.Legend = new QCPLegend;
        panel.Legend->setLayer(QStringLiteral("legend"));
    } else {
        panel.Legend = plot.legend;
        rect->insetLayout()->take(plot.legend);
        plot.legend->setVisible(true);
    }
    QCPLayoutGrid* layout = plot.plotLayout();
    int row = 0;
    int column = 0;
    layout->indexToRowCol(layout->elements(false).indexOf(rect), row, column);
    layout->insertRow(row);
    layout->addElement(row, 0, panel.Legend);
    layout->setRowStretchFactor(row, 0.001);
    panel.Legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    panel.Legend->setWrap(5);
    panel.Legend->setBorderPen(Qt::NoPen);
    panel.Legend->setBrush(Qt::NoBrush);
    panel.Legend->setMargins(QMargins(0, 0, 0, 0));
    // The legend starts where the axes do, and the panels' axes line up.
    rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    panel.Legend->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    return panel;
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

std::vector<QCPGraph*> BuildSliceFigure(QCustomPlot& plot, const std::vector<LossSlice>& slices, double maxRange, const QString& title)
{
    const RangeUnit unit = RangeUnitFor(maxRange);
    bool anyAtDepth = false;
    bool anyAtRange = false;
    for (const LossSlice& slice : slices) {
        (AtDepth(slice) ? anyAtDepth : anyAtRange) = true;
    }
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0, new QCPTextElement(&plot, title, TitleFont(plot)));

    auto* margins = new QCPMarginGroup(&plot);
    Panel depthPanel;
    Panel rangePanel;
    if (anyAtDepth || !anyAtRange) {
        depthPanel = MakePanel(plot, plot.axisRect(), true, unit, false, margins);
    }
    if (anyAtRange) {
        QCPAxisRect* rect = plot.axisRect();
        if (depthPanel.Rect != nullptr) {
            rect = new QCPAxisRect(&plot);
            plot.plotLayout()->addElement(plot.plotLayout()->rowCount(), 0, rect);
        }
        rangePanel = MakePanel(plot, rect, false, unit, depthPanel.Rect != nullptr, margins);
    }

    std::vector<QCPGraph*> curves;
    int colour = 0;
    for (const LossSlice& slice : slices) {
        const Panel& panel = AtDepth(slice) ? depthPanel : rangePanel;
        QCPGraph* curve = plot.addGraph(panel.KeyAxis, panel.LossAxis);
        curve->setName(SliceName(slice, maxRange));
        curve->setPen(QPen(QColor::fromRgb(kCurveColours[static_cast<std::size_t>(colour++) % kCurveColours.size()]), 1.5));
        curve->removeFromLegend();
        curve->addToLegend(panel.Legend);
        curves.push_back(curve);
    }
    UpdateSliceFigure(curves, slices, maxRange);
    return curves;
}

void UpdateSliceFigure(const std::vector<QCPGraph*>& curves, const std::vector<LossSlice>& slices, double maxRange)
{
    const RangeUnit unit = RangeUnitFor(maxRange);
    for (std::size_t i = 0; i < curves.size() && i < slices.size(); ++i) {
        QCPGraph& curve = *curves[i];
        FillCurve(curve, slices[i], unit);
        curve.setName(SliceName(slices[i], maxRange));
        const bool atDepth = AtDepth(slices[i]);
        curve.keyAxis()->setRange(0, atDepth ? maxRange / unit.MetresPerUnit : (slices[i].Along.empty() ? 1 : slices[i].Along.back()));
        if (atDepth) {
            curve.keyAxis()->setLabel(unit.AxisLabel());
        }
        curve.valueAxis()->setRange(LossAxisRange(slices, atDepth));
    }
}

} // namespace varnok

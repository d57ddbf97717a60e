#include "figure/slice_figure.h"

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

// The panel's loss axis, on 5 dB steps around the finite values of its curves.
QCPRange LossAxisRange(const std::vector<LossSlice>& slices, bool atDepth)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const LossSlice& slice : slices) {
        if (AtDepth(slice) != atDepth) {
            continue;
        }
        for (const double loss : slice.Loss) {
            if (std::isfinite(loss)) {
                low = std::min(low, loss);
                high = std::max(high, loss);
            }
        }
    }
    if (!(low <= high)) {
        return QCPRange(0, 100);
    }
    low = 5 * std::floor(low / 5);
    high = 5 * std::ceil(high / 5);
    if (high <= low) {
        high = low + 5;
    }
    return QCPRange(low, high);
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

Panel MakePanel(QCustomPlot& plot, QCPAxisRect* rect, bool atDepth, const RangeUnit& unit, bool ownLegend)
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
        rect->insetLayout()->addElement(panel.Legend, Qt::AlignTop | Qt::AlignRight);
        panel.Legend->setLayer(QStringLiteral("legend"));
    } else {
        panel.Legend = plot.legend;
        plot.legend->setVisible(true);
    }
    panel.Legend->setBrush(QColor(255, 255, 255, 215));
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

    Panel depthPanel;
    Panel rangePanel;
    if (anyAtDepth || !anyAtRange) {
        depthPanel = MakePanel(plot, plot.axisRect(), true, unit, false);
    }
    if (anyAtRange) {
        QCPAxisRect* rect = plot.axisRect();
        if (depthPanel.Rect != nullptr) {
            rect = new QCPAxisRect(&plot);
            plot.plotLayout()->addElement(2, 0, rect);
            auto* margins = new QCPMarginGroup(&plot);
            depthPanel.Rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
            rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        }
        rangePanel = MakePanel(plot, rect, false, unit, depthPanel.Rect != nullptr);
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

#include "figure/loss_figure.h"

#include "figure/cell_colour_map.h"
#include "figure/figure_axes.h"
#include "figure/floor_area.h"
#include "figure/loss_colours.h"

#include <qcustomplot.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace varnok {

namespace {

constexpr double kFallbackLow = 0;
constexpr double kFallbackHigh = 100;

// The source sits at range 0, on the axis: its marker is drawn whole, over
// the frame, instead of being cut at the map's edge.
class UnclippedGraph final : public QCPGraph {
public:
    UnclippedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis)
        : QCPGraph(keyAxis, valueAxis)
    {
    }

protected:
    QRect clipRect() const override { return mParentPlot->viewport(); }
};

QCPScatterStyle SourceMarker()
{
    return QCPScatterStyle(QCPScatterStyle::ssDiamond, QPen(Qt::black, 1.2), QBrush(QColor(220, 20, 60)), 12);
}

// Sizes the map's cells. Without the memory for them QCustomPlot keeps a
// map that writes through a null pointer, so the memory is asked for here
// first, and its lack is a bad_alloc.
void SizeCells(QCPColorMapData& data, int columns, int rows)
{
    if (data.keySize() == columns && data.valueSize() == rows) {
        return;
    }
    data.setSize(0, 0);
    if (!std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)])) {
        throw std::bad_alloc();
    }
    data.setSize(columns, rows);
}

void FillMap(QCPColorMap& map, const LossGrid& grid, const RangeUnit& unit)
{
    QCPColorMapData* data = map.data();
    SizeCells(*data, std::max(grid.Columns, 1), std::max(grid.Rows, 1));
    data->setRange(QCPRange(0, grid.IsEmpty() ? 1 : grid.MaxRange() / unit.MetresPerUnit), QCPRange(0, grid.IsEmpty() ? 1 : grid.MaxDepth()));
    if (grid.IsEmpty()) {
        data->fill(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    for (int y = 0; y < grid.Rows; ++y) {
        for (int x = 0; x < grid.Columns; ++x) {
            data->setCell(x, y, grid.At(x, y));
        }
    }
}

// The area below the floor across the map, as the map's axes show it. It
// reaches beyond the axes to the sides and below, so that of its edge only
// the floor's line shows; a floor below the map shows nothing.
QVector<QPointF> FloorOutline(const QCustomPlot& plot, const SeaFloor& floor, const RangeUnit& unit)
{
    if (!floor.Exists()) {
        return {};
    }
    const QCPRange ranges = plot.xAxis->range();
    const QCPRange depths = plot.yAxis->range();
    const double metres = unit.MetresPerUnit;
    double shallowest = std::numeric_limits<double>::infinity();
    for (const BathymetryPoint& point : FloorLine(floor.Shape, ranges.lower * metres, ranges.upper * metres)) {
        shallowest = std::min(shallowest, point.Depth);
    }
    if (!(shallowest < depths.upper)) {
        return {};
    }
    QVector<QPointF> outline;
    const double first = ranges.lower - ranges.size();
    const double last = ranges.upper + ranges.size();
    double deepest = depths.upper;
    for (const BathymetryPoint& point : FloorLine(floor.Shape, first * metres, last * metres)) {
        outline.push_back(QPointF(point.Range / metres, point.Depth));
        deepest = std::max(deepest, point.Depth);
    }
    const double bottom = deepest + depths.size();
    outline.push_back(QPointF(last, bottom));
    outline.push_back(QPointF(first, bottom));
    return outline;
}

} // namespace

LossRange FigureLossRange(const LossGrid& grid, const std::optional<LossRange>& given)
{
    if (given) {
        return *given;
    }
    return DefaultLossRange(grid).value_or(LossRange{kFallbackLow, kFallbackHigh});
}

QCPColorMap* BuildLossFigure(QCustomPlot& plot, const LossGrid& grid, const LossFigureSettings& settings, const SeaFloor& floor)
{
    const RangeUnit unit = RangeUnitFor(grid.IsEmpty() ? 0 : grid.MaxRange());
    QCPAxisRect* rect = plot.axisRect();

    plot.plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(&plot, settings.Title, TitleFont(plot));
    plot.plotLayout()->addElement(0, 0, title);

    plot.xAxis->setLabel(unit.AxisLabel());
    SetUpDepthAxis(*plot.yAxis);
    // Range along the top as well, so the surface row is framed.
    plot.xAxis2->setVisible(true);
    plot.xAxis2->setTickLabels(false);
    plot.yAxis2->setVisible(true);
    plot.yAxis2->setTickLabels(false);
    plot.yAxis2->setRangeReversed(true);
    QObject::connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot.xAxis2, qOverload<const QCPRange&>(&QCPAxis::setRange));
    QObject::connect(plot.yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot.yAxis2, qOverload<const QCPRange&>(&QCPAxis::setRange));

    auto* map = new CellColourMap(plot.xAxis, plot.yAxis);
    map->setName(QStringLiteral("Transmission loss"));
    map->removeFromLegend();
    map->setInterpolate(false);
    map->setTightBoundary(false);

    auto* scale = new QCPColorScale(&plot);
    plot.plotLayout()->addElement(1, 1, scale);
    scale->setType(QCPAxis::atRight);
    scale->axis()->setLabel(LossAxisLabel());
    // Low loss at the top, bright, as near the source.
    scale->axis()->setRangeReversed(true);
    scale->setBarWidth(18);
    // The scale hands its gradient to the map.
    map->setColorScale(scale);
    scale->setGradient(LossGradient());
    auto* margins = new QCPMarginGroup(&plot);
    rect->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
    scale->setMarginGroup(QCP::msTop | QCP::msBottom, margins);

    // Over the map and under the source's marker.
    auto* floorArea = new FloorArea(plot.xAxis, plot.yAxis, nullptr);
    floorArea->setBrush(FloorColour());
    floorArea->setPen(QPen(FloorEdgeColour(), 1.5));

    auto* source = new UnclippedGraph(plot.xAxis, plot.yAxis);
    source->setName(QStringLiteral("Source (%1 m)").arg(LengthText(settings.SourceDepth)));
    source->setLineStyle(QCPGraph::lsNone);
    source->setScatterStyle(SourceMarker());
    source->addData(0, settings.SourceDepth);

    // The map's NaN colour has no legend entry of its own: an empty graph
    // with a square of that colour stands for it.
    QCPGraph* noEnergy = plot.addGraph(plot.xAxis, plot.yAxis);
    noEnergy->setName(QStringLiteral("No energy reached"));
    noEnergy->setLineStyle(QCPGraph::lsNone);
    noEnergy->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(NoEnergyColour().darker(130)), QBrush(NoEnergyColour()), 11));

    // The legend in a row of its own between the title and the map, where it
    // covers no cell, starting where the axes do.
    rect->insetLayout()->take(plot.legend);
    plot.plotLayout()->insertRow(1);
    plot.plotLayout()->addElement(1, 0, plot.legend);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
    plot.legend->setVisible(true);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setBrush(Qt::NoBrush);
    plot.legend->setMargins(QMargins(0, 0, 0, 0));
    auto* sides = new QCPMarginGroup(&plot);
    rect->setMarginGroup(QCP::msLeft, sides);
    plot.legend->setMarginGroup(QCP::msLeft, sides);

    UpdateLossFigure(plot, *map, grid, settings, floor);
    return map;
}

void UpdateLossFigure(QCustomPlot& plot, QCPColorMap& map, const LossGrid& grid, const LossFigureSettings& settings, const SeaFloor& floor)
{
    const RangeUnit unit = RangeUnitFor(grid.IsEmpty() ? 0 : grid.MaxRange());
    plot.xAxis->setLabel(unit.AxisLabel());
    FillMap(map, grid, unit);
    const LossRange range = FigureLossRange(grid, settings.ColourRange);
    map.setDataRange(QCPRange(range.Low, range.High));
    map.rescaleAxes();
    for (FloorArea* area : FloorAreasOf(plot)) {
        area->SetOutline(grid.IsEmpty() ? QVector<QPointF>{} : FloorOutline(plot, floor, unit));
    }
    ListFloorInLegend(plot);
}

} // namespace varnok

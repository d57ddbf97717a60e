#include "figure/figure_axes.h"
#include "figure/figure_file.h"
#include "figure/loss_colours.h"
#include "figure/loss_figure.h"
#include "figure/slice_figure.h"
#include "support/file_contents.h"

#include <qcustomplot.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace varnok {
namespace {

constexpr double kNoEnergy = std::numeric_limits<double>::quiet_NaN();
constexpr int kWidth = 900;
constexpr int kHeight = 600;

// 30 columns of 100 m (0 to 2.9 km) by 20 rows of 10 m; the loss grows
// with range and depth from 30 to 128 dB; two cells are dark.
LossGrid SampleGrid()
{
    LossGrid grid;
    grid.Columns = 30;
    grid.Rows = 20;
    grid.DistanceScale = 0.01;
    grid.DepthScale = 0.1;
    for (int y = 0; y < grid.Rows; ++y) {
        for (int x = 0; x < grid.Columns; ++x) {
            grid.Loss.push_back(30 + 2.5 * x + 1.3 * y);
        }
    }
    grid.Loss[5 * 30 + 7] = kNoEnergy;
    grid.Loss[12 * 30 + 20] = kNoEnergy;
    return grid;
}

// The plot drawn at the figure's size, with the axes laid out for it.
QImage Draw(QCustomPlot& plot)
{
    plot.setViewport(QRect(0, 0, kWidth, kHeight));
    plot.replot();
    return plot.toPixmap(kWidth, kHeight).toImage();
}

QRgb ColourAtCell(const QCustomPlot& plot, const QImage& image, const LossGrid& grid, int x, int y)
{
    const double pixelX = plot.xAxis->coordToPixel(grid.RangeOfColumn(x) / 1000);
    const double pixelY = plot.yAxis->coordToPixel(grid.DepthOfRow(y));
    return image.pixel(static_cast<int>(std::lround(pixelX)), static_cast<int>(std::lround(pixelY))) & 0xffffff;
}

TEST(LossFigure, ColoursEachCellByTheColourScaleLowLossBrightHighLossDark)
{
    const LossGrid grid = SampleGrid();
    QCustomPlot plot;
    const LossRange range{40, 110};
    auto* map = BuildLossFigure(plot, grid, LossFigureSettings{QStringLiteral("Sample"), 50, range});
    const QImage image = Draw(plot);
    QCPColorGradient gradient = LossGradient();

    struct Cell {
        int x;
        int y;
    };
    for (const Cell cell : {Cell{4, 2}, Cell{10, 10}, Cell{15, 3}, Cell{22, 17}, Cell{28, 1}}) {
        const double loss = grid.At(cell.x, cell.y);
        ASSERT_GT(loss, range.Low);
        ASSERT_LT(loss, range.High);
        EXPECT_EQ(ColourAtCell(plot, image, grid, cell.x, cell.y), gradient.color(loss, QCPRange(range.Low, range.High)) & 0xffffff) << cell.x << "," << cell.y;
    }
    // Below the range: viridis's bright yellow end; above it: its dark violet end.
    EXPECT_EQ(ColourAtCell(plot, image, grid, 1, 1), qRgb(253, 231, 37) & 0xffffff);
    EXPECT_EQ(ColourAtCell(plot, image, grid, 28, 9), qRgb(68, 1, 84) & 0xffffff);
    EXPECT_EQ(ColourAtCell(plot, image, grid, 7, 5), NoEnergyColour().rgb() & 0xffffff);
    EXPECT_EQ(ColourAtCell(plot, image, grid, 20, 12), NoEnergyColour().rgb() & 0xffffff);

    ASSERT_NE(map->colorScale(), nullptr);
    EXPECT_EQ(map->colorScale()->axis()->label(), QStringLiteral("Transmission loss (dB)"));
    EXPECT_EQ(map->colorScale()->dataRange(), QCPRange(40, 110));
    EXPECT_EQ(plot.xAxis->label(), QStringLiteral("Range (km)"));
    EXPECT_EQ(plot.yAxis->label(), QStringLiteral("Depth (m)"));
    EXPECT_TRUE(plot.yAxis->rangeReversed());
}

TEST(LossFigure, ListsTheSourceAndTheDarkCellsInItsLegendAndDefaultsToThePercentileRange)
{
    const LossGrid grid = SampleGrid();
    QCustomPlot plot;
    auto* map = BuildLossFigure(plot, grid, LossFigureSettings{QStringLiteral("Default settings"), 120, std::nullopt});
    const LossRange expected = *DefaultLossRange(grid);
    EXPECT_EQ(map->dataRange(), QCPRange(expected.Low, expected.High));

    QStringList names;
    for (int i = 0; i < plot.legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i))) {
            names << item->plottable()->name();
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Source (120 m)"), QStringLiteral("No energy reached")}));
}

TEST(FigureAxes, ShowsRangesInKilometresFromTwoKilometresAndTitlesByTheSettingsFile)
{
    EXPECT_EQ(RangeUnitFor(1999).AxisLabel(), QStringLiteral("Range (m)"));
    EXPECT_EQ(RangeUnitFor(2000).AxisLabel(), QStringLiteral("Range (km)"));
    EXPECT_EQ(SettingsTitle(""), QStringLiteral("Default settings"));
    EXPECT_EQ(SettingsTitle("examples/deep-ocean-munk.vnk"), QStringLiteral("deep-ocean-munk.vnk"));
}

TEST(SliceFigure, DrawsEachSliceCellByCellWithGapsWhereNoEnergyCame)
{
    const LossGrid grid = SampleGrid();
    const std::vector<LossSlice> slices{SliceAtRow(grid, 5), SliceAtRow(grid, 12), SliceAtColumn(grid, 20)};
    QCustomPlot plot;
    const auto curves = BuildSliceFigure(plot, slices, grid.MaxRange(), QStringLiteral("Sample"));
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(plot.axisRectCount(), 2);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const auto data = curves[i]->data();
        ASSERT_EQ(data->size(), static_cast<int>(slices[i].Loss.size()));
        for (int k = 0; k < data->size(); ++k) {
            const double expected = slices[i].Loss[static_cast<std::size_t>(k)];
            const double shown = data->at(k)->value;
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(shown));
            } else {
                EXPECT_EQ(shown, expected);
            }
        }
    }
    EXPECT_EQ(curves[0]->name(), QStringLiteral("Depth 50 m"));
    EXPECT_EQ(curves[2]->name(), QStringLiteral("Range 2 km"));
    EXPECT_EQ(curves[0]->keyAxis()->label(), QStringLiteral("Range (km)"));
    EXPECT_TRUE(curves[0]->valueAxis()->rangeReversed());
    EXPECT_EQ(curves[2]->keyAxis()->label(), QStringLiteral("Depth (m)"));
    EXPECT_TRUE(curves[2]->keyAxis()->rangeReversed());
    EXPECT_EQ(curves[2]->keyAxis()->orientation(), Qt::Vertical);
}

TEST(FigureFile, TakesItsFormatFromTheNameAndWritesThroughTheOutputWriter)
{
    struct Case {
        const char* path;
        std::optional<FigureFormat> format;
    };
    for (const Case& c : {Case{"tl.png", FigureFormat::Png}, Case{"dir.x/TL.PDF", FigureFormat::Pdf}, Case{"tl.Png", FigureFormat::Png}, Case{"tl.bmp", std::nullopt},
             Case{"tl", std::nullopt}, Case{"png", std::nullopt}, Case{"dir.png/tl", std::nullopt}}) {
        EXPECT_EQ(FigureFormatOfPath(c.path), c.format) << c.path;
    }

    QCustomPlot plot;
    BuildLossFigure(plot, SampleGrid(), LossFigureSettings{QStringLiteral("Sample"), 50, std::nullopt});
    QTemporaryDir dir;
    const std::string png = dir.filePath(QStringLiteral("tl.png")).toStdString();
    const std::string pdf = dir.filePath(QStringLiteral("tl.pdf")).toStdString();
    ASSERT_TRUE(WriteFigureFile(plot, png, 640, 400, QStringLiteral("Sample")).IsOk());
    ASSERT_TRUE(WriteFigureFile(plot, pdf, 640, 400, QStringLiteral("Sample")).IsOk());
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(640, 400));
    const std::string text = ReadFile(pdf);
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    EXPECT_NE(text.find("/MediaBox [0 0 640.000000 400.000000]"), std::string::npos);

    const Status refused = WriteFigureFile(plot, dir.filePath(QStringLiteral("tl.bmp")).toStdString(), 640, 400, QStringLiteral("Sample"));
    EXPECT_FALSE(refused.IsOk());
    EXPECT_NE(refused.Message().find("tl.bmp"), std::string::npos);
    const Status unwritable = WriteFigureFile(plot, dir.filePath(QStringLiteral("missing/tl.png")).toStdString(), 640, 400, QStringLiteral("Sample"));
    EXPECT_FALSE(unwritable.IsOk());
    EXPECT_NE(unwritable.Message().find("missing/tl.png"), std::string::npos);
}

} // namespace
} // namespace varnok

#include "figure/allocation_meter.h"
#include "figure/figure_axes.h"
#include "figure/figure_file.h"
#include "figure/loss_colours.h"
#include "figure/loss_figure.h"
#include "figure/slice_figure.h"
#include "files/figure_request.h"
#include "platform/version.h"
#include "support/curve_pixels.h"
#include "support/file_contents.h"
#include "support/pdf_facts.h"

#include <qcustomplot.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <set>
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

// A grid of columns x rows whose loss grows across and down from 20 dB, a
// few cells dark.
LossGrid GradedGrid(int columns, int rows)
{
    LossGrid grid;
    grid.Columns = columns;
    grid.Rows = rows;
    grid.DistanceScale = 0.05;
    grid.DepthScale = 0.5;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            grid.Loss.push_back((x * 7 + y * 3) % 11 == 0 ? kNoEnergy : 20 + 90.0 * x / columns + 10.0 * y / rows);
        }
    }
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
    EXPECT_EQ(map->colorScale()->axis()->label(), QStringLiteral("Transmission loss (dB re 1 m)"));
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

TEST(FigureAxes, ShowsRangesInKilometresFromTwoKilometres)
{
    EXPECT_EQ(RangeUnitFor(1999).AxisLabel(), QStringLiteral("Range (m)"));
    EXPECT_EQ(RangeUnitFor(2000).AxisLabel(), QStringLiteral("Range (km)"));
}

TEST(FigureTitle, NamesTheSceneAndWhetherItsLossIsIncoherentOrOfInterference)
{
    struct Case {
        const char* settingsPath;
        double frequency;
        double phaseCount;
        const char* title;
    };
    for (const Case& c : {
             Case{"", 0, 1, "Default settings \u2014 incoherent"},
             Case{"examples/deep-ocean-munk.vnk", 0, 1, "deep-ocean-munk \u2014 incoherent"},
             Case{"/data/interference-lloyd-mirror.VNK", 50, 4, "interference-lloyd-mirror \u2014 50 Hz, interference of 4 phases"},
             Case{"My scene.vnk", 37.5, 1, "My scene \u2014 37.5 Hz, interference of 1 phase"},
             // The run traces as many phases as the rounded count.
             Case{"tank.vnk", 1500, 2.6, "tank \u2014 1500 Hz, interference of 3 phases"},
             // Only a frequency above 0 makes interference.
             Case{"tank.vnk", -20, 4, "tank \u2014 incoherent"},
             Case{"notes/scene.txt", 0, 1, "scene.txt \u2014 incoherent"},
             Case{"dir/.vnk", 0, 1, ".vnk \u2014 incoherent"},
         }) {
        EXPECT_EQ(DefaultFigureTitle(c.settingsPath, c.frequency, c.phaseCount), c.title) << c.settingsPath;
    }

    FigureRequest request;
    request.SettingsPath = "examples/interference-lloyd-mirror.vnk";
    request.Frequency = 50;
    request.PhaseCount = 4;
    EXPECT_EQ(FigureTitle(request), "interference-lloyd-mirror \u2014 50 Hz, interference of 4 phases");
    request.Title = "Lloyd's mirror, run 7";
    EXPECT_EQ(FigureTitle(request), "Lloyd's mirror, run 7");
}

TEST(SliceFigure, DrawsEachSliceCellByCellWithGapsWhereNoEnergyCame)
{
    const LossGrid grid = SampleGrid();
    const std::vector<LossSlice> slices{SliceAt(grid, SliceAxis::AtDepth, 5), SliceAt(grid, SliceAxis::AtDepth, 12), SliceAt(grid, SliceAxis::AtRange, 20)};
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
    EXPECT_EQ(curves[0]->valueAxis()->label(), QStringLiteral("Transmission loss (dB re 1 m)"));
    EXPECT_TRUE(curves[0]->valueAxis()->rangeReversed());
    EXPECT_EQ(curves[2]->keyAxis()->label(), QStringLiteral("Depth (m)"));
    EXPECT_TRUE(curves[2]->keyAxis()->rangeReversed());
    EXPECT_EQ(curves[2]->keyAxis()->orientation(), Qt::Vertical);
    // Beside the wide panel the loss label takes two lines.
    EXPECT_EQ(curves[2]->valueAxis()->label(), QStringLiteral("Transmission loss\n(dB re 1 m)"));

    // Depth against loss stands beside loss against range, where the depths
    // have the figure's height; one legend above holds every curve.
    Draw(plot);
    const QRect alongRange = curves[0]->keyAxis()->axisRect()->rect();
    const QRect alongDepth = curves[2]->keyAxis()->axisRect()->rect();
    EXPECT_GT(alongDepth.left(), alongRange.right());
    EXPECT_EQ(alongDepth.top(), alongRange.top());
    EXPECT_EQ(alongDepth.bottom(), alongRange.bottom());
    EXPECT_LT(alongDepth.width(), alongRange.width());
    ASSERT_EQ(plot.legend->itemCount(), 3);
    EXPECT_LT(plot.legend->outerRect().bottom(), alongRange.top());
}

// As many slices as a figure shows: each curve keeps a pen of its own, and
// the legend above stays within the figure and leaves the panels most of its
// height, at both formats' default sizes.
TEST(SliceFigure, ShowsAsManySlicesAsItTakesApartAndLegible)
{
    const LossGrid grid = GradedGrid(300, 200);
    std::vector<LossSlice> slices;
    for (int row = 0; row < 8; ++row) {
        slices.push_back(SliceAt(grid, SliceAxis::AtDepth, row * 25));
    }
    while (slices.size() < static_cast<std::size_t>(kMaxSlicesPerFigure)) {
        slices.push_back(SliceAt(grid, SliceAxis::AtRange, static_cast<int>(slices.size()) * 20));
    }
    QCustomPlot plot;
    const auto curves = BuildSliceFigure(plot, slices, grid.MaxRange(), QStringLiteral("Twelve"));
    std::set<std::pair<QRgb, int>> pens;
    for (const QCPGraph* curve : curves) {
        pens.insert({curve->pen().color().rgb(), static_cast<int>(curve->pen().style())});
    }
    EXPECT_EQ(pens.size(), curves.size());

    // Laid out in pixels of 1/96 inch: a PNG's 1200 x 700 at 1.5 to one, a PDF's 160 x 100 mm.
    struct Layout {
        FigureFormat format;
        QSize pixels;
    };
    for (const Layout layout : {Layout{FigureFormat::Png, QSize(800, 467)}, Layout{FigureFormat::Pdf, QSize(605, 378)}}) {
        ASSERT_FALSE(FigureBytes(plot, layout.format, kFigureWidth, kFigureHeight, QStringLiteral("Twelve")).isEmpty());
        const QRect legend = plot.legend->outerRect();
        const QRect panel = curves.front()->keyAxis()->axisRect()->rect();
        EXPECT_LE(legend.right(), layout.pixels.width());
        EXPECT_LT(legend.bottom(), panel.top());
        EXPECT_GT(panel.height(), layout.pixels.height() / 2) << panel.height();
    }
}

// A slice of cells 10 m apart, lit but for a stretch in the middle and its end.
LossSlice SliceWithDarkStretches(SliceAxis axis, int cells)
{
    LossSlice slice;
    slice.Axis = axis;
    for (int i = 0; i < cells; ++i) {
        slice.Along.push_back(i * 10.0);
        const bool dark = (i >= cells * 4 / 10 && i < cells * 6 / 10) || i >= cells * 85 / 100;
        slice.Loss.push_back(dark ? kNoEnergy : 60 + 20 * std::sin(i * 0.3));
    }
    return slice;
}

TEST(SliceFigure, LeavesAGapWhereNoEnergyCameInTheMiddleAndAtTheEndOfASlice)
{
    struct Case {
        SliceAxis axis;
        int cells;
    };
    // 2000 cells are more than the plot has pixels: its lines are drawn from
    // the extremes of each pixel's cells.
    for (const Case c : {Case{SliceAxis::AtDepth, 60}, Case{SliceAxis::AtDepth, 2000}, Case{SliceAxis::AtRange, 60}, Case{SliceAxis::AtRange, 2000}}) {
        const LossSlice slice = SliceWithDarkStretches(c.axis, c.cells);
        const double maxRange = slice.Along.back();
        QCustomPlot plot;
        const QCPGraph& curve = *BuildSliceFigure(plot, {slice}, maxRange, QStringLiteral("Gaps")).front();
        const QImage image = Draw(plot);
        const double toKey = c.axis == SliceAxis::AtDepth ? 1.0 / RangeUnitFor(maxRange).MetresPerUnit : 1.0;
        const auto key = [&](int cell) { return slice.Along[static_cast<std::size_t>(cell)] * toKey; };
        const int cells = c.cells;
        const std::string where = std::string(c.axis == SliceAxis::AtDepth ? "at a depth, " : "at a range, ") + std::to_string(cells) + " cells";
        EXPECT_EQ(CurvePixelsBetween(image, curve, key(cells * 4 / 10), key(cells * 6 / 10 - 1)), 0) << where;
        EXPECT_EQ(CurvePixelsBetween(image, curve, key(cells * 85 / 100), key(cells - 1)), 0) << where;
        // The lit cells are drawn.
        EXPECT_GT(CurvePixelsBetween(image, curve, key(0), key(cells * 4 / 10 - 1)), 20) << where;
        EXPECT_GT(CurvePixelsBetween(image, curve, key(cells * 6 / 10), key(cells * 85 / 100 - 1)), 20) << where;
    }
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

// Both figures at the default size, as a report takes them: a PDF page of a
// text column's width whose text prints at 8 to 10 points, and a PNG of
// 1200 x 700 pixels whose text is as large at 144 pixels to the inch.
TEST(FigureFile, DrawsAReportSizedPageWithPrintSizedTextByDefault)
{
    const LossGrid grid = SampleGrid();
    QCustomPlot lossPlot;
    BuildLossFigure(lossPlot, grid, LossFigureSettings{QStringLiteral("Sample \u2014 incoherent"), 50, std::nullopt});
    QCustomPlot slicePlot;
    BuildSliceFigure(slicePlot, {SliceAt(grid, SliceAxis::AtDepth, 5), SliceAt(grid, SliceAxis::AtRange, 20)}, grid.MaxRange(), QStringLiteral("Sample \u2014 incoherent"));
    for (QCustomPlot* plot : {&lossPlot, &slicePlot}) {
        const QFont shownTicks = plot->xAxis->tickLabelFont();
        const QByteArray bytes = FigureBytes(*plot, FigureFormat::Pdf, kFigureWidth, kFigureHeight, QStringLiteral("Sample \u2014 incoherent"));
        const PdfFacts facts = ReadPdfFacts(bytes.toStdString());
        EXPECT_NEAR(facts.WidthMillimetres, kPdfPageWidthMillimetres, 0.5);
        EXPECT_NEAR(facts.HeightMillimetres, kPdfPageHeightMillimetres, 0.5);
        // Tick labels, axis labels, legend, colour bar and title.
        ASSERT_GE(facts.FontPoints.size(), 3u);
        for (const double points : facts.FontPoints) {
            EXPECT_GE(points, 8.0);
            EXPECT_LE(points, 10.0);
        }
        EXPECT_EQ(facts.Title, QStringLiteral("Sample \u2014 incoherent"));
        EXPECT_EQ(facts.Creator, QStringLiteral("Varnok ") + QString::fromLatin1(VersionText()));
        // A window's plot is shown again with its own text after a file.
        EXPECT_EQ(plot->xAxis->tickLabelFont(), shownTicks);

        const QImage image = QImage::fromData(FigureBytes(*plot, FigureFormat::Png, kFigureWidth, kFigureHeight, QString()), "PNG");
        EXPECT_EQ(image.size(), QSize(kPngFigureWidth, kPngFigureHeight));
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 144, 0.5);
    }
}

// An image a PDF embeds, as Qt's writer makes one: its size, whether it
// asks to be smoothed, and its pixels as RGB bytes, top row first.
struct PdfImage {
    int Width = 0;
    int Height = 0;
    bool Interpolated = false;
    QByteArray Rgb;

    QRgb Pixel(int x, int y) const
    {
        const auto at = static_cast<qsizetype>((static_cast<qsizetype>(y) * Width + x) * 3);
        return qRgb(static_cast<unsigned char>(Rgb[at]), static_cast<unsigned char>(Rgb[at + 1]), static_cast<unsigned char>(Rgb[at + 2])) & 0xffffff;
    }
};

int DictionaryNumber(const std::string& dictionary, const std::string& key)
{
    const std::size_t at = dictionary.find("/" + key + " ");
    return at == std::string::npos ? 0 : std::atoi(dictionary.c_str() + at + key.size() + 2);
}

std::vector<PdfImage> PdfImages(const std::string& pdf)
{
    std::vector<PdfImage> images;
    for (std::size_t at = pdf.find("/Subtype /Image"); at != std::string::npos; at = pdf.find("/Subtype /Image", at + 1)) {
        const std::size_t begin = pdf.rfind("<<", at);
        const std::size_t end = pdf.find(">>", at);
        const std::string dictionary = pdf.substr(begin, end - begin);
        PdfImage image;
        image.Width = DictionaryNumber(dictionary, "Width");
        image.Height = DictionaryNumber(dictionary, "Height");
        image.Interpolated = dictionary.find("/Interpolate true") != std::string::npos;
        const std::size_t data = pdf.find("stream\n", end) + 7;
        const std::size_t dataEnd = pdf.find("endstream", data);
        // qUncompress wants the size as a 4-byte prefix.
        const auto size = static_cast<quint32>(image.Width * image.Height * 3);
        QByteArray packed;
        packed.append(static_cast<char>(size >> 24)).append(static_cast<char>(size >> 16)).append(static_cast<char>(size >> 8)).append(static_cast<char>(size));
        packed.append(pdf.data() + data, static_cast<qsizetype>(dataEnd - data));
        image.Rgb = dictionary.find("/FlateDecode") != std::string::npos ? qUncompress(packed) : QByteArray(pdf.data() + data, static_cast<qsizetype>(size));
        images.push_back(image);
    }
    return images;
}

// A PDF of any page size carries the map as one image of a pixel a cell,
// drawn without smoothing, so that every cell keeps its exact colour; its
// rows come bottom up, as QCustomPlot colours them, and the page turns them.
TEST(LossFigure, EmbedsItsCellsInAPdfAsOneImageOfAPixelACell)
{
    struct Case {
        int columns;
        int rows;
        int pageWidth;
        int pageHeight;
    };
    // Below 100 cells QCustomPlot scales its image up; the largest page.
    for (const Case c : {Case{30, 20, kFigureWidth, kFigureHeight}, Case{240, 130, kFigureWidth, kFigureHeight}, Case{240, 130, kMaxPdfPageSidePoints, 2384}}) {
        const LossGrid grid = GradedGrid(c.columns, c.rows);
        QCustomPlot plot;
        const LossRange range{30, 100};
        BuildLossFigure(plot, grid, LossFigureSettings{QStringLiteral("Cells"), 10, range});
        const std::vector<PdfImage> images = PdfImages(FigureBytes(plot, FigureFormat::Pdf, c.pageWidth, c.pageHeight, QStringLiteral("Cells")).toStdString());
        const std::string where = std::to_string(c.columns) + " x " + std::to_string(c.rows) + " cells on a page of " + std::to_string(c.pageWidth);
        const auto map = std::find_if(images.begin(), images.end(), [&](const PdfImage& image) { return image.Width == grid.Columns && image.Height == grid.Rows; });
        ASSERT_NE(map, images.end()) << where;
        // The map and the colour bar's 512 levels; nothing drawn at the page's resolution.
        EXPECT_EQ(images.size(), 2u) << where;
        for (const PdfImage& image : images) {
            EXPECT_FALSE(image.Interpolated) << where;
        }
        ASSERT_EQ(map->Rgb.size(), grid.Columns * grid.Rows * 3) << where;
        QCPColorGradient gradient = LossGradient();
        int wrong = 0;
        for (int y = 0; y < grid.Rows; ++y) {
            for (int x = 0; x < grid.Columns; ++x) {
                const double loss = grid.At(x, y);
                const QRgb expected = (std::isnan(loss) ? NoEnergyColour().rgb() : gradient.color(loss, QCPRange(range.Low, range.High))) & 0xffffff;
                wrong += map->Pixel(x, grid.Rows - 1 - y) == expected ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << where;
    }
}

// A PNG may be 8192 pixels a side and a PDF page 3370 points (A0's long
// side); at least 200 x 150 either; 0 x 0 is the format's default.
TEST(FigureFile, KeepsEachFormatWithinItsBounds)
{
    struct Case {
        FigureFormat format;
        int width;
        int height;
        bool drawn;
    };
    QCustomPlot plot;
    BuildLossFigure(plot, SampleGrid(), LossFigureSettings{QStringLiteral("Sample"), 50, std::nullopt});
    for (const Case c : {
             Case{FigureFormat::Png, kFigureWidth, kFigureHeight, true},
             Case{FigureFormat::Png, kMaxPngFigureSide, kMinFigureHeight, true},
             Case{FigureFormat::Png, kMaxPngFigureSide + 1, 700, false},
             Case{FigureFormat::Png, 1200, kMaxPngFigureSide + 1, false},
             Case{FigureFormat::Png, kMinFigureWidth - 1, 700, false},
             Case{FigureFormat::Pdf, kMaxPdfPageSidePoints, 2384, true},
             Case{FigureFormat::Pdf, 2384, kMaxPdfPageSidePoints, true},
             Case{FigureFormat::Pdf, kMaxPdfPageSidePoints + 1, 2384, false},
             Case{FigureFormat::Pdf, 16384, 16384, false},
             Case{FigureFormat::Pdf, 454, kMinFigureHeight - 1, false},
         }) {
        const std::string where = std::string(c.format == FigureFormat::Png ? "PNG " : "PDF ") + std::to_string(c.width) + " x " + std::to_string(c.height);
        QByteArray bytes;
        const Status drawn = DrawFigureBytes(plot, c.format, c.width, c.height, QStringLiteral("Sample"), bytes);
        EXPECT_EQ(drawn.IsOk(), c.drawn) << where;
        EXPECT_EQ(bytes.isEmpty(), !c.drawn) << where;
        if (!c.drawn) {
            EXPECT_NE(drawn.Message().find(c.format == FigureFormat::Png ? "8192 pixels for a PNG" : "3370 points for a PDF page"), std::string::npos) << drawn.Message();
        }
    }
}

// Stands in for a device that no painter can begin on.
class UnpaintableDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override { return metric == PdmDepth ? 32 : 100; }
};

// Stands in for any part of a drawing that runs out of memory.
class MemoryExhaustingLayerable final : public QCPLayerable {
public:
    explicit MemoryExhaustingLayerable(QCustomPlot* plot)
        : QCPLayerable(plot)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter*) const override { }
    void draw(QCPPainter*) override { throw std::bad_alloc(); }
};

// A drawing that fails is an error that says why, and no file is written:
// never an empty or a blank one.
TEST(FigureFile, AFailedDrawSaysWhyAndWritesNothing)
{
    QCustomPlot plot;
    BuildLossFigure(plot, SampleGrid(), LossFigureSettings{QStringLiteral("Sample"), 50, std::nullopt});
    UnpaintableDevice device;
    for (const FigureFormat format : {FigureFormat::Png, FigureFormat::Pdf}) {
        const Status drawn = DrawFigure(plot, device, QSizeF(100, 100), format);
        EXPECT_FALSE(drawn.IsOk());
        EXPECT_NE(drawn.Message().find("no painter could begin"), std::string::npos) << drawn.Message();
    }

    QTemporaryDir dir;
    const MemoryExhaustingLayerable exhausting(&plot);
    for (const char* name : {"tl.png", "tl.pdf"}) {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        const Status written = WriteFigureFile(plot, path, 640, 400, QStringLiteral("Sample"));
        EXPECT_FALSE(written.IsOk()) << name;
        EXPECT_EQ(written.Message(), "Could not draw the figure " + path + ": there was not enough memory to draw it. Nothing was written.");
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
}

// The percentile of a sorted copy, linear between neighbouring ranks, as
// the default colour range has always been taken.
double SortedPercentile(const std::vector<double>& sorted, double p)
{
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    if (below + 1 >= sorted.size()) {
        return sorted[below];
    }
    return sorted[below] + (rank - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

// Values a million decibels apart at most: an order statistic a rank off
// lands in another 5 dB step, so the rounded range shows it.
TEST(LossColourRange, IsThePercentilesOfASortedCopyOfTheLitCells)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    struct Case {
        const char* name;
        std::vector<double> losses;
    };
    std::vector<Case> cases{{"one", {42.5}}, {"alike", std::vector<double>(1000, 61.25)}, {"two", {80, 40}}, {"gaps", {kNoEnergy, 70, kNoEnergy, 30, 50, kNoEnergy}}};
    Case spreadOut{"spread", {}};
    for (int i = 0; i < 200000; ++i) {
        const int kind = i % 50;
        spreadOut.losses.push_back(kind == 0 ? kNoEnergy : (kind == 1 ? std::numeric_limits<double>::infinity() : spread(random)));
    }
    // Many alike among them, as the cells of a field are.
    spreadOut.losses.insert(spreadOut.losses.end(), 30000, 12345.678);
    cases.push_back(spreadOut);

    for (const Case& c : cases) {
        std::vector<double> sorted;
        std::copy_if(c.losses.begin(), c.losses.end(), std::back_inserter(sorted), [](double loss) { return std::isfinite(loss); });
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [lower, upper] : {std::pair{0.02, 0.98}, std::pair{0.01, 0.99}, std::pair{0.0, 1.0}, std::pair{0.5, 0.5003}, std::pair{0.3337, 0.6661}}) {
            const auto range = RoundedPercentileRange(c.losses, lower, upper);
            ASSERT_TRUE(range.has_value()) << c.name;
            const double low = 5 * std::floor(SortedPercentile(sorted, lower) / 5);
            double high = 5 * std::ceil(SortedPercentile(sorted, upper) / 5);
            if (high <= low) {
                high = low + 5;
            }
            EXPECT_EQ(range->Low, low) << c.name << " " << lower;
            EXPECT_EQ(range->High, high) << c.name << " " << upper;
        }
    }
    EXPECT_FALSE(RoundedPercentileRange(std::vector<double>{kNoEnergy, kNoEnergy}, 0.02, 0.98).has_value());
}

// A figure of millions of cells reads their losses in place: a copy of them
// all for the percentiles once doubled the memory a figure takes.
TEST(LossColourRange, ReadsTheLossesWithoutCopyingThem)
{
    const LossGrid grid = GradedGrid(2000, 1000);
    const std::size_t gridBytes = grid.Loss.size() * sizeof(double);
    const AllocationMeter meter;
    const LossRange range = FigureLossRange(grid, std::nullopt);
    EXPECT_LT(meter.Bytes(), gridBytes / 8);
    // The 2nd and 98th percentiles, 25.97 and 113.97 dB, in 5 dB steps.
    EXPECT_EQ(range.Low, 25);
    EXPECT_EQ(range.High, 115);
}

} // namespace
} // namespace varnok

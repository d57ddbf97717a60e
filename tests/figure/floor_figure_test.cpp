#include "figure/figure_file.h"
#include "figure/floor_area.h"
#include "figure/loss_colours.h"
#include "figure/loss_figure.h"
#include "figure/slice_figure.h"

#include <qcustomplot.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace varnok {
namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr double kSourceDepth = 20;

// 30 columns of 100 m (0 to 2.9 km) by 20 rows of 10 m (0 to 190 m), the
// loss growing with range and depth from 30 dB.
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
    return grid;
}

SeaFloor FlatFloor(double depth)
{
    SeaFloor floor;
    floor.Shape = Bathymetry(depth);
    return floor;
}

SeaFloor FloorOfPoints(std::vector<BathymetryPoint> points)
{
    SeaFloor floor;
    EXPECT_TRUE(floor.Shape.SetPoints(std::move(points)).IsOk());
    return floor;
}

// 50 m deep at the source, 180 m at 2.9 km: 130 m over the grid's range.
SeaFloor SlopingFloor()
{
    return FloorOfPoints({{0, 50}, {2900, 180}});
}

QImage Draw(QCustomPlot& plot)
{
    plot.setViewport(QRect(0, 0, kWidth, kHeight));
    plot.replot();
    return plot.toPixmap(kWidth, kHeight).toImage();
}

QStringList LegendNames(const QCustomPlot& plot)
{
    QStringList names;
    for (int i = 0; i < plot.legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i))) {
            names << item->plottable()->name();
        }
    }
    return names;
}

QRgb Rgb(const QColor& colour)
{
    return colour.rgb() & 0xffffff;
}

std::string Text(const std::vector<RangeSpan>& spans)
{
    std::string text;
    for (const RangeSpan& span : spans) {
        text += "[" + std::to_string(span.First) + ", " + std::to_string(span.Last) + "] ";
    }
    return text;
}

TEST(FloorGeometry, TheFloorsLineHoldsItsEndsAndThePointsBetweenThem)
{
    const Bathymetry ridge = FloorOfPoints({{1000, 300}, {2000, 100}, {3000, 300}}).Shape;
    struct Case {
        const char* name;
        Bathymetry shape;
        double first;
        double last;
        std::vector<std::pair<double, double>> line;
    };
    const std::vector<Case> cases{
        {"flat", Bathymetry(250), -100, 5000, {{-100, 250}, {5000, 250}}},
        {"ridge, all of it", ridge, 0, 4000, {{0, 300}, {1000, 300}, {2000, 100}, {3000, 300}, {4000, 300}}},
        {"ridge, ends between points", ridge, 1500, 2500, {{1500, 200}, {2000, 100}, {2500, 200}}},
        // A point at an end is the end.
        {"ridge, from a point", ridge, 2000, 3000, {{2000, 100}, {3000, 300}}},
        {"one range", ridge, 1500, 1500, {{1500, 200}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<double, double>> line;
        for (const BathymetryPoint& point : FloorLine(c.shape, c.first, c.last)) {
            line.emplace_back(point.Range, point.Depth);
        }
        EXPECT_EQ(line, c.line) << c.name;
    }
}

TEST(FloorGeometry, FindsTheRangesWhereADepthLiesBelowTheFloor)
{
    struct Case {
        const char* name;
        SeaFloor floor;
        double depth;
        std::vector<std::pair<double, double>> spans;
    };
    const std::vector<Case> cases{
        {"above a flat floor", FlatFloor(300), 200, {}},
        {"on a flat floor", FlatFloor(300), 300, {}},
        {"below a flat floor", FlatFloor(300), 301, {{0, 3000}}},
        {"where a slope rises above it", FloorOfPoints({{0, 300}, {1000, 100}}), 200, {{500, 3000}}},
        {"under a ridge", FloorOfPoints({{1000, 300}, {2000, 100}, {3000, 300}}), 200, {{1500, 2500}}},
        // Beyond the first and the last point the floor stays level.
        {"either side of a valley", FloorOfPoints({{1000, 100}, {2000, 300}, {2500, 100}}), 200, {{0, 1500}, {2250, 3000}}},
        {"across several points, one stretch", FloorOfPoints({{0, 100}, {1000, 150}, {2000, 120}}), 200, {{0, 3000}}},
        {"touching the top of a ridge", FloorOfPoints({{1000, 300}, {2000, 200}, {3000, 300}}), 200, {}},
    };
    for (const Case& c : cases) {
        const std::vector<RangeSpan> spans = RangesBelowFloor(c.floor.Shape, c.depth, 0, 3000);
        std::vector<std::pair<double, double>> found;
        for (const RangeSpan& span : spans) {
            found.emplace_back(span.First, span.Last);
        }
        EXPECT_EQ(found, c.spans) << c.name << ": " << Text(spans);
    }
}

QRgb ColourAtCell(const QCustomPlot& plot, const QImage& image, const LossGrid& grid, int x, int y)
{
    const double pixelX = plot.xAxis->coordToPixel(grid.RangeOfColumn(x) / 1000);
    const double pixelY = plot.yAxis->coordToPixel(grid.DepthOfRow(y));
    return image.pixel(static_cast<int>(std::lround(pixelX)), static_cast<int>(std::lround(pixelY))) & 0xffffff;
}

// Every cell whose centre lies clearly below the floor (more than the
// floor's line and its smoothing away) shows the floor's colour, every one
// clearly above it its loss.
void ExpectFloorOverCells(const QCustomPlot& plot, const QImage& image, const LossGrid& grid, const SeaFloor& floor, const LossRange& range, const std::string& where)
{
    constexpr double kClearMetres = 3;
    QCPColorGradient gradient = LossGradient();
    int below = 0;
    int wrong = 0;
    // The cells at the edges have their centres on the axes' lines.
    for (int y = 1; y < grid.Rows - 1; ++y) {
        for (int x = 1; x < grid.Columns - 1; ++x) {
            const double floorDepth = floor.Shape.DepthAt(grid.RangeOfColumn(x));
            const double depth = grid.DepthOfRow(y);
            if (std::abs(depth - floorDepth) < kClearMetres) {
                continue;
            }
            const bool underFloor = depth > floorDepth;
            below += underFloor ? 1 : 0;
            const QRgb expected = underFloor ? Rgb(FloorColour()) : gradient.color(grid.At(x, y), QCPRange(range.Low, range.High)) & 0xffffff;
            wrong += ColourAtCell(plot, image, grid, x, y) == expected ? 0 : 1;
        }
    }
    EXPECT_GT(below, 20) << where;
    EXPECT_EQ(wrong, 0) << where;
}

TEST(LossFigure, FillsTheAreaBelowTheFloorOverTheMapAndListsIt)
{
    const LossGrid grid = SampleGrid();
    const LossRange range{30, 130};
    struct Case {
        const char* name;
        SeaFloor floor;
    };
    for (const Case& c : {Case{"flat", FlatFloor(105)}, Case{"sloping", SlopingFloor()}, Case{"ridge", FloorOfPoints({{500, 170}, {1500, 40}, {2500, 150}})}}) {
        QCustomPlot plot;
        BuildLossFigure(plot, grid, LossFigureSettings{QStringLiteral("Floor"), kSourceDepth, range}, c.floor);
        const QImage image = Draw(plot);
        ExpectFloorOverCells(plot, image, grid, c.floor, range, c.name);
        EXPECT_EQ(LegendNames(plot), (QStringList{QStringLiteral("Source (20 m)"), QStringLiteral("No energy reached"), QStringLiteral("Sea floor")})) << c.name;
    }
}

// The window's figure follows the floor of the settings at every refresh:
// it comes, moves and goes with them.
TEST(LossFigure, AnUpdateShowsMovesOrTakesAwayTheFloor)
{
    const LossGrid grid = SampleGrid();
    const LossRange range{30, 130};
    const LossFigureSettings settings{QStringLiteral("Floor"), kSourceDepth, range};
    QCustomPlot plot;
    QCPColorMap& map = *BuildLossFigure(plot, grid, settings);
    const QStringList withoutFloor{QStringLiteral("Source (20 m)"), QStringLiteral("No energy reached")};
    EXPECT_EQ(LegendNames(plot), withoutFloor);
    const QImage plain = Draw(plot);

    UpdateLossFigure(plot, map, grid, settings, SlopingFloor());
    ExpectFloorOverCells(plot, Draw(plot), grid, SlopingFloor(), range, "sloping");
    UpdateLossFigure(plot, map, grid, settings, FlatFloor(60));
    ExpectFloorOverCells(plot, Draw(plot), grid, FlatFloor(60), range, "moved");
    EXPECT_EQ(LegendNames(plot).count(QStringLiteral("Sea floor")), 1);

    // A floor below the map's last row shows nothing and is not listed.
    UpdateLossFigure(plot, map, grid, settings, FlatFloor(400));
    EXPECT_EQ(LegendNames(plot), withoutFloor);
    EXPECT_EQ(Draw(plot), plain);
    UpdateLossFigure(plot, map, grid, settings, SeaFloor{});
    EXPECT_EQ(LegendNames(plot), withoutFloor);
    EXPECT_EQ(Draw(plot), plain);
}

// The colour that most pixels of a line across a panel take, at a key (a
// line across the loss axis), clear of the curve and the grid's lines.
QRgb CommonColourAtKey(const QImage& image, const QCPGraph& curve, double key)
{
    const QCPAxis& keyAxis = *curve.keyAxis();
    const QRect rect = keyAxis.axisRect()->rect();
    const int along = static_cast<int>(std::lround(keyAxis.coordToPixel(key)));
    const bool vertical = keyAxis.orientation() == Qt::Vertical;
    std::map<QRgb, int> counts;
    for (int across = (vertical ? rect.left() : rect.top()) + 2; across <= (vertical ? rect.right() : rect.bottom()) - 2; ++across) {
        ++counts[image.pixel(vertical ? across : along, vertical ? along : across) & 0xffffff];
    }
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
}

// How many of the translucent floor shades lie over the white of a panel
// at a pixel of this colour, within a few levels of rounding: 0 for white,
// -1 for a colour no number of them gives.
int ShadeLayers(QRgb colour)
{
    const QColor floor = FloorColour();
    const double clear = 1 - 110 / 255.0;
    for (int layers = 0; layers <= 3; ++layers) {
        const double covered = 1 - std::pow(clear, layers);
        const auto near = [covered](int shown, int of) { return std::abs(shown - (255 + (of - 255) * covered)) <= 3; };
        if (near(qRed(colour), floor.red()) && near(qGreen(colour), floor.green()) && near(qBlue(colour), floor.blue())) {
            return layers;
        }
    }
    return -1;
}

TEST(SliceFigure, ShadesWhereEachSliceRunsBelowTheFloor)
{
    const LossGrid grid = SampleGrid();
    // Depth 120 m lies below the sloping floor before 1561.5 m, depth 30 m
    // nowhere; at 2 km the floor is 139.7 m deep.
    const std::vector<LossSlice> slices{SliceAt(grid, SliceAxis::AtDepth, 12), SliceAt(grid, SliceAxis::AtDepth, 3), SliceAt(grid, SliceAxis::AtRange, 20)};
    QCustomPlot plot;
    const auto curves = BuildSliceFigure(plot, slices, grid.MaxRange(), QStringLiteral("Floor"), SlopingFloor());
    struct Probe {
        std::size_t curve;
        // km at a depth, m at a range, clear of the grid's lines.
        double key;
        int shades;
    };
    const auto expectShades = [&curves](const QImage& image, const std::vector<Probe>& probes, const char* floor) {
        for (const Probe& probe : probes) {
            const QRgb colour = CommonColourAtKey(image, *curves[probe.curve], probe.key);
            EXPECT_EQ(ShadeLayers(colour), probe.shades) << floor << ", " << curves[probe.curve]->name().toStdString() << " at " << probe.key << ": " << std::hex << colour;
        }
    };
    expectShades(Draw(plot), {{0, 0.33, 1}, {0, 1.37, 1}, {0, 1.77, 0}, {0, 2.63, 0}, {2, 163, 1}, {2, 183, 1}, {2, 117, 0}, {2, 33, 0}}, "sloping");
    EXPECT_EQ(LegendNames(plot), (QStringList{QStringLiteral("Depth 120 m"), QStringLiteral("Depth 30 m"), QStringLiteral("Range 2 km"), QStringLiteral("Sea floor")}));

    // The shades follow the floor; where both depths lie below it, theirs
    // overlap. They go with the floor.
    UpdateSliceFigure(curves, slices, grid.MaxRange(), FlatFloor(25));
    expectShades(Draw(plot), {{0, 0.33, 2}, {0, 2.63, 2}, {2, 33, 1}, {2, 17, 0}}, "flat at 25 m");
    EXPECT_EQ(LegendNames(plot).count(QStringLiteral("Sea floor")), 1);
    UpdateSliceFigure(curves, slices, grid.MaxRange(), SeaFloor{});
    expectShades(Draw(plot), {{0, 0.33, 0}, {0, 2.63, 0}, {2, 183, 0}}, "none");
    EXPECT_EQ(LegendNames(plot).count(QStringLiteral("Sea floor")), 0);
}

TEST(SliceFigure, WithoutAFloorBelowItsSlicesShadesNothing)
{
    const LossGrid grid = SampleGrid();
    const std::vector<LossSlice> slices{SliceAt(grid, SliceAxis::AtDepth, 5), SliceAt(grid, SliceAxis::AtRange, 20)};
    for (const SeaFloor& floor : {SeaFloor{}, FlatFloor(500)}) {
        QCustomPlot plot;
        BuildSliceFigure(plot, slices, grid.MaxRange(), QStringLiteral("Floor"), floor);
        EXPECT_EQ(LegendNames(plot), (QStringList{QStringLiteral("Depth 50 m"), QStringLiteral("Range 2 km")}));
        for (const FloorArea* area : FloorAreasOf(plot)) {
            EXPECT_FALSE(area->Shows());
        }
    }
}

// The renderer's figures over a floor: the loss figure has the floor's fill
// and the slice figure its shade; without one, neither.
TEST(FigureFile, DrawsTheRequestedFiguresOverTheFloor)
{
    const LossGrid grid = SampleGrid();
    const std::vector<LossSlice> slices{SliceAt(grid, SliceAxis::AtDepth, 12), SliceAt(grid, SliceAxis::AtRange, 20)};
    std::map<std::string, QImage> written;
    FigureRequest request;
    request.LossFigurePath = "loss.png";
    request.SliceFigurePath = "slices.png";
    request.Grid = &grid;
    request.Slices = &slices;
    request.WriteBytes = [&written](const std::string& path, std::string_view bytes) {
        written[path] = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "PNG");
        return Status::Ok();
    };
    const auto countPixels = [](const QImage& image, const auto& isFloor) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += isFloor(image.pixel(x, y) & 0xffffff) ? 1 : 0;
            }
        }
        return count;
    };
    const auto isFill = [](QRgb colour) { return colour == Rgb(FloorColour()); };
    const auto isShade = [](QRgb colour) { return ShadeLayers(colour) > 0; };
    request.Floor = SlopingFloor();
    ASSERT_TRUE(WriteRequestedFigures(request).IsOk());
    EXPECT_GT(countPixels(written["loss.png"], isFill), 10000);
    EXPECT_GT(countPixels(written["slices.png"], isShade), 10000);
    request.Floor = SeaFloor{};
    ASSERT_TRUE(WriteRequestedFigures(request).IsOk());
    EXPECT_EQ(countPixels(written["loss.png"], isFill), 0);
    EXPECT_EQ(countPixels(written["slices.png"], isShade), 0);
}

} // namespace
} // namespace varnok

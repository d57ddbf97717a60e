/*
 * Fills polygons into fresh fields and checks the cells and pixels they leave. A cell receives
 * minus value times the share of it that the shape covers, so the picture's sum must be minus
 * value times the area kept. That area is found by a separate route, clipping the shape to the
 * picture's rectangle. Other tests fill two fields in different ways and compare them, exactly
 * where the arithmetic must agree and with a tolerance where rounding may differ. The order of a
 * quadrilateral's vertices matters: 0-1 and 3-2 are the two ray paths, 0-3 and 1-2 the cross
 * sections.
 */
#include "engine/ray.h"
#include "field/field.h"
#include "field/polygon.h"
#include "field/shading.h"
#include "params/engine_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace varnok {
namespace {

struct Point {
    double x, y;
};
using Shape = std::vector<Point>;

// Scales of 1 make a metre one pixel for FillBeamStep. FillPolygon takes pixel coordinates as they
// are. The surface bounce works as a switch: values above 0 fold the part above the surface into
// the picture.
EngineSettings FillSettings(double surfaceBounce = 1)
{
    EngineSettings settings;
    settings.DistanceScale = 1;
    settings.DepthScale = 1;
    settings.SurfaceBounce = surfaceBounce;
    settings.Brightness = 300;
    settings.Exponent = 0.3;
    return settings;
}

// The picture is narrower and lower than the grids, and its width leaves a
// padding byte at the end of every bitmap row.
void MakeField(Field& field, int pictureWidth = 37, int pictureHeight = 23)
{
    // The grid gets 13 more columns and 17 more rows than the picture, so there are cells in which
    // a stray write can be seen. At the default width a bitmap row holds 3 * 37 = 111 bytes of
    // pixels before its padding.
    field.ResetField(FieldSize{pictureWidth + 13, pictureHeight + 17, pictureWidth, pictureHeight});
    // A failing ASSERT leaves this helper but not the test that called it. It also requires the
    // helper to return void.
    ASSERT_TRUE(field.HasScreenBitmap());
}

void Fill(Field& field, const EngineSettings& settings, const Shape& shape, double value)
{
    // There is room for five vertices, one more than a quadrilateral has, so that a shape with too
    // many corners can be handed to FillPolygon. A longer shape would write past the arrays.
    double xs[5] = {};
    double ys[5] = {};
    const int n = static_cast<int>(shape.size());
    for (int i = 0; i < n; ++i) {
        xs[i] = shape[static_cast<std::size_t>(i)].x;
        ys[i] = shape[static_cast<std::size_t>(i)].y;
    }
    Polygon(field, settings).FillPolygon(xs, ys, n, value);
}

double PictureSum(const Field& field)
{
    double sum = 0;
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            sum += field.Phase(x, y);
        }
    }
    return sum;
}

// Adds up magnitudes, so deposits of opposite sign cannot hide each other as they can in
// PictureSum. The two agree in size when all cells have the same sign.
double PictureMagnitude(const Field& field)
{
    double sum = 0;
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            sum += std::fabs(field.Phase(x, y));
        }
    }
    return sum;
}

double LargestCellDifference(const Field& a, const Field& b)
{
    double largest = 0;
    // Both fields must have the same size, as b is indexed with the positions of a.
    for (std::size_t i = 0; i < a.PhaseGrid.size(); ++i) {
        largest = std::max(largest, std::fabs(a.PhaseGrid[i] - b.PhaseGrid[i]));
    }
    return largest;
}

// What no fill may ever do: write a cell beside or below the picture, write
// SumGrid, touch a padding byte, or leave a pixel that does not show the
// magnitude of its cell.
::testing::AssertionResult OnlyPictureWritten(Field& field, const EngineSettings& settings)
{
    for (int y = 0; y <= field.GridMaxY; ++y) {
        for (int x = 0; x <= field.GridMaxX; ++x) {
            // The comparison with 0 is exact, so even a rounding residue outside the picture
            // counts as a failure.
            if ((x > field.PictureMaxX || y > field.PictureMaxY) && field.Phase(x, y) != 0) {
                return ::testing::AssertionFailure() << "cell (" << x << ", " << y << ") outside the picture holds " << field.Phase(x, y);
            }
            if (field.Sum(x, y) != 0) {
                return ::testing::AssertionFailure() << "SumGrid (" << x << ", " << y << ") written";
            }
        }
    }
    PixelBuffer& bitmap = field.ScreenBitmap;
    for (int r = 0; r < bitmap.Height(); ++r) {
        // A pixel takes three bytes, so the bytes from 3 * Width() up to the stride are padding.
        // They must still hold the 0 of a fresh bitmap.
        for (int b = 3 * bitmap.Width(); b < bitmap.Stride(); ++b) {
            if (bitmap.Byte(b, r) != 0) {
                return ::testing::AssertionFailure() << "padding byte " << b << " of memory row " << r << " written";
            }
        }
    }
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            // The bitmap is stored from the bottom up: picture row 0 is memory row PictureMaxY.
            const int row = field.PictureMaxY - y;
            // The expected shade is worked out from the cell itself, so this proves that pixel and
            // cell agree, not that the cell is right. The sums and cell checks of the tests cover
            // that. Taking the magnitude gives deposits of either sign the same shade.
            const int gray = GrayLevel(std::fabs(field.Phase(x, y)), settings.Brightness, settings.Exponent);
            for (int c = 0; c < 3; ++c) {
                if (bitmap.Byte(3 * x + c, row) != gray) {
                    // Without the conversion to int the byte would be printed as a character.
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << int{bitmap.Byte(3 * x + c, row)} << ", its cell " << gray;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------------
// An independent measure of what a fill keeps: clip the shape against the
// picture's rectangle and take the area of what is left.

double Cross(Point o, Point a, Point b)
{
    // Twice the signed area of the triangle o, a, b. The sign tells on which side of the line
    // through o and a the point b lies, and 0 means on it: (0, 0), (2, 0), (1, 1) gives 2 * 1 - 0
    // * 1 = 2.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double Area(const Shape& shape)
{
    // This is the shoelace sum, and dropping its sign makes the direction of the vertices
    // irrelevant. Lobes of a shape that crosses itself cancel, though: the bow tie (2, 2), (10,
    // 8), (10, 2), (2, 8) gives -4 - 60 + 76 - 12 = 0, so bow ties have to be split into triangles
    // first.
    double twice = 0;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const Point& a = shape[i];
        const Point& b = shape[(i + 1) % shape.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// Sutherland-Hodgman against one side of an axis-parallel line: keeps the
// points whose coordinate (x when onX, else y) times sign is at most
// bound times sign.
Shape ClipSide(const Shape& shape, bool onX, double bound, double sign)
{
    // The sign picks the side to keep: bound 0 with sign -1 keeps coordinates of at least 0, and
    // bound width with sign 1 keeps those of at most width.
    auto coordinate = [onX](const Point& p) { return onX ? p.x : p.y; };
    auto inside = [&](const Point& p) { return coordinate(p) * sign <= bound * sign; };
    Shape out;
    // The modulo closes the shape from the last vertex to the first. An empty shape skips the
    // loop, so the modulo by a size of 0 is not evaluated.
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const Point& a = shape[i];
        const Point& b = shape[(i + 1) % shape.size()];
        // The start point goes in before the edge's crossing point, which keeps the output in
        // walking order.
        if (inside(a)) {
            out.push_back(a);
        }
        if (inside(a) != inside(b)) {
            // The two ends lie on different sides here, so the divisor cannot be 0. For the edge
            // from (5, 2) to (-3, 10) and bound 0, t is (0 - 5) / (-3 - 5) = 0.625, which gives
            // the point (0, 7).
            const double t = (bound - coordinate(a)) / (coordinate(b) - coordinate(a));
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

double AreaInRectangle(const Shape& shape, double width, double height)
{
    // Each step clips what the one before left over. A concave shape can fall apart into several
    // pieces, which stay joined by edges running to and fro along the clipping line. Those enclose
    // no area, so the result still holds.
    Shape clipped = ClipSide(shape, true, 0, -1);
    clipped = ClipSide(clipped, true, width, 1);
    clipped = ClipSide(clipped, false, 0, -1);
    clipped = ClipSide(clipped, false, height, 1);
    // Fewer than three points enclose nothing, which covers a shape wholly outside the rectangle.
    return clipped.size() < 3 ? 0 : Area(clipped);
}

// Mirroring also reverses the direction in which the vertices run. Neither Area nor the fill
// depends on that direction.
Shape Mirrored(const Shape& shape)
{
    Shape out = shape;
    for (Point& p : out) {
        p.y = -p.y;
    }
    return out;
}

// The area a fill keeps in the picture: the part inside it plus, with
// surface bounce, the mirror image of the part above the surface.
double KeptArea(const Shape& shape, const Field& field, bool bounce)
{
    // PictureMaxX is the last column's index, and that column reaches one further to the right, so
    // the width is one more.
    const double width = field.PictureMaxX + 1;
    const double height = field.PictureMaxY + 1;
    double area = AreaInRectangle(shape, width, height);
    if (bounce) {
        // The mirrored part is added even where it overlaps the direct part, because both leave
        // their deposits there. A box from x 3 to 6 and y -2 to 4 keeps 3 * 4 + 3 * 2 = 18, not
        // the area of the union.
        area += AreaInRectangle(Mirrored(shape), width, height);
    }
    return area;
}

// The point at holds a result only when crosses is true, while h is filled in either way.
struct Crossing {
    bool crosses = false;
    Point at{0, 0};
    double h = 0;
};

// Whether segments a-b and c-d cross at a point strictly inside both, by
// the signs of the four orientations.
Crossing ProperCrossing(Point a, Point b, Point c, Point d)
{
    Crossing result;
    // The cross product of the two directions. It is 0 for parallel segments and shrinks with
    // their lengths, so a very short segment looks parallel too.
    result.h = (d.x - c.x) * (b.y - a.y) - (d.y - c.y) * (b.x - a.x);
    const double o1 = Cross(a, b, c);
    const double o2 = Cross(a, b, d);
    const double o3 = Cross(c, d, a);
    const double o4 = Cross(c, d, b);
    // A product of 0 means that an end lies on the other segment's line. Strict comparison leaves
    // such touching cases out.
    if (o1 * o2 < 0 && o3 * o4 < 0) {
        result.crosses = true;
        // o3 and o4 measure how far a and b lie from the line c-d, with opposite signs here, so
        // the divisor is not 0. For the bow tie (2, 2), (10, 8), (10, 2), (2, 8) they are 48 and
        // -48, so t is 0.5 and the point is (6, 5).
        const double t = o3 / (o3 - o4);
        result.at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }
    return result;
}

// ---------------------------------------------------------------- The cases

TEST(PolygonTest, SquareCoversCellsByTheirArea)
{
    const Shape forward = {{2.5, 2.5}, {4.5, 2.5}, {4.5, 4.5}, {2.5, 4.5}};
    const Shape backward = {{2.5, 2.5}, {2.5, 4.5}, {4.5, 4.5}, {4.5, 2.5}};
    // The square from 2.5 to 4.5 covers half, all and half of the cells 2, 3 and 4 along each
    // axis. A cell's share is the product of the two, so a corner gets 0.5 * 0.5 = 0.25.
    const double cover[3][3] = {{0.25, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.25}};
    const EngineSettings settings = FillSettings();
    for (const Shape* shape : {&forward, &backward}) {
        for (double value : {1.0, -2.0}) {
            Field field;
            MakeField(field, 12, 10);
            Fill(field, settings, *shape, value);
            // The loop runs over the whole grid, so the cells around the square and beyond the
            // picture are checked to be empty as well.
            for (int y = 0; y <= field.GridMaxY; ++y) {
                for (int x = 0; x <= field.GridMaxX; ++x) {
                    const bool inBlock = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                    // Every cell receives -value times its share of the area.
                    const double expected = inBlock ? -value * cover[y - 2][x - 2] : 0;
                    EXPECT_NEAR(field.Phase(x, y), expected, 1e-12) << x << "," << y << " value " << value << (shape == &forward ? " forward" : " backward");
                }
            }
            EXPECT_TRUE(OnlyPictureWritten(field, settings));
        }
    }
}

TEST(PolygonTest, TestQuadrilateralSumsToItsArea)
{
    const EngineSettings settings = FillSettings();
    Field field;
    MakeField(field, 500, 400);
    // A trapezoid with vertical sides of 200 at x = 10 and 290 at x = 400, so its area is (200 +
    // 290) / 2 * 390 = 95550.
    Fill(field, settings, {{10, 50}, {10, 250}, {400, 300}, {400, 10}}, 1);
    EXPECT_NEAR(PictureSum(field), -95550, 95550 * 1e-12);
    // The tolerance is wider than for the sum because rounding residues add up here instead of
    // partly cancelling.
    EXPECT_NEAR(PictureMagnitude(field), 95550, 95550 * 1e-9);
}

TEST(PolygonTest, TestQuadrilateralShadesFullCellsToGray20)
{
    EngineSettings settings = FillSettings();
    // With an exponent of 1 the shade grows in proportion to the magnitude, so a full cell of 20 /
    // 300 shows as gray 20.
    settings.Exponent = 1;
    Field field;
    MakeField(field, 500, 400);
    FillTestQuadrilateral(field, settings);
    const double perCell = 20 / settings.Brightness;
    // The top edge runs from (10, 50) down to (400, 10), the bottom edge from
    // (10, 250) to (400, 300): a cell is fully inside when it lies below the
    // top edge at its left side and above the bottom edge at its left side.
    int fullCells = 0;
    // The shape gets taller from left to right, so a cell's left side is where it is tightest. In
    // column 10 the full rows run from ceil(50) = 50 to floor(250) - 1 = 249.
    for (int x = 10; x < 400; ++x) {
        const int firstRow = static_cast<int>(std::ceil(50 - (x - 10) * 40.0 / 390));
        const int lastRow = static_cast<int>(std::floor(250 + (x - 10) * 50.0 / 390)) - 1;
        for (int y = firstRow; y <= lastRow; ++y) {
            ASSERT_NEAR(field.Phase(x, y), -perCell, 1e-12) << x << "," << y;
            ASSERT_EQ(field.ScreenBitmap.Byte(3 * x, field.PictureMaxY - y), 20) << x << "," << y;
            ++fullCells;
        }
    }
    // Guards against row bounds that leave the loop with little or nothing to check.
    EXPECT_GT(fullCells, 70000);
    // Outside the quadrilateral the picture stays black.
    for (int y : {0, 5, 305, 399}) {
        for (int x : {0, 5, 200, 405, 499}) {
            EXPECT_EQ(field.ScreenBitmap.Byte(3 * x, field.PictureMaxY - y), 0) << x << "," << y;
        }
    }
    EXPECT_TRUE(OnlyPictureWritten(field, settings));
}

TEST(PolygonTest, BowTieWithCrossingRaysIsFilledAsTwoTriangles)
{
    const EngineSettings settings = FillSettings();
    Field bowTie;
    MakeField(bowTie);
    // The ray paths cross at (6, 5). Each lobe is a triangle with a base of 6 and a height of 4,
    // so together they cover 24.
    Fill(bowTie, settings, {{2, 2}, {10, 8}, {10, 2}, {2, 8}}, 1);
    Field triangles;
    MakeField(triangles);
    Fill(triangles, settings, {{2, 2}, {6, 5}, {2, 8}}, 1);
    Fill(triangles, settings, {{10, 2}, {10, 8}, {6, 5}}, 1);

    EXPECT_NEAR(PictureMagnitude(bowTie), 24, 1e-9);
    // Both lobes must carry the same sign although their vertices run in opposite directions. With
    // opposite signs the sum would be 0 and the magnitude still 24.
    EXPECT_NEAR(PictureSum(bowTie), -24, 1e-9);
    EXPECT_LE(LargestCellDifference(bowTie, triangles), 1e-12);
    // Both lobes are there: the crossing point's column is covered on both sides.
    EXPECT_NEAR(bowTie.Phase(3, 4), -1, 1e-12);
    EXPECT_NEAR(bowTie.Phase(8, 4), -1, 1e-12);
    // This cell lies in the gap above the crossing, outside both lobes.
    EXPECT_NEAR(bowTie.Phase(5, 2), 0, 1e-12);
    EXPECT_TRUE(OnlyPictureWritten(bowTie, settings));
}

TEST(PolygonTest, BowTieWithCrossingCrossSectionsDepositsNothing)
{
    const EngineSettings settings = FillSettings();
    Field field;
    MakeField(field);
    // Here the edges 0-3 and 1-2 cross, not the ray paths. The exact comparison with 0 below shows
    // that no deposit is made at all, where cancelling deposits could leave residues.
    Fill(field, settings, {{2, 2}, {10, 2}, {2, 8}, {10, 8}}, 1);
    for (double c : field.PhaseGrid) {
        ASSERT_EQ(c, 0);
    }
    for (std::size_t i = 0; i < field.ScreenBitmap.SizeInBytes(); ++i) {
        ASSERT_EQ(field.ScreenBitmap.Bits()[i], 0);
    }
}

TEST(PolygonTest, SurfaceBounceFoldsThePartAboveTheSurface)
{
    const Shape partlyAbove = {{5.3, -4.2}, {12.7, -2.1}, {11.4, 6.6}, {4.1, 3.9}};
    const Shape wholeAbove = {{20.2, -1.3}, {27.9, -8.6}, {24.5, -11.1}, {19.4, -6.2}};
    // Reaching higher above the surface than the picture is deep: the rows
    // whose mirror rows lie below the picture drop, the walk down the steep
    // edges goes on through them.
    const Shape higherThanThePictureIsDeep = {{8.2, -40.5}, {9.9, -38.0}, {10.6, 9.3}, {7.4, 5.1}};
    for (const Shape& shape : {partlyAbove, wholeAbove, higherThanThePictureIsDeep}) {
        const double value = 0.75;
        // With the bounce off, the shape leaves just its part below the surface and its mirror
        // image just the folded part. Added up cell by cell they are what one fill with the bounce
        // on must give.
        Field direct;
        MakeField(direct);
        Fill(direct, FillSettings(0), shape, value);
        Field mirror;
        MakeField(mirror);
        Fill(mirror, FillSettings(0), Mirrored(shape), value);

        // "On" means greater than 0.
        for (double bounce : {1.0, 0.5}) {
            Field folded;
            MakeField(folded);
            Fill(folded, FillSettings(bounce), shape, value);
            double largest = 0;
            for (std::size_t i = 0; i < folded.PhaseGrid.size(); ++i) {
                largest = std::max(largest, std::fabs(folded.PhaseGrid[i] - direct.PhaseGrid[i] - mirror.PhaseGrid[i]));
            }
            // The deposits are added in a different order in the two cases, hence a tolerance. A
            // bounce of 0.5 must give the full mirror image, not half of it.
            EXPECT_LE(largest, 1e-12) << "bounce " << bounce;
            EXPECT_NEAR(PictureSum(folded), -value * KeptArea(shape, folded, true), 1e-9);
            EXPECT_TRUE(OnlyPictureWritten(folded, FillSettings(bounce)));
        }
        for (double bounce : {0.0, -1.0}) {
            Field dropped;
            MakeField(dropped);
            Fill(dropped, FillSettings(bounce), shape, value);
            // 0 and -1 both mean off and take the same arithmetic, so the grids must be equal
            // without tolerance.
            EXPECT_EQ(dropped.PhaseGrid, direct.PhaseGrid) << "bounce " << bounce;
            EXPECT_NEAR(PictureSum(dropped), -value * KeptArea(shape, dropped, false), 1e-9);
        }
    }
    // A shape wholly above the surface lands exactly where its mirror image would.
    Field folded;
    MakeField(folded);
    Fill(folded, FillSettings(1), wholeAbove, 1);
    Field mirror;
    MakeField(mirror);
    Fill(mirror, FillSettings(0), Mirrored(wholeAbove), 1);
    EXPECT_LE(LargestCellDifference(folded, mirror), 1e-12);
    // Two empty fields would also pass the comparison above, so this makes sure that something was
    // folded in.
    EXPECT_GT(PictureMagnitude(folded), 10);
}

TEST(PolygonTest, ClipsAtThePictureEdgesCellByCell)
{
    struct Case {
        const char* name;
        Shape shape;
        double bounce;
        // The area worked out by hand, or -1 when it is to be taken from KeptArea.
        double keptArea;
    };
    auto box = [](double x0, double y0, double x1, double y1) { return Shape{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; };
    // Picture 20 x 15: columns 0..19, rows 0..14.
    const Case cases[] = {
        {"right", box(15.5, 3, 25, 8), 1, 4.5 * 5},
        {"bottom", box(3, 12.5, 8, 20), 1, 5 * 2.5},
        {"left", box(-4.5, 3, 2.5, 6), 1, 2.5 * 3},
        {"bottom right corner", box(17, 13, 23, 18), 1, 3 * 2},
        {"top, bounce off", box(3, -2, 6, 4), 0, 3 * 4},
        {"top, bounce on", box(3, -2, 6, 4), 1, 3 * 4 + 3 * 2},
        {"above, folded beyond the bottom", box(3, -20, 6, -12), 1, 3 * 3},
        {"wholly right", box(21, 3, 25, 8), 1, 0},
        {"wholly below", box(3, 16, 8, 20), 1, 0},
        {"wholly left", box(-9, 3, -0.5, 8), 1, 0},
        {"triangle across the left edge", {{-3, 2}, {5, 2}, {-3, 10}}, 1, 12.5},
        {"slanted across the right edge", {{16.3, 2.2}, {24.1, 4.9}, {22.8, 11.7}, {17.6, 9.4}}, 1, -1},
    };
    // In the case above the surface, y from -20 to -12 mirrors to 12 to 20, of which 12 to 15 is
    // in the picture: 3 * 3. The triangle across the left edge keeps the corners (0, 2), (5, 2)
    // and (0, 7), which makes 5 * 5 / 2 = 12.5.
    for (const Case& c : cases) {
        const EngineSettings settings = FillSettings(c.bounce);
        Field field;
        MakeField(field, 20, 15);
        const double value = 2;
        Fill(field, settings, c.shape, value);
        const double kept = c.keptArea >= 0 ? c.keptArea : KeptArea(c.shape, field, c.bounce > 0);
        if (c.keptArea >= 0) {
            // Where the area is known by hand, the clipping code that other tests rely on is
            // itself checked.
            EXPECT_NEAR(KeptArea(c.shape, field, c.bounce > 0), c.keptArea, 1e-12) << c.name;
        }
        EXPECT_NEAR(PictureSum(field), -value * kept, 1e-9) << c.name;
        // Sum and magnitude must both match, so no cell may hold a deposit of the wrong sign that
        // another one makes up for.
        EXPECT_NEAR(PictureMagnitude(field), value * kept, 1e-9) << c.name;
        EXPECT_TRUE(OnlyPictureWritten(field, settings)) << c.name;
    }
}

TEST(PolygonTest, SegmentsCrossOnlyStrictlyInsideBoth)
{
    struct Case {
        const char* name;
        Point a, b, c, d;
        bool crosses;
        Point at;
    };
    const Case cases[] = {
        {"perpendicular", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, {1, 0}},
        {"oblique", {2, 2}, {10, 8}, {10, 2}, {2, 8}, true, {6, 5}},
        {"touching an end of the second", {0, 0}, {2, 0}, {1, 0}, {1, 2}, false, {}},
        {"touching an end of the first", {0, 0}, {2, 0}, {2, -1}, {2, 1}, false, {}},
        {"sharing a vertex", {0, 0}, {2, 0}, {2, 0}, {3, 5}, false, {}},
        {"crossing beyond the first", {0, 0}, {2, 0}, {3, -1}, {3, 1}, false, {}},
        {"crossing beyond the second", {0, 0}, {2, 0}, {1, 1}, {1, 3}, false, {}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},
        // h = -0.001: counted as parallel although the segments do cross.
        {"h at the threshold", {0, 0}, {2, 0}, {1, -0.00025}, {1, 0.00025}, false, {}},
        // h = -0.0012: just long enough to count.
        {"h above the threshold", {0, 0}, {2, 0}, {1, -0.0003}, {1, 0.0003}, true, {1, 0}},
        {"zero length", {0, 0}, {2, 0}, {1, 0}, {1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // SegmentsCross picks the ends by index: 0-1 is the first segment and 2-3 the second.
        const double xs[4] = {c.a.x, c.b.x, c.c.x, c.d.x};
        const double ys[4] = {c.a.y, c.b.y, c.c.y, c.d.y};
        // No case crosses at -99, so the value shows whether the outputs were written. Without a
        // crossing they must stay untouched.
        double crossX = -99;
        double crossY = -99;
        EXPECT_EQ(Polygon::SegmentsCross(xs, ys, 0, 1, 2, 3, crossX, crossY), c.crosses) << c.name;
        if (c.crosses) {
            EXPECT_NEAR(crossX, c.at.x, 1e-12) << c.name;
            EXPECT_NEAR(crossY, c.at.y, 1e-12) << c.name;
        } else {
            EXPECT_EQ(crossX, -99) << c.name;
            EXPECT_EQ(crossY, -99) << c.name;
        }
        // The test is symmetric in the two segments.
        const double xs2[4] = {c.c.x, c.d.x, c.a.x, c.b.x};
        const double ys2[4] = {c.c.y, c.d.y, c.a.y, c.b.y};
        EXPECT_EQ(Polygon::SegmentsCross(xs2, ys2, 0, 1, 2, 3, crossX, crossY), c.crosses) << c.name << " swapped";
    }
}

TEST(PolygonTest, FillPolygonIgnoresUnusableInput)
{
    const EngineSettings settings = FillSettings();
    const double huge = 1e300;
    const double nan = std::nan("");
    // In turn: too few vertices, too many, a coordinate that is far too large and one that is not
    // a number. The fill must leave the picture empty, not fill a part of the shape.
    const Shape shapes[] = {
        {{2, 2}, {5, 2}},
        {{2, 2}, {5, 2}, {5, 5}, {2, 5}, {1, 3}},
        {{2, 2}, {huge, 2}, {5, 5}},
        {{2, 2}, {5, nan}, {5, 5}, {2, 5}},
    };
    for (const Shape& shape : shapes) {
        Field field;
        MakeField(field);
        Fill(field, settings, shape, 1);
        EXPECT_EQ(PictureMagnitude(field), 0);
    }
}

// Quadrilaterals have their coordinates checked two at a time: each of the
// eight, beyond the coordinate limit or not a number, stops the fill.
TEST(PolygonTest, QuadrilateralWithAnyUnusableCoordinateDepositsNothing)
{
    const EngineSettings settings = FillSettings();
    const double unusable[] = {std::nan(""), 2e7, -2e7, std::numeric_limits<double>::infinity()};
    for (int corner = 0; corner < 4; ++corner) {
        for (int axis = 0; axis < 2; ++axis) {
            for (double bad : unusable) {
                // The square from 2 to 9 lies inside the picture and would leave deposits, so an
                // empty picture is due to the one coordinate replaced below.
                double xs[4] = {2, 2, 9, 9};
                double ys[4] = {2, 9, 9, 2};
                (axis == 0 ? xs : ys)[corner] = bad;
                Field field;
                MakeField(field);
                Polygon polygon(field, settings);
                polygon.FillPolygon(xs, ys, 4, 1);
                EXPECT_EQ(PictureMagnitude(field), 0) << "corner " << corner << " axis " << axis << " value " << bad;
                int left = 0;
                int right = 0;
                // ReachedCells has to refuse the same input as the fill, so that a caller gets no
                // range of columns for a shape that deposits nothing.
                EXPECT_FALSE(polygon.ReachedCells(xs, ys, 4, left, right)) << "corner " << corner << " axis " << axis << " value " << bad;
            }
        }
    }
}

TEST(PolygonTest, EdgeTooSteepForASlopeCountsAsVertical)
{
    // x2 - x1 = 1e-310 makes the slope infinite; the edge is vertical in all but name.
    const EngineSettings settings = FillSettings();
    // The slope would be 6 / 1e-310, beyond the largest double. The two shapes lean to either
    // side, and both cover 5 * 6 = 30 cells.
    for (const Shape& shape : {Shape{{0, 2}, {1e-310, 8}, {5, 8}, {5, 2}}, Shape{{1e-310, 2}, {0, 8}, {5, 8}, {5, 2}}}) {
        Field field;
        MakeField(field);
        Fill(field, settings, shape, 1);
        EXPECT_NEAR(PictureSum(field), -30, 1e-9);
        EXPECT_NEAR(field.Phase(0, 2), -1, 1e-12);
        EXPECT_TRUE(OnlyPictureWritten(field, settings));
    }
}

// Sets the positions before and after a step, in metres. The other members keep what RayState
// gives them.
RayState Ray(double prevRange, double prevDepth, double range, double depth)
{
    RayState ray;
    ray.PrevRange = prevRange;
    ray.PrevDepth = prevDepth;
    ray.Range = range;
    ray.Depth = depth;
    return ray;
}

TEST(PolygonTest, FillBeamStepSpreadsValueOverTheMeanWidth)
{
    struct Case {
        const char* name;
        RayState ray1, ray2;
        double distanceScale, depthScale;
        double meanWidth; // metres
        double area; // square pixels
    };
    // The mean width is the average of the distances between the rays before and after the step,
    // for "widening" (2 + 4) / 2 = 3. The area is in pixels after scaling: "scaled" is 2 * 2 wide
    // and 8 * 0.5 high, which makes 16. Crossing rays are 4 apart at both ends, and since the
    // order of the rays does not count, the mean is 4 and not 0.
    const Case cases[] = {
        {"parallel", Ray(10, 10, 12, 10), Ray(10, 14, 12, 14), 1, 1, 4, 8},
        {"widening", Ray(10, 10, 13, 9), Ray(10, 12, 13, 13), 1, 1, 3, 9},
        {"scaled", Ray(10, 20, 12, 20), Ray(10, 28, 12, 28), 2, 0.5, 8, 16},
        {"crossing rays", Ray(10, 10, 14, 14), Ray(10, 14, 14, 10), 1, 1, 4, 8},
    };
    for (const Case& c : cases) {
        EngineSettings settings = FillSettings();
        settings.DistanceScale = c.distanceScale;
        settings.DepthScale = c.depthScale;
        const double value = 6;
        Field field;
        MakeField(field);
        FillBeamStep(field, settings, StepOf(c.ray1, c.ray2), value);
        // The value is spread over the width in metres while the area counts pixels. For
        // "parallel" that is -6 / 4 * 8 = -12.
        EXPECT_NEAR(PictureSum(field), -value / c.meanWidth * c.area, 1e-9) << c.name;

        // The same as the quadrilateral ray 1 before, ray 1 after, ray 2
        // after, ray 2 before at that density.
        Field direct;
        MakeField(direct);
        Fill(direct, settings,
            {{c.distanceScale * c.ray1.PrevRange, c.depthScale * c.ray1.PrevDepth}, {c.distanceScale * c.ray1.Range, c.depthScale * c.ray1.Depth},
                {c.distanceScale * c.ray2.Range, c.depthScale * c.ray2.Depth}, {c.distanceScale * c.ray2.PrevRange, c.depthScale * c.ray2.PrevDepth}},
            value / c.meanWidth);
        // Exact equality requires FillBeamStep to scale the corners, order them and divide by the
        // mean width with the same arithmetic as the direct fill.
        EXPECT_EQ(field.PhaseGrid, direct.PhaseGrid) << c.name;
    }
}

TEST(PolygonTest, FillBeamStepOfZeroWidthLeavesNothingVisible)
{
    const EngineSettings settings = FillSettings();
    Field field;
    MakeField(field);
    const RayState ray = Ray(10.3, 4.7, 15.9, 12.2);
    // Both rays are the same, so the mean width is 0 and a plain division by it would give
    // infinity. Cells may keep a residue of up to 1e-9, but every byte of the bitmap must stay 0.
    FillBeamStep(field, settings, StepOf(ray, ray), 1);
    for (double c : field.PhaseGrid) {
        ASSERT_LE(std::fabs(c), 1e-9);
    }
    for (std::size_t i = 0; i < field.ScreenBitmap.SizeInBytes(); ++i) {
        ASSERT_EQ(field.ScreenBitmap.Bits()[i], 0);
    }
}

// ---------------------------------------------------------------- Property

enum class Kind { Convex, Concave, RaysCross, SectionsCross };

// Crossings are looked for first, because the turns at the corners tell convex from concave only
// when the outline does not cross itself. Both crossings are handed back, as the caller needs the
// point where the rays meet.
Kind Classify(const Shape& q, Crossing& rays, Crossing& sections)
{
    rays = ProperCrossing(q[0], q[1], q[2], q[3]);
    sections = ProperCrossing(q[0], q[3], q[1], q[2]);
    if (rays.crosses) {
        return Kind::RaysCross;
    }
    if (sections.crosses) {
        return Kind::SectionsCross;
    }
    int positive = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        positive += Cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]) > 0 ? 1 : 0;
    }
    // In a convex outline all four corners turn the same way. One or three positive turns mean a
    // corner that points inwards.
    return positive == 0 || positive == 4 ? Kind::Convex : Kind::Concave;
}

// True when rounding could decide differently between the fill and this
// test: a crossing too flat for the fill to count, or a vertex almost on
// the line of a non-adjacent edge.
bool Ambiguous(const Shape& q)
{
    const Crossing rays = ProperCrossing(q[0], q[1], q[2], q[3]);
    const Crossing sections = ProperCrossing(q[0], q[3], q[1], q[2]);
    // The fill counts a crossing only when h is larger than 0.001 in size, as the threshold cases
    // above show. Twice that keeps a margin on both sides.
    if ((rays.crosses && std::fabs(rays.h) < 0.002) || (sections.crosses && std::fabs(sections.h) < 0.002)) {
        return true;
    }
    // Vertex indices of the two pairs of opposite edges: the ray paths, then the cross sections.
    const int pairs[2][4] = {{0, 1, 2, 3}, {0, 3, 1, 2}};
    for (const auto& p : pairs) {
        const Point a = q[static_cast<std::size_t>(p[0])];
        const Point b = q[static_cast<std::size_t>(p[1])];
        const Point c = q[static_cast<std::size_t>(p[2])];
        const Point d = q[static_cast<std::size_t>(p[3])];
        for (double o : {Cross(a, b, c), Cross(a, b, d), Cross(c, d, a), Cross(c, d, b)}) {
            if (std::fabs(o) < 1e-6) {
                return true;
            }
        }
    }
    return false;
}

TEST(PolygonTest, PropertyDepositsSumToTheKeptAreaAndStayInThePicture)
{
    // The fixed seed makes a failing trial repeatable. The distribution may turn the same random
    // bits into other numbers with another standard library, so a trial number names the same
    // shape only within one.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };

    const int width = 37;
    const int height = 23;
    int kinds[4] = {};
    int beyondLeft = 0, beyondRight = 0, beyondBottom = 0, aboveWithBounce = 0, aboveWithoutBounce = 0;
    double worstRelative = 0;

    for (int trial = 0; trial < 6000; ++trial) {
        Shape q(4);
        // Centres may lie up to 12 columns or rows outside the picture, and 16 above the surface,
        // so that shapes meet its edges. Braces evaluate the draws from left to right, which keeps
        // their order fixed.
        const Point centre{between(-12, width + 12), between(-16, height + 12)};
        if (trial % 3 == 0) {
            // A beam step: two nearly parallel ray paths a little apart.
            const double angle = between(-1.2, 1.2);
            const double length = between(0.2, 14);
            const double spread = between(0.05, 6);
            const Point along{std::cos(angle) * length, std::sin(angle) * length};
            const Point across{-std::sin(angle) * spread, std::cos(angle) * spread};
            const double widen = between(0.5, 1.8);
            q[0] = {centre.x + between(-0.3, 0.3), centre.y + between(-0.3, 0.3)};
            q[1] = {q[0].x + along.x, q[0].y + along.y};
            q[3] = {q[0].x + across.x, q[0].y + across.y};
            q[2] = {q[1].x + across.x * widen + between(-0.5, 0.5), q[1].y + across.y * widen + between(-0.5, 0.5)};
        } else {
            const double radius = between(0.3, 15);
            for (Point& p : q) {
                p = {centre.x + between(-radius, radius), centre.y + between(-radius, radius)};
            }
        }
        // Skipped trials are not counted in kinds, so the minimum counts at the end hold for
        // shapes that were really checked.
        if (Ambiguous(q)) {
            continue;
        }
        const bool bounce = trial % 2 == 0;
        // The sign changes every two trials, the bounce every trial and the kind of shape every
        // third, so twelve trials in a row cover all combinations.
        const double value = (trial % 4 < 2 ? 1 : -1) * between(0.1, 5);
        const EngineSettings settings = FillSettings(bounce ? 1 : 0);
        Field field;
        MakeField(field, width, height);
        Fill(field, settings, q, value);

        Crossing rays;
        Crossing sections;
        const Kind kind = Classify(q, rays, sections);
        ++kinds[static_cast<int>(kind)];
        double kept = 0;
        if (kind == Kind::RaysCross) {
            // The crossing point splits the bow tie into two triangles. Taken as a whole its lobes
            // would cancel in Area. When the cross sections meet, kept stays 0.
            kept = KeptArea({q[0], rays.at, q[3]}, field, bounce) + KeptArea({q[2], q[1], rays.at}, field, bounce);
        } else if (kind != Kind::SectionsCross) {
            kept = KeptArea(q, field, bounce);
        }

        double minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
        for (const Point& p : q) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        beyondLeft += minX < 0 && maxX > 0 ? 1 : 0;
        beyondRight += minX < width && maxX > width ? 1 : 0;
        beyondBottom += minY < height && maxY > height ? 1 : 0;
        (bounce ? aboveWithBounce : aboveWithoutBounce) += minY < 0 && maxY > 0 ? 1 : 0;

        // The column strips reach from each edge down to the row below the
        // lowest vertex; their cancelling parts bound the rounding error.
        const double strips = (maxX - minX + 1) * (std::floor(maxY) + 2 - std::min(minY, 0.0));
        // The first part grows with the result. The second covers rounding in large strips that
        // cancel, and is what remains when kept is 0.
        const double tolerance = 1e-9 * std::fabs(value) * kept + 1e-13 * std::fabs(value) * strips;
        const double sum = PictureSum(field);
        ASSERT_NEAR(sum, -value * kept, tolerance) << "trial " << trial << " kind " << static_cast<int>(kind) << " bounce " << bounce << " vertices (" << q[0].x << ", " << q[0].y
                                                   << ") (" << q[1].x << ", " << q[1].y << ") (" << q[2].x << ", " << q[2].y << ") (" << q[3].x << ", " << q[3].y << ")";
        // The sum alone would accept deposits that cancel, so the magnitude must be exactly 0.
        if (kind == Kind::SectionsCross) {
            ASSERT_EQ(PictureMagnitude(field), 0) << "trial " << trial;
        }
        // The relative error means little for a tiny area, so areas of up to 0.001 are left out of
        // the worst case.
        if (kept > 1e-3) {
            worstRelative = std::max(worstRelative, std::fabs(sum + value * kept) / std::fabs(value * kept));
        }
        ASSERT_TRUE(OnlyPictureWritten(field, settings)) << "trial " << trial;
    }
    // The generator must really have produced every kind and position.
    EXPECT_GT(kinds[static_cast<int>(Kind::Convex)], 100);
    EXPECT_GT(kinds[static_cast<int>(Kind::Concave)], 100);
    EXPECT_GT(kinds[static_cast<int>(Kind::RaysCross)], 100);
    EXPECT_GT(kinds[static_cast<int>(Kind::SectionsCross)], 100);
    EXPECT_GT(beyondLeft, 100);
    EXPECT_GT(beyondRight, 100);
    EXPECT_GT(beyondBottom, 100);
    EXPECT_GT(aboveWithBounce, 100);
    EXPECT_GT(aboveWithoutBounce, 100);
    std::ostringstream worst;
    worst << std::scientific << worstRelative;
    // Adds the figure to gtest's result report without any limit on it. The pass or fail decision
    // lies with the tolerance above.
    RecordProperty("worst_relative_error", worst.str());
}

// The fills on several threads split the picture in bands of columns, each
// fill limited to one band: together the bands must give every cell the very
// deposits of one unlimited fill, and ReachedCells must name every column a
// fill writes.
// A fill skips rows its column marked since the last shading; that knowledge
// must end with the marks, or a cell changed after a shading, a new field of
// the same size or a new bitmap would keep its old shade.
TEST(PolygonTest, RowsMarkedBeforeAreForgottenWithTheMarks)
{
    struct Case {
        const char* name;
        // Chooses how a fill notes what it changed: WhenShown goes with ShadeChanged, Stamped with
        // ShadeStampedColumns.
        Shading shading;
        std::function<void(Field&, const EngineSettings&)> between;
    };
    const auto shade = [](Field& field, const EngineSettings& settings, Shading shading) {
        if (shading == Shading::Stamped) {
            field.ShadeStampedColumns(0, field.PictureMaxX, field.GrayScaleFor(settings));
            // Shading the stamped columns does not drop the marks in this sequence, so they have
            // to be forgotten by a separate call.
            field.ForgetChanged();
        } else {
            field.ShadeChanged(settings);
        }
    };
    const Case cases[] = {
        {"listed, shaded", Shading::WhenShown, [&](Field& field, const EngineSettings& settings) { shade(field, settings, Shading::WhenShown); }},
        {"stamped, shaded", Shading::Stamped, [&](Field& field, const EngineSettings& settings) { shade(field, settings, Shading::Stamped); }},
        {"listed, a field of the same size", Shading::WhenShown, [](Field& field, const EngineSettings&) { MakeField(field); }},
        {"stamped, a field of the same size", Shading::Stamped, [](Field& field, const EngineSettings&) { MakeField(field); }},
        {"listed, a new bitmap", Shading::WhenShown,
            [](Field& field, const EngineSettings&) { ASSERT_TRUE(field.CreateScreenBitmap(field.PictureMaxX + 1, field.PictureMaxY + 1).IsOk()); }},
    };
    const EngineSettings settings = FillSettings();
    const double xs[4] = {3.2, 9.7, 10.4, 2.6};
    const double ys[4] = {4.1, 6.3, 17.8, 15.2};
    for (const Case& c : cases) {
        Field field;
        MakeField(field);
        Polygon(field, settings, c.shading).FillPolygon(xs, ys, 4, 0.5);
        c.between(field, settings);
        // Fills the very same cells again with another value. If rows still passed for marked from
        // the first fill, they would be skipped and the final shading would leave the old or an
        // empty shade, which the last check compares with the cells.
        Polygon(field, settings, c.shading).FillPolygon(xs, ys, 4, 2);
        shade(field, settings, c.shading);
        EXPECT_TRUE(OnlyPictureWritten(field, settings)) << c.name;
    }
}

TEST(PolygonTest, FillsLimitedToBandsOfColumnsAddUpBitForBit)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    const int width = 37;
    const int height = 23;
    for (int trial = 0; trial < 1500; ++trial) {
        // Beam steps a few columns wide and up to the picture's height tall,
        // some reaching past the left and right edges and above the surface.
        const Point first{between(-4, width + 4), between(-10, height + 4)};
        const double length = between(0.01, 5);
        const double angle = between(-1.5, 1.5);
        const double spread = between(0.01, 20);
        const Shape q = {first, {first.x + std::cos(angle) * length, first.y + std::sin(angle) * length},
            {first.x + std::cos(angle) * length + between(-0.5, 0.5), first.y + std::sin(angle) * length + spread * between(0.8, 1.2)},
            {first.x + between(-0.5, 0.5), first.y + spread}};
        const EngineSettings settings = FillSettings(trial % 2 == 0 ? 1 : 0);
        const double value = between(-3, 3);
        double xs[4];
        double ys[4];
        for (std::size_t i = 0; i < 4; ++i) {
            xs[i] = q[i].x;
            ys[i] = q[i].y;
        }
        Field whole;
        MakeField(whole, width, height);
        Polygon(whole, settings).FillPolygon(xs, ys, 4, value);

        int left = 0;
        int right = 0;
        const bool reached = Polygon(whole, settings).ReachedCells(xs, ys, 4, left, right);
        for (int y = 0; y <= whole.PictureMaxY; ++y) {
            for (int x = 0; x <= whole.PictureMaxX; ++x) {
                if (whole.Phase(x, y) != 0) {
                    // The check goes one way: a written cell must lie within the range, but the
                    // range may hold columns that stay empty. An empty picture asks nothing of
                    // ReachedCells.
                    ASSERT_TRUE(reached && left <= x && x <= right) << "trial " << trial << " cell " << x << ", " << y;
                }
            }
        }
        // 37 columns do not divide by 3 or 8, so the last band reaches beyond the picture: with 8
        // it runs from 32 to 39 while the last column is 36.
        for (int bandWidth : {1, 3, 8}) {
            Field banded;
            MakeField(banded, width, height);
            for (int bandLeft = 0; bandLeft <= banded.PictureMaxX; bandLeft += bandWidth) {
                Polygon band(banded, settings);
                band.LimitToColumns(bandLeft, bandLeft + bandWidth - 1);
                band.FillPolygon(xs, ys, 4, value);
            }
            // A cell must get the same deposit whichever band it falls in, so a band may not start
            // its arithmetic at its own left edge. The comparison allows no tolerance, though it
            // takes 0 and -0 as equal.
            ASSERT_EQ(banded.PhaseGrid, whole.PhaseGrid) << "trial " << trial << " bands of " << bandWidth;
        }
    }
}

// A polygon well inside the picture is filled without the checks for the
// picture's edges; one whose rows reach the picture's last row takes them.
// Both must give every cell they share the same bits.
TEST(PolygonTest, FillsReachingThePicturesLastRowMatchADeeperPicture)
{
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    const int width = 37;
    // The lowest corner can reach at most 30 + 5 + 20 * 1.2 = 59, so the whole shape fits into 60
    // rows.
    const int deep = 60;
    for (int trial = 0; trial < 1000; ++trial) {
        // Beam steps rising, falling, flat and near vertical, a few columns
        // wide, kept clear of the surface and of the deep picture's end.
        const Point first{between(1, width - 6), between(2, 30)};
        const double length = between(0.01, 5);
        const double angle = trial % 5 == 0 ? 0 : between(-1.5, 1.5);
        const double spread = between(0.01, 20);
        const Shape q = {first, {first.x + std::cos(angle) * length, first.y + std::sin(angle) * length},
            {first.x + std::cos(angle) * length + between(-0.5, 0.5), first.y + std::sin(angle) * length + spread * between(0.8, 1.2)},
            {first.x + between(-0.5, 0.5), first.y + spread}};
        const EngineSettings settings = FillSettings();
        const double value = between(-3, 3);
        // Rows count downwards, so the greatest y belongs to the lowest corner.
        double highest = 0;
        for (const Point& corner : q) {
            highest = std::max(highest, corner.y);
        }
        Field whole;
        MakeField(whole, width, deep);
        Fill(whole, settings, q, value);
        // Pictures whose last row is the polygon's lowest row or a row above.
        for (int rowsAbove : {0, 1, 3}) {
            // With the lowest corner at 17.6 the pictures get 18, 17 and 15 rows. Their last rows
            // are 17, 16 and 14: the row holding that corner, then one and three rows above it.
            const int height = static_cast<int>(std::floor(highest)) + 1 - rowsAbove;
            Field shallow;
            MakeField(shallow, width, height);
            Fill(shallow, settings, q, value);
            for (int y = 0; y <= shallow.PictureMaxY; ++y) {
                for (int x = 0; x <= shallow.PictureMaxX; ++x) {
                    // Comparing the bits is stricter than ==, which would take 0 and -0 as equal.
                    // Only rows that both pictures have are compared.
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(shallow.Phase(x, y)), std::bit_cast<std::uint64_t>(whole.Phase(x, y)))
                        << "trial " << trial << " picture of " << height << " rows, cell " << x << ", " << y;
                }
            }
        }
    }
}

} // namespace
} // namespace varnok

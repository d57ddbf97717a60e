#pragma once

#include "field/beam_step.h"
#include "field/field.h"
#include "params/engine_settings.h"

#include <cstddef>

namespace varnok {

// Exact-coverage rasteriser: every cell receives value times the area of the
// polygon inside it (with a sign that only magnitudes hide), clipped cell by
// cell at the picture's edges and folded at the surface when surface bounce
// is on. Vertices in pixels, numbered from 0.
// When the cells a fill changed are shaded: at once, or when the run next
// shows the picture (Field::ShadeChanged), which shades each of them once
// however many steps added to it; nothing can look at the picture between.
// Stamped only stamps them, for Field::ShadeStampedColumns: fills of
// different columns may then run at the same time.
enum class Shading { Now, WhenShown, Stamped };

// A beam step as FillBeamStep deposits it: the quadrilateral in pixels and
// the deposit per square pixel.
struct StepPolygon {
    double Xs[4];
    double Ys[4];
    double Density;
};

StepPolygon PolygonOfStep(const EngineSettings& settings, const BeamStep& step, double value);

class Polygon {
public:
    Polygon(Field& field, const EngineSettings& settings, Shading shading = Shading::Now);

    // Only columns left..right of the picture receive deposits; every
    // deposit there is the same as without the limit, and the fill of other
    // columns does not touch them.
    void LimitToColumns(int left, int right);
    // The picture columns a polygon's deposits can reach; false when it
    // reaches no cell (rows folded at the surface included).
    bool ReachedCells(const double* xs, const double* ys, int n, int& left, int& right) const;

    void Fill(const StepPolygon& polygon) { FillPolygon(polygon.Xs, polygon.Ys, 4, polygon.Density); }
    // Fill for a polygon known to reach a cell of the limited columns.
    void FillReaching(const StepPolygon& polygon);

    // n is 3 or 4; xs[0..n-1], ys[0..n-1].
    void FillPolygon(const double* xs, const double* ys, int n, double value);

    // Whether segment i1-i2 and segment i3-i4 cross strictly inside both; the
    // crossing point goes to crossX, crossY.
    static bool SegmentsCross(const double* xs, const double* ys, int i1, int i2, int i3, int i4, double& crossX, double& crossY);

private:
    struct PolygonReach;
    // amount times the area between the edge (x1 <= x2) and the lower
    // boundary of the polygon's base row, column strip by column strip.
    // kInside: the polygon lies inside the walks' columns and the picture's
    // rows, below its first row and above its last.
    template <bool kInside> [[gnu::always_inline]] void AddEdgeArea(const PolygonReach& reach, double x1, double y1, double x2, double y2, double amount);
    // Every edge of the polygon, in order, at s * value per square pixel.
    template <bool kInside, int kCorners> [[gnu::always_inline]] void AddEdges(const PolygonReach& reach, const double* xs, const double* ys, double s, double value);

    void FillCells(const double* xs, const double* ys, int n, double value);
    template <int kCorners> void FillCorners(const double* xs, const double* ys, double value);
    struct EdgeStrips;
    enum class Slope { Falling, Flat, Rising };
    template <Slope kSlope, bool kInside> [[gnu::always_inline]] void AddEdgeStrips(const PolygonReach& reach, const EdgeStrips& edge, double column, double xs);
    // Kept inline in the edge's walk, which it is most of.
    template <Slope kSlope> [[gnu::always_inline]] void AddColumnStrip(const PolygonReach& reach, const EdgeStrips& edge, int X, double xs, double xe);
    struct EdgeAtLine;
    [[gnu::always_inline]] static EdgeAtLine InsideEdgeAtHeight(double y);
    template <Slope kSlope> [[gnu::always_inline]] static EdgeAtLine InsideEdgeAt(const EdgeStrips& edge, double x);
    template <Slope kSlope> [[gnu::always_inline]] void AddInsideEdgeStrips(const PolygonReach& reach, const EdgeStrips& edge, double column, double xs);
    template <Slope kSlope>
    [[gnu::always_inline]] void AddInsideColumnStrip(
        const PolygonReach& reach, const EdgeStrips& edge, int X, double xs, double xe, const EdgeAtLine& top, const EdgeAtLine& bottom);
    template <Slope kSlope> [[gnu::always_inline]] static void StripEnds(const EdgeStrips& edge, double xs, double xe, double& yTop, double& yBot);
    void MarkCells(int x, int firstY, int lastY);
    void MarkColumn(int x, int firstY, int lastY);
    void EndMarks();
    void AddColumnStripFromAbove(const PolygonReach& reach, const EdgeStrips& edge, int X, double xs, double xe);
    class RowsFromAbove;
    double AddCrossedCellsFromAbove(RowsFromAbove& rows, const EdgeStrips& edge, double xs, double xe, double& yBot) const;
    template <Slope kSlope> double AddCrossedRowsFromAbove(RowsFromAbove& rows, const EdgeStrips& edge, double xs, double xe, double& yBot) const;
    template <Slope kSlope> double AddCrossedRowsFromAboveIn(RowsFromAbove& rows, const EdgeStrips& edge, double xs, double xe, double& lowerEnd) const;

    Field& field_;
    const EngineSettings& settings_;
    Shading shading_;
    // The field's marks while a polygon is filled.
    Field::Marks marks_;
    bool limited_ = false;
    // Whole numbers; unlimited, the infinities.
    double columnLeft_;
    double columnRight_;
};

// Deposits one beam step over the quadrilateral it swept at value per unit
// of mean beam width.
void FillBeamStep(Field& field, const EngineSettings& settings, const BeamStep& step, double value, Shading shading = Shading::Now);

// The fixed test quadrilateral (10, 50), (10, 250), (400, 300), (400, 10)
// at 20 / Brightness per square pixel.
void FillTestQuadrilateral(Field& field, const EngineSettings& settings);

} // namespace varnok

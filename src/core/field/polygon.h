#pragma once

#include "field/beam_step.h"
#include "field/field.h"
#include "params/engine_settings.h"

namespace varnok {

// Exact-coverage rasteriser: every cell receives value times the area of the
// polygon inside it (with a sign that only magnitudes hide), clipped cell by
// cell at the picture's edges and folded at the surface when surface bounce
// is on. Vertices in pixels, numbered from 0.
// When the cells a fill changed are shaded: at once, or when the run next
// shows the picture (Field::ShadeChanged), which shades each of them once
// however many steps added to it; nothing can look at the picture between.
// ByRows only stamps them, for Field::ShadeStampedRows: fills of different
// rows may then run at the same time.
enum class Shading { Now, WhenShown, ByRows };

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

    // Only rows top..bottom of the picture receive deposits (after the
    // fold at the surface); every deposit there is the same as without
    // the limit, and the fill of other rows does not touch them.
    void LimitToRows(int top, int bottom);
    // The picture rows a polygon's deposits can reach, folded rows included;
    // false when there are none.
    bool ReachedRows(const double* xs, const double* ys, int n, int& top, int& bottom) const;

    void Fill(const StepPolygon& polygon) { FillPolygon(polygon.Xs, polygon.Ys, 4, polygon.Density); }
    // Fill for a polygon whose ReachedRows are known to meet the limited
    // rows.
    void FillReaching(const StepPolygon& polygon);

    // n is 3 or 4; xs[0..n-1], ys[0..n-1].
    void FillPolygon(const double* xs, const double* ys, int n, double value);

    // Whether segment i1-i2 and segment i3-i4 cross strictly inside both; the
    // crossing point goes to crossX, crossY.
    static bool SegmentsCross(const double* xs, const double* ys, int i1, int i2, int i3, int i4, double& crossX, double& crossY);

    // amount times the area between the edge (x1 <= x2) and the lower
    // boundary of row baseRow, column strip by column strip.
    void AddEdgeArea(double x1, double y1, double x2, double y2, double baseRow, double amount);

    void AddToCell(int x, int y, double value);

private:
    // A cell known to lie inside the picture and the limited rows. Kept
    // inline: it is the innermost step of the fill.
    [[gnu::always_inline]] void AddInside(int x, int y, double value);

    void FillCells(const double* xs, const double* ys, int n, double value);
    void AddColumnStrip(int X, double x1, double y1, double m, double xs, double xe, double baseRow, double amount);
    double AddCrossedCells(int X, double x1, double y1, double m, double xs, double xe, double amount, double& yBot);

    Field& field_;
    const EngineSettings& settings_;
    Shading shading_;
    bool deferShading_ = false;
    bool limited_ = false;
    int rowTop_ = 0;
    // At least -1, so a row past it is at or below the surface.
    int rowBottom_ = -1;
};

// Deposits one beam step over the quadrilateral it swept at value per unit
// of mean beam width.
void FillBeamStep(Field& field, const EngineSettings& settings, const BeamStep& step, double value, Shading shading = Shading::Now);

// The fixed test quadrilateral (10, 50), (10, 250), (400, 300), (400, 10)
// at 20 / Brightness per square pixel.
void FillTestQuadrilateral(Field& field, const EngineSettings& settings);

} // namespace varnok

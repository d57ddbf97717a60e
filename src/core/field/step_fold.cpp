#include "field/step_fold.h"

#include <cmath>

namespace varnok {

namespace {

// A convex polygon: a triangle cut by the surface and the floor has at most
// five corners, and cutting keeps it convex.
struct Convex {
    std::array<BeamPoint, 8> Points;
    int Count = 0;

    void Add(const BeamPoint& point)
    {
        if (Count < static_cast<int>(Points.size())) {
            Points[static_cast<std::size_t>(Count++)] = point;
        }
    }
    const BeamPoint& operator[](int i) const { return Points[static_cast<std::size_t>(i)]; }
};

// A half-plane's side of a point: the depth below a line, as a number that
// is positive beyond it.
struct Side {
    FoldLine Line;
    // +1: beyond is below the line; -1: beyond is above it.
    double Sign = 1;

    double Beyond(const BeamPoint& point) const { return Sign * (point.Depth - Line.DepthAt(point.Range)); }
};

double TwiceArea(const BeamPoint& a, const BeamPoint& b, const BeamPoint& c)
{
    return (b.Range - a.Range) * (c.Depth - a.Depth) - (c.Range - a.Range) * (b.Depth - a.Depth);
}

// The polygon's part on the near side of side (inside) and on the far side
// (outside).
void Cut(const Convex& polygon, const Side& side, Convex& inside, Convex& outside)
{
    inside.Count = 0;
    outside.Count = 0;
    for (int i = 0; i < polygon.Count; ++i) {
        const BeamPoint& from = polygon[i];
        const BeamPoint& to = polygon[(i + 1) % polygon.Count];
        const double fromBeyond = side.Beyond(from);
        const double toBeyond = side.Beyond(to);
        if (fromBeyond <= 0) {
            inside.Add(from);
        }
        if (fromBeyond >= 0) {
            outside.Add(from);
        }
        if ((fromBeyond < 0 && toBeyond > 0) || (fromBeyond > 0 && toBeyond < 0)) {
            const double t = fromBeyond / (fromBeyond - toBeyond);
            const BeamPoint cut{from.Range + t * (to.Range - from.Range), from.Depth + t * (to.Depth - from.Depth)};
            inside.Add(cut);
            outside.Add(cut);
        }
    }
}

BeamPoint Mirrored(const FoldLine& line, const BeamPoint& point)
{
    // The normal (-slope, 1) over its length; the point's distance below the
    // line along it is its depth below the line times the normal's depth.
    const double length = std::hypot(line.Slope, 1.0);
    const double normalRange = -line.Slope / length;
    const double normalDepth = 1 / length;
    const double distance = (point.Depth - line.DepthAt(point.Range)) * normalDepth;
    return {point.Range - 2 * distance * normalRange, point.Depth - 2 * distance * normalDepth};
}

Convex MirroredPolygon(const Convex& polygon, const FoldLine& line)
{
    Convex mirrored;
    for (int i = 0; i < polygon.Count; ++i) {
        mirrored.Add(Mirrored(line, polygon[i]));
    }
    return mirrored;
}

void AddTriangle(FoldedStep& folded, const BeamPoint& a, const BeamPoint& b, const BeamPoint& c)
{
    if (folded.Count >= FoldedStep::kCapacity || TwiceArea(a, b, c) == 0) {
        return;
    }
    const BeamPoint middle{(a.Range + b.Range) / 2, (a.Depth + b.Depth) / 2};
    folded.Pieces[static_cast<std::size_t>(folded.Count++)] = {a, middle, b, c};
}

class Folder {
public:
    Folder(const FoldLine& floor, bool foldAtSurface, FoldedStep& folded)
        : floor_(floor)
        , foldAtSurface_(foldAtSurface)
        , folded_(folded)
    {
    }

    void Fold(const Convex& polygon, int folds)
    {
        if (polygon.Count < 3) {
            return;
        }
        Convex notBelow;
        Convex below;
        Cut(polygon, Side{floor_, 1}, notBelow, below);
        Convex water;
        Convex above;
        Cut(notBelow, Side{FoldLine{}, -1}, water, above);
        Emit(water);
        if (folds >= kMostFolds) {
            return;
        }
        if (below.Count >= 3) {
            Fold(MirroredPolygon(below, floor_), folds + 1);
        }
        if (foldAtSurface_ && above.Count >= 3) {
            Fold(MirroredPolygon(above, FoldLine{}), folds + 1);
        }
    }

private:
    void Emit(const Convex& polygon)
    {
        for (int i = 1; i + 1 < polygon.Count; ++i) {
            AddTriangle(folded_, polygon[0], polygon[i], polygon[i + 1]);
        }
    }

    FoldLine floor_;
    bool foldAtSurface_;
    FoldedStep& folded_;
};

Convex Triangle(const BeamPoint& a, const BeamPoint& b, const BeamPoint& c)
{
    Convex triangle;
    triangle.Add(a);
    triangle.Add(b);
    triangle.Add(c);
    return triangle;
}

// Whether segment a-b and segment c-d cross strictly inside both; the
// crossing goes to cross.
bool Cross(const BeamPoint& a, const BeamPoint& b, const BeamPoint& c, const BeamPoint& d, BeamPoint& cross)
{
    const double abRange = b.Range - a.Range;
    const double abDepth = b.Depth - a.Depth;
    const double cdRange = d.Range - c.Range;
    const double cdDepth = d.Depth - c.Depth;
    const double h = cdRange * abDepth - cdDepth * abRange;
    if (h == 0) {
        return false;
    }
    const double u = -((a.Depth - c.Depth) * abRange + (c.Range - a.Range) * abDepth) / h;
    const double t = ((a.Range - c.Range) * cdDepth + (c.Depth - a.Depth) * cdRange) / h;
    if (0 < u && u < 1 && 0 < t && t < 1) {
        cross = {a.Range + t * abRange, a.Depth + t * abDepth};
        return true;
    }
    return false;
}

} // namespace

bool StepReachesPastTheFloor(const BeamStep& step, const FoldLine& line)
{
    for (const BeamPoint& corner : {step.FirstBefore, step.FirstAfter, step.SecondAfter, step.SecondBefore}) {
        const double floor = line.DepthAt(corner.Range);
        if (corner.Depth > floor || -corner.Depth > floor) {
            return true;
        }
    }
    return false;
}

FoldedStep FoldStepIntoWater(const BeamStep& step, const FoldLine& line, bool foldAtSurface)
{
    FoldedStep folded;
    Folder folder(line, foldAtSurface, folded);
    const BeamPoint& a = step.FirstBefore;
    const BeamPoint& b = step.FirstAfter;
    const BeamPoint& c = step.SecondAfter;
    const BeamPoint& d = step.SecondBefore;
    BeamPoint cross;
    if (Cross(a, b, c, d, cross)) {
        folder.Fold(Triangle(a, cross, d), 0);
        folder.Fold(Triangle(c, b, cross), 0);
        return folded;
    }
    if (Cross(a, d, b, c, cross)) {
        return folded;
    }
    // Of the two diagonals of a simple quadrilateral at least one lies
    // inside it: the one whose triangles turn the same way.
    if ((TwiceArea(a, b, c) >= 0) == (TwiceArea(a, c, d) >= 0)) {
        folder.Fold(Triangle(a, b, c), 0);
        folder.Fold(Triangle(a, c, d), 0);
    } else {
        folder.Fold(Triangle(b, c, d), 0);
        folder.Fold(Triangle(b, d, a), 0);
    }
    return folded;
}

} // namespace varnok

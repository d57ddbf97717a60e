#include "field/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace varnok {

namespace {

// Coordinates past this many pixels cannot come from a beam inside any
// picture; they would only make the column and row walks endless.
constexpr double kCoordinateLimit = 1e7;

// floor(value) for a value within kCoordinateLimit, without the library's
// general rounding: the truncation, one less when that lies above. Only the
// sign of a zero can differ, and no walk tells +0 from -0.
double WholeBelow(double value)
{
    const double truncated = static_cast<double>(static_cast<std::int64_t>(value));
    return truncated > value ? truncated - 1 : truncated;
}

// A whole row or column of a fill. The vertices lie within kCoordinateLimit,
// so every row and column a fill reaches fits an int as it is: no check for
// NaN or saturation is needed in the walks.
int WholeRowOrColumn(double whole)
{
    return static_cast<int>(whole);
}

// Two coordinates at once, each lane compared as UsableVertices does.
using CoordinatePair = double __attribute__((vector_size(16)));
using CoordinatePairBits = long long __attribute__((vector_size(16)));

// UsableVertices for four corners, two coordinates at a time.
bool UsableCorners(const double* xs, const double* ys)
{
    CoordinatePair pairs[4];
    std::memcpy(&pairs[0], xs, sizeof(CoordinatePair));
    std::memcpy(&pairs[1], xs + 2, sizeof(CoordinatePair));
    std::memcpy(&pairs[2], ys, sizeof(CoordinatePair));
    std::memcpy(&pairs[3], ys + 2, sizeof(CoordinatePair));
    const CoordinatePairBits magnitude = {0x7fffffffffffffff, 0x7fffffffffffffff};
    const CoordinatePair limit = {kCoordinateLimit, kCoordinateLimit};
    CoordinatePairBits within = {-1, -1};
    for (const CoordinatePair& pair : pairs) {
        within &= reinterpret_cast<CoordinatePair>(reinterpret_cast<CoordinatePairBits>(pair) & magnitude) <= limit;
    }
    return __builtin_ia32_movmskpd(reinterpret_cast<CoordinatePair>(within)) == 3;
}

bool UsableVertices(const double* xs, const double* ys, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(xs[i]) <= kCoordinateLimit) || !(std::fabs(ys[i]) <= kCoordinateLimit)) {
            return false;
        }
    }
    return true;
}

} // namespace

Polygon::Polygon(Field& field, const EngineSettings& settings, Shading shading)
    : field_(field)
    , settings_(settings)
    , shading_(shading)
    , columnLeft_(-std::numeric_limits<double>::infinity())
    , columnRight_(std::numeric_limits<double>::infinity())
{
}

void Polygon::LimitToColumns(int left, int right)
{
    limited_ = true;
    columnLeft_ = std::max(left, 0);
    columnRight_ = std::min(right, field_.PictureMaxX);
}

bool Polygon::ReachedCells(const double* xs, const double* ys, int n, int& left, int& right) const
{
    if (n < 3 || n > 4 || (n == 4 ? !UsableCorners(xs, ys) : !UsableVertices(xs, ys, n))) {
        return false;
    }
    double lowest = ys[0];
    double highest = ys[0];
    double leftmost = xs[0];
    double rightmost = xs[0];
    for (int i = 1; i < n; ++i) {
        lowest = std::min(lowest, ys[i]);
        highest = std::max(highest, ys[i]);
        leftmost = std::min(leftmost, xs[i]);
        rightmost = std::max(rightmost, xs[i]);
    }
    // Edges reach down to the row below the lowest vertex.
    const int first = WholeRowOrColumn(WholeBelow(lowest));
    const int last = WholeRowOrColumn(WholeBelow(highest)) + 1;
    int top = std::max(first, 0);
    int bottom = std::min(last, field_.PictureMaxY);
    if (first < 0 && settings_.MirrorsFillAtSurface()) {
        top = 0;
        bottom = std::max(bottom, std::min(-1 - first, field_.PictureMaxY));
    }
    left = std::max(WholeRowOrColumn(WholeBelow(leftmost)), 0);
    right = std::min(WholeRowOrColumn(WholeBelow(rightmost)), field_.PictureMaxX);
    return top <= bottom && left <= right;
}

// Marks the cells x, firstY..lastY as MarkChanged (or StampChanged) would
// one by one, in that order.
inline void Polygon::MarkCells(int x, int firstY, int lastY)
{
    const std::size_t columns = marks_.Columns;
    const std::uint32_t stamp = marks_.Stamp;
    std::uint32_t* const stamps = marks_.Stamps;
    std::size_t pictureCell = static_cast<std::size_t>(firstY) * columns + static_cast<std::size_t>(x);
    if (shading_ == Shading::Stamped) {
        for (int y = firstY; y <= lastY; ++y) {
            stamps[pictureCell] = stamp;
            pictureCell += columns;
        }
        return;
    }
    std::uint32_t* const cells = marks_.Cells;
    std::size_t count = marks_.Count;
    for (int y = firstY; y <= lastY; ++y) {
        if (stamps[pictureCell] != stamp) {
            stamps[pictureCell] = stamp;
            cells[count++] = static_cast<std::uint32_t>(pictureCell);
        }
        pictureCell += columns;
    }
    marks_.Count = count;
}

// Marks the cells x, firstY..lastY, leaving out the rows the column is known
// to have marked already: a column is filled by the strips of a polygon's
// upper and lower edges and by the next steps of the beam and of its
// neighbours, nearly always over rows marked before.
inline void Polygon::MarkColumn(int x, int firstY, int lastY)
{
    // Rows known to be empty (Bottom < Top) take the same path as rows
    // apart from the known ones: the run is marked and becomes the known one.
    Field::MarkedRows& rows = marks_.Rows[x];
    if (firstY >= rows.Top && lastY <= rows.Bottom) {
        return;
    }
    // Rows that overlap or touch the known ones make one run with them.
    if (firstY <= rows.Bottom + 1 && lastY >= rows.Top - 1) {
        if (firstY < rows.Top) {
            MarkCells(x, firstY, rows.Top - 1);
            rows.Top = firstY;
        }
        if (lastY > rows.Bottom) {
            MarkCells(x, rows.Bottom + 1, lastY);
            rows.Bottom = lastY;
        }
        return;
    }
    MarkCells(x, firstY, lastY);
    if (lastY - firstY > rows.Bottom - rows.Top) {
        rows.Top = firstY;
        rows.Bottom = lastY;
    }
}

// Stamps leave the list as it is, and fills of other columns stamp at the
// same time: only a fill that lists its cells hands the list back.
void Polygon::EndMarks()
{
    if (shading_ != Shading::Stamped) {
        field_.EndMarks(marks_);
    }
}

namespace {

// Whether numerator / denominator, rounded, lies strictly between 0 and 1,
// known without the division where the exact quotient lies outside: there
// the rounded one does too (0 and 1 are doubles and rounding keeps order).
bool QuotientMayLieInside(double numerator, double denominator)
{
    const bool positive = (numerator > 0 && denominator > 0) || (numerator < 0 && denominator < 0);
    return positive && std::fabs(numerator) < std::fabs(denominator);
}

// Polygon::SegmentsCross, kept inline in the fill, which asks it twice for
// every quadrilateral.
[[gnu::always_inline]] inline bool SegmentsCrossAt(const double* xs, const double* ys, int i1, int i2, int i3, int i4, double& crossX, double& crossY)
{
    const double d12x = xs[i2] - xs[i1];
    const double d12y = ys[i2] - ys[i1];
    const double d34x = xs[i4] - xs[i3];
    const double d34y = ys[i4] - ys[i3];
    const double h = d34x * d12y - d34y * d12x;
    if (std::fabs(h) <= 0.001) {
        return false;
    }
    const double uNumerator = -((ys[i1] - ys[i3]) * d12x + (xs[i3] - xs[i1]) * d12y);
    if (!QuotientMayLieInside(uNumerator, h)) {
        return false;
    }
    const double u = uNumerator / h;
    if (!(0 < u && u < 1)) {
        return false;
    }
    const double tNumerator = (xs[i1] - xs[i3]) * d34y + (ys[i3] - ys[i1]) * d34x;
    if (!QuotientMayLieInside(tNumerator, h)) {
        return false;
    }
    const double t = tNumerator / h;
    if (0 < t && t < 1) {
        crossX = xs[i1] + t * d12x;
        crossY = ys[i1] + t * d12y;
        return true;
    }
    return false;
}

} // namespace

bool Polygon::SegmentsCross(const double* xs, const double* ys, int i1, int i2, int i3, int i4, double& crossX, double& crossY)
{
    return SegmentsCrossAt(xs, ys, i1, i2, i3, i4, crossX, crossY);
}

// What every edge of one polygon shares: the rows its strips fill down to,
// the columns the walks cover and the grid.
struct Polygon::PolygonReach {
    double BaseRow;
    double FirstColumn;
    double LastColumn;
    // The row past the picture's last.
    double PictureEnd;
    int PictureBottom;
    // The last row every strip fills down to: baseRow's, or the picture's.
    int LastRowBelow;
    std::size_t Columns;
    double* Phase;
};

// What every strip of one edge shares: the edge and the deposit.
struct Polygon::EdgeStrips {
    double X1;
    double Y1;
    double X2;
    double Slope;
    // l / Slope for a whole row (l = 1).
    double RowRun;
    double Amount;
};

namespace {

// count cells from cell down its column each receive value. Four at a time:
// the rows below an edge are most of a fill's cells.
void AddDownColumn(double* cell, std::size_t columns, int count, double value)
{
    int left = count;
    for (; left >= 4; left -= 4) {
        cell[0] += value;
        cell[columns] += value;
        cell[2 * columns] += value;
        cell[3 * columns] += value;
        cell += 4 * columns;
    }
    for (; left > 0; --left) {
        *cell += value;
        cell += columns;
    }
}

} // namespace

template <bool kInside> inline void Polygon::AddEdgeArea(const PolygonReach& reach, double x1, double y1, double x2, double y2, double amount)
{
    if (x1 == x2) {
        return;
    }
    const double m = (y2 - y1) / (x2 - x1);
    // Ends closer in x than any slope can express: as vertical as x1 = x2,
    // and the infinite slope would only make the row walk endless.
    if (std::isinf(m)) {
        return;
    }
    double column = WholeBelow(x1);
    double xs = x1;
    if constexpr (!kInside) {
        // A walk that starts at a later column starts where the strips
        // before it would have ended: at the same whole number.
        if (column < reach.FirstColumn) {
            if (!(reach.FirstColumn < x2)) {
                return;
            }
            column = reach.FirstColumn;
            xs = column;
        }
        if (column > reach.LastColumn) {
            return;
        }
    }
    const EdgeStrips edge{x1, y1, x2, m, 1 / m, amount};
    if (m > 0) {
        AddEdgeStrips<Slope::Rising, kInside>(reach, edge, column, xs);
    } else if (m < 0) {
        AddEdgeStrips<Slope::Falling, kInside>(reach, edge, column, xs);
    } else {
        AddEdgeStrips<Slope::Flat, kInside>(reach, edge, column, xs);
    }
}

template <Polygon::Slope kSlope, bool kInside> inline void Polygon::AddEdgeStrips(const PolygonReach& reach, const EdgeStrips& edge, double column, double xs)
{
    if constexpr (kInside) {
        AddInsideEdgeStrips<kSlope>(reach, edge, column, xs);
        return;
    }
    // Whole and within the picture from here on.
    int X = WholeRowOrColumn(column);
    for (;;) {
        const double next = column + 1;
        const bool endsLater = next < edge.X2;
        const double xe = endsLater ? next : edge.X2;
        AddColumnStrip<kSlope>(reach, edge, X, xs, xe);
        if (!endsLater || !(next <= reach.LastColumn)) {
            break;
        }
        xs = xe;
        column = next;
        ++X;
    }
}

// Where an edge inside the picture's rows meets a column line: the row of
// its height there and the part of that row below it. A strip starts where
// the one before it ended, at the same height computed the same way, so
// each meeting is found once for both strips.
struct Polygon::EdgeAtLine {
    int Row;
    double Below;
};

inline Polygon::EdgeAtLine Polygon::InsideEdgeAtHeight(double y)
{
    // Inside, 0 < y, so truncation floors it.
    const int row = static_cast<int>(y);
    return EdgeAtLine{row, static_cast<double>(row) + 1 - y};
}

template <Polygon::Slope kSlope> inline Polygon::EdgeAtLine Polygon::InsideEdgeAt(const EdgeStrips& edge, double x)
{
    return InsideEdgeAtHeight((kSlope == Slope::Flat) ? edge.Y1 : edge.Y1 + edge.Slope * (x - edge.X1));
}

template <Polygon::Slope kSlope> inline void Polygon::AddInsideEdgeStrips(const PolygonReach& reach, const EdgeStrips& edge, double column, double xs)
{
    int X = WholeRowOrColumn(column);
    // The walk starts at the edge's left end, x1 (an inside walk starts in
    // its column), where the height y1 + m * 0 is y1 itself: y1 > 0.
    EdgeAtLine left = InsideEdgeAtHeight(edge.Y1);
    // Inside, the edge ends in the walk's last column.
    for (;;) {
        const double next = column + 1;
        const bool endsLater = next < edge.X2;
        const double xe = endsLater ? next : edge.X2;
        const EdgeAtLine right = (kSlope == Slope::Flat) ? left : InsideEdgeAt<kSlope>(edge, xe);
        if constexpr (kSlope == Slope::Falling) {
            AddInsideColumnStrip<kSlope>(reach, edge, X, xs, xe, right, left);
        } else {
            AddInsideColumnStrip<kSlope>(reach, edge, X, xs, xe, left, right);
        }
        if (!endsLater) {
            break;
        }
        xs = xe;
        column = next;
        ++X;
        left = right;
    }
}

// Where the edge is highest and lowest over xs..xe.
template <Polygon::Slope kSlope> inline void Polygon::StripEnds(const EdgeStrips& edge, double xs, double xe, double& yTop, double& yBot)
{
    yTop = edge.Y1;
    yBot = edge.Y1;
    if constexpr (kSlope != Slope::Flat) {
        const double yA = edge.Y1 + edge.Slope * (xs - edge.X1);
        const double yB = edge.Y1 + edge.Slope * (xe - edge.X1);
        yTop = (kSlope == Slope::Rising) ? yA : yB;
        yBot = (kSlope == Slope::Rising) ? yB : yA;
    }
}

// AddColumnStrip for a polygon well inside the picture's rows, which every
// strip starts and ends in, above the picture's last row: the checks for
// the surface and the picture's end always pass, and the strip's last
// crossed row is where its walk down the edge ends.
template <Polygon::Slope kSlope>
inline void Polygon::AddInsideColumnStrip(const PolygonReach& reach, const EdgeStrips& edge, int X, double xs, double xe, const EdgeAtLine& top, const EdgeAtLine& bottom)
{
    // The edge is no lower at top than at bottom, and above the picture's
    // first row at neither, so the rows keep their order.
    const int first = top.Row;
    const int last = bottom.Row;
    const std::size_t columns = reach.Columns;
    double* cell = reach.Phase + static_cast<std::size_t>(first) * columns + static_cast<std::size_t>(X);
    // The part of the last row below the edge.
    const double below = bottom.Below;
    if constexpr (kSlope != Slope::Flat) {
        const double m = edge.Slope;
        const double amount = edge.Amount;
        double xAt = (kSlope == Slope::Rising) ? xs : xe;
        double l = top.Below;
        if (first < last) {
            const double xNext = xAt + l / m;
            const double xMid = (xAt + xNext) / 2;
            const double area = (kSlope == Slope::Rising) ? l * (xMid - xs) : l * (xe - xMid);
            *cell += area * amount;
            cell += columns;
            xAt = xNext;
            l = 1;
            double* const lastCell = cell + static_cast<std::size_t>(last - first - 1) * columns;
            for (; cell != lastCell; cell += columns) {
                const double next = xAt + edge.RowRun;
                const double mid = (xAt + next) / 2;
                *cell += ((kSlope == Slope::Rising) ? mid - xs : xe - mid) * amount;
                xAt = next;
            }
        }
        l = l - below;
        const double xNext = xAt + l / m;
        const double xMid = (xAt + xNext) / 2;
        const double area = (kSlope == Slope::Rising) ? l * (xMid - xs) : l * (xe - xMid);
        *cell += area * amount;
    }
    *cell += below * (xe - xs) * edge.Amount;
    // The rows below reach baseRow, whose row the edge cannot pass.
    AddDownColumn(cell + columns, columns, reach.LastRowBelow - last, (xe - xs) * edge.Amount);
    MarkColumn(X, first, reach.LastRowBelow);
}

// The part of the edge over xs..xe in column X (inside the picture): the
// cells it crosses, the rest of the row below it, then every row below down
// to baseRow.
template <Polygon::Slope kSlope> inline void Polygon::AddColumnStrip(const PolygonReach& reach, const EdgeStrips& edge, int X, double xs, double xe)
{
    double yTop = 0;
    double yBot = 0;
    StripEnds<kSlope>(edge, xs, xe, yTop, yBot);
    if (!(yTop >= 0)) {
        AddColumnStripFromAbove(reach, edge, X, xs, xe);
        return;
    }
    if (!(yTop < reach.PictureEnd)) {
        return;
    }
    // Rows only grow down the strip (yTop <= yBot), and truncation floors
    // what is not negative: the strip runs from row first to row last of
    // the picture, where the edge ends when it ends in the picture.
    const int first = static_cast<int>(yTop);
    const double top = first;
    const bool endsInPicture = yBot < reach.PictureEnd;
    const int last = endsInPicture ? std::max(static_cast<int>(yBot), first) : reach.PictureBottom;
    const std::size_t columns = reach.Columns;
    double* const firstCell = reach.Phase + static_cast<std::size_t>(first) * columns + static_cast<std::size_t>(X);
    if constexpr (kSlope != Slope::Flat) {
        // Row by row down the edge: each cell gets the part of the strip
        // inside the edge's band in that row that lies below the edge.
        const double m = edge.Slope;
        const double amount = edge.Amount;
        double* cell = firstCell;
        double xAt = (kSlope == Slope::Rising) ? xs : xe;
        double l = top + 1 - yTop;
        int row = first;
        const int wholeRowsEnd = endsInPicture ? last : last + 1;
        if (row < wholeRowsEnd) {
            const double xNext = xAt + l / m;
            const double xMid = (xAt + xNext) / 2;
            const double area = (kSlope == Slope::Rising) ? l * (xMid - xs) : l * (xe - xMid);
            *cell += area * amount;
            cell += columns;
            xAt = xNext;
            l = 1;
            // l = 1 leaves the area l * (xMid - xs) as it is.
            for (++row; row < wholeRowsEnd; ++row) {
                const double next = xAt + edge.RowRun;
                const double mid = (xAt + next) / 2;
                *cell += ((kSlope == Slope::Rising) ? mid - xs : xe - mid) * amount;
                cell += columns;
                xAt = next;
            }
        }
        if (endsInPicture) {
            l = l - (static_cast<double>(row) + 1 - yBot);
            const double xNext = xAt + l / m;
            const double xMid = (xAt + xNext) / 2;
            const double area = (kSlope == Slope::Rising) ? l * (xMid - xs) : l * (xe - xMid);
            *cell += area * amount;
        }
    }
    double* const lastCell = firstCell + static_cast<std::size_t>(last - first) * columns;
    if (endsInPicture) {
        *lastCell += (static_cast<double>(last) + 1 - yBot) * (xe - xs) * edge.Amount;
    }
    if (reach.LastRowBelow > last) {
        AddDownColumn(lastCell + columns, columns, reach.LastRowBelow - last, (xe - xs) * edge.Amount);
    }
    MarkColumn(X, first, std::max(last, reach.LastRowBelow));
}

// The cells of one column that a strip from above the surface adds to, row
// by row: a row above the surface folds to its mirror row (or drops when the
// fill does not fold), a row below the picture drops. The strip's rows run
// on without a gap, so the folded rows it reached make one run and the
// others another, each marked at the end in one go.
class Polygon::RowsFromAbove {
public:
    RowsFromAbove(double* column, std::size_t columns, int pictureBottom, bool folds)
        : column_(column)
        , columns_(columns)
        , pictureBottom_(pictureBottom)
        , folds_(folds)
    {
    }

    void Add(int row, double value)
    {
        if (row < 0) {
            AddAbove(row, value);
        } else {
            AddBelow(row, value);
        }
    }

    // A row above the surface.
    void AddAbove(int row, double value)
    {
        if (!folds_) {
            return;
        }
        const int mirror = -1 - row;
        if (mirror > pictureBottom_) {
            return;
        }
        column_[static_cast<std::size_t>(mirror) * columns_] += value;
        FoldedFirst = std::min(FoldedFirst, mirror);
        FoldedLast = std::max(FoldedLast, mirror);
    }

    // A row from the surface down.
    void AddBelow(int row, double value)
    {
        if (row > pictureBottom_) {
            return;
        }
        column_[static_cast<std::size_t>(row) * columns_] += value;
        DirectFirst = std::min(DirectFirst, row);
        DirectLast = std::max(DirectLast, row);
    }

    // Rows first..last, all above the surface, one after another: their
    // mirror rows in the picture, up from the first's.
    void AddAboveDown(int first, int last, double value)
    {
        if (!folds_) {
            return;
        }
        // A mirror below the picture's last row drops.
        const int from = std::max(first, -1 - pictureBottom_);
        if (from > last) {
            return;
        }
        double* cell = MirrorCell(from);
        for (int row = from; row <= last; ++row) {
            *cell += value;
            cell -= columns_;
        }
        AddedAbove(from, last);
    }

    // Rows first..last, inside the picture and below the surface.
    void AddDown(int first, int last, double value)
    {
        AddDownColumn(Cell(first), columns_, last - first + 1, value);
        AddedBelow(first, last);
    }

    bool Folds() const { return folds_; }
    std::size_t Columns() const { return columns_; }
    // The cell a row above the surface folds to, its mirror row in the
    // picture, and the cell of a row of the picture.
    double* MirrorCell(int row) const { return column_ + static_cast<std::size_t>(-1 - row) * columns_; }
    double* Cell(int row) const { return column_ + static_cast<std::size_t>(row) * columns_; }
    // Rows first..last, all above the surface, were added to through their
    // mirror rows; rows first..last of the picture directly.
    void AddedAbove(int first, int last)
    {
        FoldedFirst = std::min(FoldedFirst, -1 - last);
        FoldedLast = std::max(FoldedLast, -1 - first);
    }
    void AddedBelow(int first, int last)
    {
        DirectFirst = std::min(DirectFirst, first);
        DirectLast = std::max(DirectLast, last);
    }

    int FoldedFirst = std::numeric_limits<int>::max();
    int FoldedLast = -1;
    int DirectFirst = std::numeric_limits<int>::max();
    int DirectLast = -1;

private:
    double* column_;
    std::size_t columns_;
    int pictureBottom_;
    bool folds_;
};

// A strip that starts above the surface, where rows fold or drop one by one.
void Polygon::AddColumnStripFromAbove(const PolygonReach& reach, const EdgeStrips& edge, int X, double xs, double xe)
{
    RowsFromAbove rows(reach.Phase + static_cast<std::size_t>(X), reach.Columns, reach.PictureBottom, settings_.MirrorsFillAtSurface());
    double row = 0;
    double yBot = 0;
    if (edge.Slope != 0) {
        row = AddCrossedCellsFromAbove(rows, edge, xs, xe, yBot);
    } else {
        yBot = edge.Y1;
        row = WholeBelow(edge.Y1);
    }
    const double amount = edge.Amount;
    rows.Add(WholeRowOrColumn(row), (row + 1 - yBot) * (xe - xs) * amount);
    const double strip = (xe - xs) * amount;
    double below = row + 1;
    // The whole rows above the surface, up to the last above it or baseRow,
    // each fold to its own mirror row; from the surface down the rows only
    // grow, so only the limited ones need a visit.
    const double lastAbove = std::min(reach.BaseRow, -1.0);
    if (below <= lastAbove) {
        rows.AddAboveDown(WholeRowOrColumn(below), WholeRowOrColumn(lastAbove), strip);
        below = lastAbove + 1;
    }
    const int last = WholeRowOrColumn(std::min(reach.BaseRow, static_cast<double>(reach.PictureBottom)));
    const int first = std::max(WholeRowOrColumn(below), 0);
    if (first <= last) {
        rows.AddDown(first, last, strip);
    }
    if (rows.FoldedFirst <= rows.FoldedLast) {
        MarkColumn(X, rows.FoldedFirst, rows.FoldedLast);
    }
    if (rows.DirectFirst <= rows.DirectLast) {
        MarkColumn(X, rows.DirectFirst, rows.DirectLast);
    }
}

// Row by row down a sloped edge within the strip. Returns the last row
// crossed, with yBot the edge's lower end in the strip.
double Polygon::AddCrossedCellsFromAbove(RowsFromAbove& rows, const EdgeStrips& edge, double xs, double xe, double& yBot) const
{
    if (edge.Slope > 0) {
        return AddCrossedRowsFromAbove<Slope::Rising>(rows, edge, xs, xe, yBot);
    }
    return AddCrossedRowsFromAbove<Slope::Falling>(rows, edge, xs, xe, yBot);
}

template <Polygon::Slope kSlope> inline double Polygon::AddCrossedRowsFromAbove(RowsFromAbove& rows, const EdgeStrips& edge, double xs, double xe, double& yBot) const
{
    // Copies the cells' additions cannot reach, kept in registers.
    RowsFromAbove walk = rows;
    const double row = AddCrossedRowsFromAboveIn<kSlope>(walk, edge, xs, xe, yBot);
    rows = walk;
    return row;
}

template <Polygon::Slope kSlope> inline double Polygon::AddCrossedRowsFromAboveIn(RowsFromAbove& rows, const EdgeStrips& edge, double xs, double xe, double& lowerEnd) const
{
    const double m = edge.Slope;
    const double amount = edge.Amount;
    // Kept apart from the cells, which the walk adds to.
    const double rowRun = edge.RowRun;
    const double yA = edge.Y1 + m * (xs - edge.X1);
    const double yB = edge.Y1 + m * (xe - edge.X1);
    const double yTop = (kSlope == Slope::Rising) ? yA : yB;
    const double yBot = (kSlope == Slope::Rising) ? yB : yA;
    lowerEnd = yBot;
    double xAt = (kSlope == Slope::Rising) ? xs : xe;
    double row = WholeBelow(yTop);
    double l = row + 1 - yTop;
    const double pictureBottom = field_.PictureMaxY;
    // Every further row lies below the picture: the walk would end in the
    // row of yBot (as yTop <= yBot), depositing nothing more.
    const auto belowThePicture = [&] { return std::max(row, WholeBelow(yBot)); };
    if (row > pictureBottom) {
        return belowThePicture();
    }
    if (!(row + 1 > yBot)) {
        // The first row, which the edge enters below its top.
        const double xNext = xAt + l / m;
        const double xMid = (xAt + xNext) / 2;
        const double area = (kSlope == Slope::Rising) ? l * (xMid - xs) : l * (xe - xMid);
        rows.Add(WholeRowOrColumn(row), area * amount);
        l = 1;
        row = row + 1;
        xAt = xNext;
        // Whole rows take 1 / m, and l = 1 leaves their area as it is;
        // those above the surface come first. Those whose mirror row lies
        // below the picture, and all of them when the fill does not fold,
        // add nothing: the walk only goes on down the edge.
        const double firstFolded = rows.Folds() ? -1 - pictureBottom : 0;
        for (; row < firstFolded && !(row + 1 > yBot); row = row + 1) {
            xAt = xAt + rowRun;
        }
        const std::size_t columns = rows.Columns();
        // The rows left above the surface fold to one run of mirror rows,
        // up from the first's.
        if (row < 0 && !(row + 1 > yBot)) {
            const int first = WholeRowOrColumn(row);
            double* cell = rows.MirrorCell(first);
            for (; row < 0 && !(row + 1 > yBot); row = row + 1) {
                const double next = xAt + rowRun;
                const double mid = (xAt + next) / 2;
                *cell += ((kSlope == Slope::Rising) ? mid - xs : xe - mid) * amount;
                cell -= columns;
                xAt = next;
            }
            rows.AddedAbove(first, WholeRowOrColumn(row) - 1);
        }
        if (!(row + 1 > yBot) && !(row > pictureBottom)) {
            const int first = WholeRowOrColumn(row);
            double* cell = rows.Cell(first);
            for (; !(row + 1 > yBot) && !(row > pictureBottom); row = row + 1) {
                const double next = xAt + rowRun;
                const double mid = (xAt + next) / 2;
                *cell += ((kSlope == Slope::Rising) ? mid - xs : xe - mid) * amount;
                cell += columns;
                xAt = next;
            }
            rows.AddedBelow(first, WholeRowOrColumn(row) - 1);
        }
        if (row > pictureBottom) {
            return belowThePicture();
        }
    }
    // The row the edge leaves the strip in.
    l = l - (row + 1 - yBot);
    const double xNext = xAt + l / m;
    const double xMid = (xAt + xNext) / 2;
    const double area = (kSlope == Slope::Rising) ? l * (xMid - xs) : l * (xe - xMid);
    rows.Add(WholeRowOrColumn(row), area * amount);
    return row;
}

void Polygon::FillPolygon(const double* xs, const double* ys, int n, double value)
{
    int left = 0;
    int right = 0;
    if (limited_ && (!ReachedCells(xs, ys, n, left, right) || right < columnLeft_ || left > columnRight_)) {
        return;
    }
    // Nothing can look at the picture in the middle of one polygon, so each
    // changed cell is shaded once, from its final value, when it is done.
    marks_ = field_.BeginMarks();
    FillCells(xs, ys, n, value);
    EndMarks();
    if (shading_ == Shading::Now) {
        field_.ShadeChanged(settings_);
    }
}

void Polygon::FillReaching(const StepPolygon& polygon)
{
    marks_ = field_.BeginMarks();
    FillCells(polygon.Xs, polygon.Ys, 4, polygon.Density);
    EndMarks();
    if (shading_ == Shading::Now) {
        field_.ShadeChanged(settings_);
    }
}

void Polygon::FillCells(const double* xs, const double* ys, int n, double value)
{
    if (n == 4) {
        FillCorners<4>(xs, ys, value);
    } else if (n == 3) {
        FillCorners<3>(xs, ys, value);
    }
}

template <int kCorners> void Polygon::FillCorners(const double* xs, const double* ys, double value)
{
    if (kCorners == 4 ? !UsableCorners(xs, ys) : !UsableVertices(xs, ys, kCorners)) {
        return;
    }
    if constexpr (kCorners == 4) {
        double crossX = 0;
        double crossY = 0;
        if (SegmentsCrossAt(xs, ys, 0, 1, 2, 3, crossX, crossY)) {
            const double firstXs[3] = {xs[0], crossX, xs[3]};
            const double firstYs[3] = {ys[0], crossY, ys[3]};
            FillCorners<3>(firstXs, firstYs, value);
            const double secondXs[3] = {xs[2], xs[1], crossX};
            const double secondYs[3] = {ys[2], ys[1], crossY};
            FillCorners<3>(secondXs, secondYs, value);
            return;
        }
        if (SegmentsCrossAt(xs, ys, 0, 3, 1, 2, crossX, crossY)) {
            return;
        }
    }
    // The first of the lowest corners, and how far the corners reach.
    int k = 0;
    double highest = ys[0];
    double lowest = ys[0];
    double leftmost = xs[0];
    double rightmost = xs[0];
    for (int i = 1; i < kCorners; ++i) {
        if (ys[i] > highest) {
            k = i;
            highest = ys[i];
        }
        lowest = std::min(lowest, ys[i]);
        leftmost = std::min(leftmost, xs[i]);
        rightmost = std::max(rightmost, xs[i]);
    }
    const double baseRow = WholeBelow(highest) + 1;
    const int prev = (k == 0) ? kCorners - 1 : k - 1;
    const int next = (k == kCorners - 1) ? 0 : k + 1;
    const double dx = xs[k] - xs[prev];
    const double dy = ys[k] - ys[prev];
    const double d = dy * (xs[next] - xs[prev]) - dx * (ys[next] - ys[prev]);
    const double s = (d > 0) ? 1.0 : -1.0;
    // Columns beside the picture receive nothing, so the walks cover only
    // the picture's columns (and of those the limited ones).
    const int pictureBottom = field_.PictureMaxY;
    const PolygonReach reach{baseRow, std::max(columnLeft_, 0.0), std::min(columnRight_, static_cast<double>(field_.PictureMaxX)), pictureBottom + 1.0, pictureBottom,
        WholeRowOrColumn(std::min(baseRow, static_cast<double>(pictureBottom))), field_.Columns(), field_.PhaseGrid.data()};
    // A strip's ends lie within a hundred-millionth of a pixel of its edge's
    // rows, so a margin of a row keeps every strip inside.
    if (lowest >= 1 && highest < pictureBottom && leftmost >= reach.FirstColumn && rightmost <= reach.LastColumn + 1) {
        AddEdges<true, kCorners>(reach, xs, ys, s, value);
    } else {
        AddEdges<false, kCorners>(reach, xs, ys, s, value);
    }
}

template <bool kInside, int kCorners> inline void Polygon::AddEdges(const PolygonReach& reach, const double* xs, const double* ys, double s, double value)
{
    for (int e = 0; e < kCorners; ++e) {
        const int f = (e == kCorners - 1) ? 0 : e + 1;
        // Each edge from left to right, its deposit signed by its direction.
        const bool rightward = xs[f] > xs[e];
        const int left = rightward ? e : f;
        const int right = rightward ? f : e;
        AddEdgeArea<kInside>(reach, xs[left], ys[left], xs[right], ys[right], rightward ? s * value : -s * value);
    }
}

StepPolygon PolygonOfStep(const EngineSettings& settings, const BeamStep& step, double value)
{
    const BeamPoint& a = step.FirstBefore;
    const BeamPoint& b = step.FirstAfter;
    const BeamPoint& c = step.SecondAfter;
    const BeamPoint& d = step.SecondBefore;
    const double wNow = std::sqrt((b.Depth - c.Depth) * (b.Depth - c.Depth) + (b.Range - c.Range) * (b.Range - c.Range));
    const double wPrev = std::sqrt((a.Depth - d.Depth) * (a.Depth - d.Depth) + (a.Range - d.Range) * (a.Range - d.Range));
    const double w = (wNow + wPrev) / 2;
    const double density = (w == 0) ? 1000 : value / w;
    return StepPolygon{{settings.DistanceScale * a.Range, settings.DistanceScale * b.Range, settings.DistanceScale * c.Range, settings.DistanceScale * d.Range},
        {settings.DepthScale * a.Depth, settings.DepthScale * b.Depth, settings.DepthScale * c.Depth, settings.DepthScale * d.Depth}, density};
}

void FillBeamStep(Field& field, const EngineSettings& settings, const BeamStep& step, double value, Shading shading)
{
    Polygon(field, settings, shading).Fill(PolygonOfStep(settings, step, value));
}

void FillTestQuadrilateral(Field& field, const EngineSettings& settings)
{
    const double xs[4] = {10, 10, 400, 400};
    const double ys[4] = {50, 250, 300, 10};
    Polygon(field, settings).FillPolygon(xs, ys, 4, 20 / settings.Brightness);
}

} // namespace varnok

/*
 * Checks the loss grid made from a field, the default range of losses derived from it, and the
 * slices taken along one row or column. A synthetic field goes through MakeLossGrid and is
 * compared with the text of WriteLossTable, and slices read straight from the field are compared
 * with slices of that grid. The range and slice rules are tested on small grids built by hand.
 * Dark cells are NaN in a grid and empty in a table, and since NaN never equals itself, losses are
 * compared as text or through isnan.
 */
#include "field/field.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "field/loss_table.h"
#include "params/engine_settings.h"
#include "platform/shortest_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

// Stands for a dark cell in hand-built grids, and also serves as a position that cannot be looked
// up.
constexpr double kNoEnergy = std::numeric_limits<double>::quiet_NaN();

EngineSettings Scales(double distanceScale, double depthScale)
{
    EngineSettings settings;
    settings.DistanceScale = distanceScale;
    settings.DepthScale = depthScale;
    return settings;
}

// A picture of 40 x 30 cells with intensities of many magnitudes, some cells
// dark, and phases of both signs, so the loss has long decimal expansions.
void FillVaried(Field& field)
{
    field.ResetField(FieldSize{60, 50, 40, 30});
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            // Skipped cells keep the value from the reset and are the dark ones, for example (0,
            // 0) and, with 39 * 7 + 8 * 3 = 297 = 27 * 11, (39, 8) in the last column.
            if ((x * 7 + y * 3) % 11 == 0) {
                continue;
            }
            // The power of ten runs from 1 down to 1e-8 and repeats every nine columns; the sign
            // alternates like a chessboard.
            field.Phase(x, y) = ((x + y) % 2 == 0 ? -1 : 1) * std::pow(10.0, -(x % 9)) * (1 + y * 0.37);
            field.Sum(x, y) = (y % 3) * 0.001 * (x + 1);
        }
    }
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream fields(line);
        while (std::getline(fields, cell, ',')) {
            cells.push_back(cell);
        }
        // getline yields no field after a final comma, so "0,1," would lose its empty third cell.
        // A dark cell in the last column is written just like that, and without this step its row
        // would come out one cell short.
        if (!line.empty() && line.back() == ',') {
            cells.emplace_back();
        }
        rows.push_back(cells);
    }
    return rows;
}

// The losses are given row by row, so the cell (x, y) is at y * columns + x and the vector must
// hold columns * rows values. The scales are cells per metre: the default 0.1 puts columns 10 m
// apart.
LossGrid GridOf(int columns, int rows, std::vector<double> loss, double distanceScale = 0.1, double depthScale = 1)
{
    LossGrid grid;
    grid.Columns = columns;
    grid.Rows = rows;
    grid.DistanceScale = distanceScale;
    grid.DepthScale = depthScale;
    grid.Loss = std::move(loss);
    return grid;
}

TEST(LossGrid, HoldsEveryCellExactlyAsTheLossTableWritesIt)
{
    Field field;
    FillVaried(field);
    const EngineSettings settings = Scales(0.03, 0.7);
    // The grid and the table must be made with the same field, settings and last argument, or
    // their cells are not comparable.
    const LossGrid grid = MakeLossGrid(field, settings, 5716);
    std::ostringstream table;
    WriteLossTable(table, field, settings, 5716);
    const auto rows = ParseCsv(table.str());

    ASSERT_EQ(grid.Columns, 40);
    ASSERT_EQ(grid.Rows, 30);
    // One heading row plus 30 rows of cells; each of those starts with its depth, which makes 41
    // cells and explains the + 1 in the indices below.
    ASSERT_EQ(rows.size(), 31u);
    int dark = 0;
    for (int y = 0; y < grid.Rows; ++y) {
        const auto& cells = rows[static_cast<std::size_t>(y) + 1];
        ASSERT_EQ(cells.size(), 41u) << "row " << y;
        EXPECT_EQ(cells[0], ShortestNumberText(grid.DepthOfRow(y)));
        for (int x = 0; x < grid.Columns; ++x) {
            const std::string& written = cells[static_cast<std::size_t>(x) + 1];
            const double loss = grid.At(x, y);
            if (written.empty()) {
                EXPECT_TRUE(std::isnan(loss)) << x << "," << y;
                ++dark;
            } else {
                EXPECT_EQ(ShortestNumberText(loss), written) << x << "," << y;
            }
        }
    }
    for (int x = 0; x < grid.Columns; ++x) {
        EXPECT_EQ(rows[0][static_cast<std::size_t>(x) + 1], ShortestNumberText(grid.RangeOfColumn(x)));
    }
    // Makes sure the branch for empty cells really ran, so the NaN check cannot pass by never
    // being reached.
    EXPECT_GT(dark, 0);
}

TEST(LossGrid, OfAFieldWithoutAPictureIsEmpty)
{
    // The field was never reset to a size, so there is no picture to read and the result is an
    // empty grid.
    Field field;
    EXPECT_TRUE(MakeLossGrid(field, Scales(0.1, 1), 5716).IsEmpty());
}

// An expected value of nullopt means that no range can be given because no cell is lit.
struct RangeCase {
    const char* what;
    std::vector<double> loss;
    std::optional<LossRange> expected;
};

TEST(DefaultLossRange, TakesThePercentilesOfTheLitCellsRoundedOutwardToFiveDecibels)
{
    std::vector<double> oneToHundred;
    for (int i = 1; i <= 100; ++i) {
        oneToHundred.push_back(i);
    }
    // Of these 102 sorted values the lowest and the highest are the outliers, and the percentiles
    // fall inside the run of 61, which rounds outward to 60 and 65.
    std::vector<double> withOutliers(100, 61.0);
    withOutliers.push_back(-300);
    withOutliers.push_back(900);
    std::vector<double> mostlyDark(500, kNoEnergy);
    mostlyDark[3] = 72.5;
    mostlyDark[400] = 88;

    // The 2.98 in the first case lies 2 % of the way through the sorted values: 1 + 0.02 * 99.
    // Rounding outward turns 2.98 into 0 and 98.02 into 100. For a single 45 both ends would round
    // to 45, so the upper one moves up to 50 to keep the range from being empty.
    const std::vector<RangeCase> cases{
        {"1..100: 2.98 and 98.02", oneToHundred, LossRange{0, 100}},
        {"one outlier on each side is ignored", withOutliers, LossRange{60, 65}},
        {"dark cells do not count", mostlyDark, LossRange{70, 90}},
        {"a single value gets a 5 dB range", {42, 42, 42}, LossRange{40, 45}},
        {"a value on the 5 dB grid", {45}, LossRange{45, 50}},
        {"losses below 0 dB near the source", {-3.2, 7.1}, LossRange{-5, 10}},
        {"nothing lit", {kNoEnergy, kNoEnergy}, std::nullopt},
    };
    for (const RangeCase& c : cases) {
        const auto range = DefaultLossRange(GridOf(static_cast<int>(c.loss.size()), 1, c.loss));
        // Stops the test on a mismatch, so that the expected range may be dereferenced below
        // whenever there is an actual one.
        ASSERT_EQ(range.has_value(), c.expected.has_value()) << c.what;
        if (range) {
            EXPECT_EQ(range->Low, c.expected->Low) << c.what;
            EXPECT_EQ(range->High, c.expected->High) << c.what;
        }
    }
}

TEST(LossSlice, FindsTheRowOfADepthAndTheColumnOfARangeOnlyInsideThePicture)
{
    // 11 columns 0..100 m at 10 m each, 5 rows 0..2 m at 0.5 m each.
    const LossGrid grid = GridOf(11, 5, std::vector<double>(55, 50), 0.1, 2);
    struct Case {
        SliceAxis axis;
        double metres;
        std::optional<int> index;
    };
    // The position itself is held against the picture, not the rounded index: a depth of 2.1 m is
    // row 4.2 and would round to the last row, 4, yet it lies beyond 2 m and is refused. In the
    // same way -0.01 would round to 0 and 100.5 m to column 10. Halves go to the even index: 0.25
    // m is row 0.5 and gives 0, 0.75 m is row 1.5 and gives 2.
    const std::vector<Case> cases{
        {SliceAxis::AtDepth, 0, 0},
        {SliceAxis::AtDepth, 0.25, 0}, // half a row: to the even one
        {SliceAxis::AtDepth, 0.75, 2},
        {SliceAxis::AtDepth, 2, 4},
        {SliceAxis::AtDepth, 2.1, std::nullopt},
        {SliceAxis::AtDepth, 15, std::nullopt},
        {SliceAxis::AtDepth, -0.01, std::nullopt},
        {SliceAxis::AtDepth, kNoEnergy, std::nullopt},
        {SliceAxis::AtRange, 0, 0},
        {SliceAxis::AtRange, 2.1, 0},
        {SliceAxis::AtRange, 15, 2}, // half a column: to the even one
        {SliceAxis::AtRange, 100, 10},
        {SliceAxis::AtRange, 100.5, std::nullopt},
        {SliceAxis::AtRange, -0.01, std::nullopt},
        {SliceAxis::AtRange, kNoEnergy, std::nullopt},
    };
    for (const Case& c : cases) {
        const char* along = c.axis == SliceAxis::AtDepth ? "depth " : "range ";
        EXPECT_EQ(IndexOfPosition(grid, c.axis, c.metres), c.index) << along << c.metres;
        if (c.index) {
            // An index turned into its position must come back as the same index, even where the
            // original position was rounded.
            EXPECT_EQ(IndexOfPosition(grid, c.axis, PositionOfIndex(grid, c.axis, *c.index)), c.index) << along << c.metres;
        }
    }
    // Without rows or columns not even position 0 has an index.
    EXPECT_EQ(IndexOfPosition(GridOf(0, 0, {}, 0.1, 2), SliceAxis::AtDepth, 0), std::nullopt);
    EXPECT_EQ(IndexOfPosition(GridOf(0, 0, {}, 0.1, 2), SliceAxis::AtRange, 0), std::nullopt);
}

TEST(LossSlice, TakesTheCellsOfOneRowOrColumn)
{
    // Loss = 10 * column + row, the cell (2, 1) dark; columns 2 m apart, rows 4 m.
    std::vector<double> loss;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            loss.push_back(x == 2 && y == 1 ? kNoEnergy : 10.0 * x + y);
        }
    }
    // Scales of 0.5 and 0.25 cells per metre give the spacing of 2 m and 4 m, so row 1 is at a
    // depth of 4 m and column 3 at a range of 6 m.
    const LossGrid grid = GridOf(4, 3, loss, 0.5, 0.25);
    struct Case {
        SliceAxis axis;
        int index;
        double position;
        std::string name;
        std::vector<double> along;
        // The loss as the slice table writes it, empty where dark.
        std::vector<std::string> loss;
    };
    const std::vector<Case> cases{
        {SliceAxis::AtDepth, 1, 4, "Depth 4 m", {0, 2, 4, 6}, {"1", "11", "", "31"}},
        {SliceAxis::AtDepth, 0, 0, "Depth 0 m", {0, 2, 4, 6}, {"0", "10", "20", "30"}},
        {SliceAxis::AtRange, 3, 6, "Range 6 m", {0, 4, 8}, {"30", "31", "32"}},
        {SliceAxis::AtRange, 2, 4, "Range 4 m", {0, 4, 8}, {"20", "", "22"}},
    };
    for (const Case& c : cases) {
        const LossSlice slice = SliceAt(grid, c.axis, c.index);
        EXPECT_EQ(slice.Axis, c.axis) << c.name;
        EXPECT_EQ(slice.Index, c.index) << c.name;
        EXPECT_EQ(slice.Position, c.position) << c.name;
        EXPECT_EQ(slice.Name(), c.name);
        EXPECT_EQ(slice.Along, c.along) << c.name;
        // Dark cells become empty text first, because two vectors holding NaN would never compare
        // equal.
        std::vector<std::string> written;
        for (const double cell : slice.Loss) {
            written.push_back(std::isnan(cell) ? std::string() : ShortestNumberText(cell));
        }
        EXPECT_EQ(written, c.loss) << c.name;
    }

    std::ostringstream table;
    // Slices of both kinds share one table with fixed columns, so the coordinate that does not
    // change is repeated on each line. The dark cell (2, 1) keeps its line and only its loss is
    // empty.
    WriteSliceTable(table, {SliceAt(grid, SliceAxis::AtDepth, 1), SliceAt(grid, SliceAxis::AtRange, 0)});
    EXPECT_EQ(table.str(),
        "Slice,Range (m),Depth (m),Loss (dB)\n"
        "Depth 4 m,0,4,1\n"
        "Depth 4 m,2,4,11\n"
        "Depth 4 m,4,4,\n"
        "Depth 4 m,6,4,31\n"
        "Range 0 m,0,0,0\n"
        "Range 0 m,0,4,1\n"
        "Range 0 m,0,8,2\n");
}

TEST(LossSlice, ReadStraightFromTheFieldEqualsTheSliceOfTheWholeGrid)
{
    Field field;
    FillVaried(field);
    const EngineSettings settings = Scales(0.03, 0.7);
    const LossGrid grid = MakeLossGrid(field, settings, 5716);
    struct Case {
        SliceAxis axis;
        std::vector<int> indices;
    };
    // The first, an inner and the last index of each axis, for 30 rows and 40 columns.
    for (const Case& c : {Case{SliceAxis::AtDepth, {0, 7, 29}}, Case{SliceAxis::AtRange, {0, 13, 39}}}) {
        for (const int index : c.indices) {
            const LossSlice fromField = SliceAt(field, settings, 5716, c.axis, index);
            const LossSlice fromGrid = SliceAt(grid, c.axis, index);
            EXPECT_EQ(fromField.Name(), fromGrid.Name());
            EXPECT_EQ(fromField.Index, fromGrid.Index) << fromGrid.Name();
            EXPECT_EQ(fromField.Along, fromGrid.Along) << fromGrid.Name();
            ASSERT_EQ(fromField.Loss.size(), fromGrid.Loss.size()) << fromGrid.Name();
            for (std::size_t i = 0; i < fromField.Loss.size(); ++i) {
                // Compared as text so that a dark cell matches a dark cell.
                EXPECT_EQ(ShortestNumberText(fromField.Loss[i]), ShortestNumberText(fromGrid.Loss[i])) << fromGrid.Name() << " cell " << i;
            }
        }
    }
}

} // namespace
} // namespace varnok

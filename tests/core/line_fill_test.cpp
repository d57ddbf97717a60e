/*
 * Exercises FillBeamStepLines, which spreads the value of one beam step along the line between two
 * ray positions, into the phase grid and the screen bitmap. The tests start from a freshly reset
 * field, run the fill and compare the cells that are not 0 with values worked out by hand. The
 * generator is handed in and keeps its state, so several tests compare it afterwards with one
 * advanced by a known number of draws: how many numbers a fill takes, and in which order, is
 * checked behaviour. Hand-worked cells are compared exactly; only the sums of scattered samples
 * get a tolerance.
 */
#include "field/beam_step.h"
#include "field/field.h"
#include "field/line_fill.h"
#include "field/shading.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace varnok {
namespace {

// Metres are pixels.
EngineSettings LineSettings(double scatter, bool nicePixels)
{
    // With both scales at 1 a position in metres is also a position in cells, so At(10.5, 20.5)
    // lands in cell (10, 20). Brightness 300 and Exponent 0.3 must match the literals the tests
    // pass to GrayLevel.
    EngineSettings settings;
    settings.DistanceScale = 1;
    settings.DepthScale = 1;
    settings.Scatter = scatter;
    settings.NicePixels = nicePixels ? 1 : 0;
    settings.Brightness = 300;
    settings.Exponent = 0.3;
    return settings;
}

void MakeField(Field& field)
{
    // The picture of 40 x 30 cells is smaller than the grid, so a deposit beyond the picture still
    // has cells to show up in. ASSERT_TRUE needs a function returning void, hence the field comes
    // in by reference.
    field.ResetField(FieldSize{60, 45, 40, 30});
    ASSERT_TRUE(field.HasScreenBitmap());
}

BeamPoint At(double range, double depth)
{
    return {range, depth};
}

using Cells = std::map<std::pair<int, int>, double>;

// Every cell of the grids that is not 0.
Cells Written(const Field& field)
{
    // Cells at exactly 0 are left out, so comparing two maps checks the expected deposits and also
    // that nothing was left elsewhere.
    Cells cells;
    for (int y = 0; y <= field.GridMaxY; ++y) {
        for (int x = 0; x <= field.GridMaxX; ++x) {
            if (field.Phase(x, y) != 0) {
                cells[{x, y}] = field.Phase(x, y);
            }
        }
    }
    return cells;
}

double Total(const Field& field)
{
    double sum = 0;
    for (double c : field.PhaseGrid) {
        sum += c;
    }
    return sum;
}

// The generator after exactly `draws` numbers.
RandomGenerator AdvancedBy(int draws)
{
    // Relies on default-constructed generators starting the same sequence; otherwise a draw count
    // could not be compared.
    RandomGenerator random;
    for (int i = 0; i < draws; ++i) {
        random.Next();
    }
    return random;
}

::testing::AssertionResult SameSequence(RandomGenerator a, RandomGenerator b)
{
    // Both generators are copies, so drawing here does not advance the caller's. One draw too many
    // or too few during the fill shifts the sequence and shows up as a difference.
    for (int i = 0; i < 3; ++i) {
        const double x = a.Next();
        const double y = b.Next();
        if (x != y) {
            return ::testing::AssertionFailure() << "number " << i << " after the fill differs";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(LineFillTest, RaysAtOnePositionGiveOneSampleWithTheWholeValue)
{
    Field field;
    MakeField(field);
    RandomGenerator random;
    // A line of length 0 still gets one sample, and its two scatter numbers are drawn even though
    // Scatter is 0.
    FillBeamStepLines(field, LineSettings(0, false), random, At(30.5, 12.25), At(30.5, 12.25), 0.8);
    EXPECT_EQ(Written(field), (Cells{{{30, 12}, 0.8}}));
    EXPECT_TRUE(SameSequence(random, AdvancedBy(2)));
}

TEST(LineFillTest, SamplesSpacedBelowAPixelShareTheValue)
{
    Field field;
    MakeField(field);
    RandomGenerator random;
    // Length 3: four samples at x = 10.5, 11.25, 12.0, 12.75; ray 2 is never sampled.
    FillBeamStepLines(field, LineSettings(0, false), random, At(10.5, 20.5), At(13.5, 20.5), 2);
    EXPECT_EQ(Written(field), (Cells{{{10, 20}, 0.5}, {{11, 20}, 0.5}, {{12, 20}, 1.0}}));
    // A pixel takes three bytes and bitmap rows run opposite to grid rows, hence 3 * 12 and
    // PictureMaxY - 20. Cell (12, 20) got two shares of 0.5, and its byte must be the gray of
    // their sum, not of the last share.
    EXPECT_EQ(field.ScreenBitmap.Byte(3 * 12, field.PictureMaxY - 20), GrayLevel(1.0, 300, 0.3));
    EXPECT_EQ(field.ScreenBitmap.Byte(3 * 10, field.PictureMaxY - 20), GrayLevel(0.5, 300, 0.3));
}

TEST(LineFillTest, NicePixelsSplitEverySampleOverFourCells)
{
    Field field;
    MakeField(field);
    RandomGenerator random;
    // The sample's own cell gets the weight fx * fy, the column before it 1 - fx, the row before
    // it 1 - fy. The second sample, x = 11.25, thus puts 4 * 0.25 * 0.5 = 0.5 into column 11 and 4
    // * 0.75 * 0.5 = 1.5 into column 10. At x = 12.0 fx is 0, so column 12 gets nothing.
    FillBeamStepLines(field, LineSettings(0, true), random, At(10.5, 20.5), At(13.5, 20.5), 16);
    // v = 4 per sample; fy = 0.5 throughout, fx = 0.5, 0.25, 0, 0.75.
    // The first sample alone gives 16 / 16 to (10, 20), (9, 20), (10, 19), (9, 19).
    const Cells expected = {
        {{9, 20}, 1},
        {{9, 19}, 1},
        {{10, 20}, 1 + 1.5},
        {{10, 19}, 1 + 1.5},
        {{11, 20}, 0.5 + 2 + 0.5},
        {{11, 19}, 0.5 + 2 + 0.5},
        {{12, 20}, 1.5},
        {{12, 19}, 1.5},
    };
    EXPECT_EQ(Written(field), expected);
    EXPECT_EQ(Total(field), 16);
}

TEST(LineFillTest, SamplesOnTheOuterRingAreDropped)
{
    // Picture 40 x 30: columns 0..39, rows 0..29.
    struct Case {
        const char* name;
        double x, y;
        bool nicePixels;
        Cells expected;
    };
    // A sample counts only if its own cell lies in columns 1..38 and rows 1..28. The positions
    // 45.5 and 31.5 are outside the picture but inside the grid, so a stray deposit there would be
    // noticed. At 1.75 both fractions are 0.75: cell (1, 1) gets 0.75 * 0.75 = 0.5625 and cell (0,
    // 0) gets 0.25 * 0.25 = 0.0625.
    const Case cases[] = {
        {"column 0", 0.5, 10.5, false, {}},
        {"row 0", 10.5, 0.5, false, {}},
        {"column PictureMaxX", 39.5, 10.5, false, {}},
        {"row PictureMaxY", 10.5, 29.5, false, {}},
        {"left of the picture", -0.5, 10.5, false, {}},
        {"right of the picture", 45.5, 10.5, false, {}},
        {"below the picture", 10.5, 31.5, false, {}},
        {"last inner cell", 38.5, 28.5, false, {{{38, 28}, 1}}},
        {"first inner cell", 1.5, 1.5, false, {{{1, 1}, 1}}},
        {"last inner cell split", 38.5, 28.5, true, {{{38, 28}, 0.25}, {{37, 28}, 0.25}, {{38, 27}, 0.25}, {{37, 27}, 0.25}}},
        // The split reaches column 0 and row 0, never column PictureMaxX or row PictureMaxY.
        {"corner of the first inner cell", 1, 1, true, {{{0, 0}, 1}}},
        {"column 0 and row 0 shares", 1.75, 1.75, true, {{{1, 1}, 0.5625}, {{0, 1}, 0.1875}, {{1, 0}, 0.1875}, {{0, 0}, 0.0625}}},
        // Above the surface the sample is mirrored, whatever the surface bounce.
        {"above the surface", 10.5, -5.5, false, {{{10, 5}, 1}}},
    };
    for (const Case& c : cases) {
        Field field;
        MakeField(field);
        RandomGenerator random;
        FillBeamStepLines(field, LineSettings(0, c.nicePixels), random, At(c.x, c.y), At(c.x, c.y), 1);
        Cells written = Written(field);
        // Zero-weight shares leave a cell at exactly 0.
        EXPECT_EQ(written, c.expected) << c.name;
    }
}

TEST(LineFillTest, NegationAtTheSurfacePersistsForTheRestOfTheStep)
{
    // From (10.5, -3.25) to (14.5, 2.75): length 7.2, eight samples at t = k / 8,
    // x = 10.5 + k / 2, line depth -3.25 + 0.75 k.
    //   k = 0: -3.25 < 0, the line is negated: y1 = 3.25, dy = -6: depth 3.25.
    //   k = 1..4 on the negated line: 2.5, 1.75, 1.0, 0.25.
    //   k = 5: -0.5 < 0, negated back: 0.5.
    //   k = 6, 7 on the original line: 1.25, 2.0.
    // Row 0 (k = 4 and 5) is dropped; every other sample carries 1 / 8.
    Field field;
    MakeField(field);
    RandomGenerator random;
    FillBeamStepLines(field, LineSettings(0, false), random, At(10.5, -3.25), At(14.5, 2.75), 8);
    const Cells expected = {{{10, 3}, 1}, {{11, 2}, 1}, {{11, 1}, 1}, {{12, 1}, 1}, {{13, 1}, 1}, {{14, 2}, 1}};
    EXPECT_EQ(Written(field), expected);
    // Two draws per sample and one for each of the two negations.
    EXPECT_TRUE(SameSequence(random, AdvancedBy(2 * 8 + 2)));
}

TEST(LineFillTest, DrawsTwoNumbersPerSamplePlusOnePerNegation)
{
    struct Case {
        const char* name;
        BeamPoint ray1, ray2;
        int draws;
    };
    // With Scatter 0.01 no sample comes near enough to the surface for the
    // draws to decide whether it lies above it.
    const Case cases[] = {
        {"below the surface", At(20.5, 10.5), At(25.5, 10.5), 2 * 6},
        {"one position", At(20.5, 10.5), At(20.5, 10.5), 2},
        {"above the surface", At(20.5, -10.5), At(25.5, -10.5), 2 * 6 + 1},
        {"from below to above", At(20.5, 2.5), At(20.5, -3.5), 2 * 7 + 1},
        {"from above to below", At(10.5, -3.25), At(14.5, 2.75), 2 * 8 + 2},
        {"outside the picture", At(-50.5, 10.5), At(-45.5, 10.5), 2 * 6},
    };
    // The closest approach is the fourth sample of "from below to above", at 2.5 - 3 * 6 / 7 =
    // -0.07, which a scatter of 0.01 cannot lift across the surface. Samples outside the picture
    // deposit nothing but still draw their numbers.
    for (double scatter : {0.0, 0.01}) {
        for (const Case& c : cases) {
            Field field;
            MakeField(field);
            RandomGenerator random;
            FillBeamStepLines(field, LineSettings(scatter, true), random, c.ray1, c.ray2, 1);
            EXPECT_TRUE(SameSequence(random, AdvancedBy(c.draws))) << c.name << " scatter " << scatter;
        }
    }
}

TEST(LineFillTest, ScatterDisplacesBySignedDrawsXFirst)
{
    const double scatter = 0.25;
    for (int start = 0; start < 8; ++start) {
        Field field;
        MakeField(field);
        RandomGenerator random = AdvancedBy(start);
        FillBeamStepLines(field, LineSettings(scatter, false), random, At(20, 15), At(20, 15), 1);

        // The replay draws for x before y, as the fill must. Starting from a whole-number position
        // lets the sign of a displacement choose the cell: a draw of 0.4 gives 20 + 0.25 * -0.2 =
        // 19.95, column 19, and 0.6 gives 20.05, column 20.
        RandomGenerator replay = AdvancedBy(start);
        const double px = 20 + scatter * (2 * replay.Next() - 1);
        const double py = 15 + scatter * (2 * replay.Next() - 1);
        const Cells expected = {{{static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py))}, 1}};
        EXPECT_EQ(Written(field), expected) << "after " << start << " draws";
    }
}

TEST(LineFillTest, DepositsOfOneStepSumToItsValue)
{
    // Scattered, split samples of lines well inside the picture lose nothing.
    RandomGenerator random;
    for (int i = 0; i < 50; ++i) {
        Field field;
        MakeField(field);
        // Over the 50 lines x stays within 3..33.87 and y within 2.7..27. Even after a scatter of
        // 0.25 no sample reaches the outer ring, where it would be dropped and the total would
        // fall short.
        const double x1 = 3 + std::fmod(0.5 * i, 25);
        const double y1 = 2.7 + 0.37 * i;
        const BeamPoint ray1 = At(x1, y1);
        const BeamPoint ray2 = At(x1 + 0.13 * i, 27 - 0.41 * i);
        FillBeamStepLines(field, LineSettings(0.25, true), random, ray1, ray2, -3.5);
        EXPECT_NEAR(Total(field), -3.5, 1e-12) << i;
        for (int y = 0; y <= field.GridMaxY; ++y) {
            for (int x = 0; x <= field.GridMaxX; ++x) {
                const bool inside = x <= field.PictureMaxX && y <= field.PictureMaxY;
                if (!inside) {
                    ASSERT_EQ(field.Phase(x, y), 0) << x << "," << y;
                } else {
                    // The gray comes from the magnitude of the accumulated phase, so the negative
                    // step value must not matter. Cells the line never met must show the gray of
                    // 0.
                    ASSERT_EQ(field.ScreenBitmap.Byte(3 * x, field.PictureMaxY - y), GrayLevel(std::fabs(field.Phase(x, y)), 300, 0.3));
                }
                // The fill deposits into Phase only; Sum has to stay as the reset left it.
                ASSERT_EQ(field.Sum(x, y), 0);
            }
        }
    }
}

TEST(LineFillTest, UnusablePositionsDepositNothing)
{
    Field field;
    MakeField(field);
    RandomGenerator random;
    // One NaN or infinite coordinate, in either ray, is enough to drop the whole step.
    FillBeamStepLines(field, LineSettings(0, false), random, At(std::nan(""), 5), At(10, 5), 1);
    FillBeamStepLines(field, LineSettings(0, false), random, At(10, 5), At(HUGE_VAL, 5), 1);
    EXPECT_TRUE(Written(field).empty());
}

} // namespace
} // namespace varnok

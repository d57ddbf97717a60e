/*
 * Checks the pixel buffer, the field's two grids with their bitmap, and the shading that turns
 * cell values into gray bytes. Most field tests size a Field through MakeField, put values into
 * Phase or Sum, call a shading function and read the bytes of ScreenBitmap back. Phase holds
 * signed values; AccumulatePhase adds their magnitudes to Sum and zeroes them, while ReshadeField
 * paints magnitude plus sum and changes neither grid. The picture covers the low corner of the
 * grids, and its rows lie bottom-up in memory, each padded to a multiple of four bytes.
 */
#include "field/field.h"
#include "field/shading.h"
#include "params/engine_settings.h"
#include "platform/pixel_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace varnok {
namespace {

// Tests that need exact grays pass 100 and 1, which makes the gray simply 100 times the intensity.
// With the defaults an intensity of 1 already exceeds 255 and is clamped to white.
EngineSettings ShadingSettings(double brightness = 300, double exponent = 0.3)
{
    EngineSettings settings;
    settings.Brightness = brightness;
    settings.Exponent = exponent;
    return settings;
}

// A field whose grids are larger than its picture, as in the main window
// (the button column lies right of the picture).
void MakeField(Field& field, int clientWidth, int clientHeight, int pictureWidth, int pictureHeight)
{
    field.ResetField(FieldSize{clientWidth, clientHeight, pictureWidth, pictureHeight});
}

// Looks at the padding at the end of the rows as well as at the pixels, since SizeInBytes counts
// both.
bool AllBytesZero(const PixelBuffer& buffer)
{
    for (std::size_t i = 0; i < buffer.SizeInBytes(); ++i) {
        if (buffer.Bits()[i] != 0) {
            return false;
        }
    }
    return true;
}

// Negative zero passes because it compares equal to 0; a NaN fails because it compares unequal to
// everything.
bool AllZero(const Field::Grid& cells)
{
    for (double c : cells) {
        if (c != 0) {
            return false;
        }
    }
    return true;
}

// The three bytes of picture pixel (x, y), read through the memory layout
// (bottom-up rows of Stride bytes) rather than through the buffer's helpers.
struct Bgr {
    // The order matches the bytes in memory, and PixelBytes fills the members by position, so
    // reordering them would swap the channels.
    int b, g, r;
};

// pictureMaxY is the last row's index, not the height: with 19, picture row 0 is read from memory
// row 19 and picture row 19 from memory row 0.
Bgr PixelBytes(PixelBuffer& buffer, int pictureMaxY, int x, int y)
{
    const int row = pictureMaxY - y;
    return {buffer.Byte(3 * x, row), buffer.Byte(3 * x + 1, row), buffer.Byte(3 * x + 2, row)};
}

// The channel checks do not stop the test: when the bytes differ a failure is recorded and the
// green one is still returned. The field must have a bitmap, as PictureMaxY is -1 without one.
int Gray(Field& field, int x, int y)
{
    const Bgr p = PixelBytes(field.ScreenBitmap, field.PictureMaxY, x, y);
    EXPECT_EQ(p.b, p.g);
    EXPECT_EQ(p.g, p.r);
    return p.g;
}

// ---------------------------------------------------------------- PixelBuffer

TEST(PixelBufferTest, BytesPerRowPadsThreeBytesPerPixelToFour)
{
    struct Case {
        int width, stride;
    };
    // Five pixels take 15 bytes and are padded to 16; 641 take 1923 and are padded to 1924. Widths
    // 4, 8, 592 and 640 come out at a multiple of four and get no padding.
    const Case cases[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {8, 24}, {592, 1776}, {640, 1920}, {641, 1924}};
    for (const Case& c : cases) {
        EXPECT_EQ(PixelBuffer::BytesPerRow(c.width), c.stride) << "width " << c.width;
    }
}

TEST(PixelBufferTest, CreateGivesBlackPaddedBuffer)
{
    PixelBuffer buffer;
    EXPECT_TRUE(buffer.IsNull());
    ASSERT_TRUE(buffer.Create(5, 3));
    EXPECT_FALSE(buffer.IsNull());
    EXPECT_EQ(buffer.Width(), 5);
    EXPECT_EQ(buffer.Height(), 3);
    EXPECT_EQ(buffer.Stride(), 16);
    // Three rows of 16 bytes each, so the one padding byte of each row is counted.
    EXPECT_EQ(buffer.SizeInBytes(), 48u);
    EXPECT_TRUE(AllBytesZero(buffer));

    buffer.Release();
    EXPECT_TRUE(buffer.IsNull());
    EXPECT_EQ(buffer.Width(), 0);
    EXPECT_EQ(buffer.SizeInBytes(), 0u);
}

TEST(PixelBufferTest, CreateRefusesUnusableSizesAndDropsTheOldBuffer)
{
    struct Case {
        int width, height;
    };
    // The sizes are zero, negative, or one past 1 << 20 on one side. In the last case neither side
    // is past that bound, but the picture would need 3 * 2^40 bytes.
    const Case cases[] = {{0, 10}, {10, 0}, {-1, 10}, {10, -4}, {(1 << 20) + 1, 1}, {1, (1 << 20) + 1}, {1 << 20, 1 << 20}};
    for (const Case& c : cases) {
        PixelBuffer buffer;
        // A valid buffer comes first, so that the null state and zero sizes below show that the
        // refused call dropped it, not merely that nothing was ever created.
        ASSERT_TRUE(buffer.Create(4, 4));
        EXPECT_FALSE(buffer.Create(c.width, c.height)) << c.width << " x " << c.height;
        EXPECT_TRUE(buffer.IsNull());
        EXPECT_EQ(buffer.Width(), 0);
        EXPECT_EQ(buffer.Height(), 0);
        EXPECT_EQ(buffer.Stride(), 0);
    }
}

TEST(PixelBufferTest, SetGrayWritesThreeBytesOfTheBottomUpRow)
{
    PixelBuffer buffer;
    ASSERT_TRUE(buffer.Create(5, 4));
    buffer.SetGray(2, 1, 77);
    // Picture row 1 of 4 is memory row 2; pixel 2 starts at byte 6.
    for (int b = 0; b < buffer.Stride(); ++b) {
        for (int r = 0; r < buffer.Height(); ++r) {
            const bool inPixel = r == 2 && b >= 6 && b <= 8;
            EXPECT_EQ(buffer.Byte(b, r), inPixel ? 77 : 0) << "byte " << b << " row " << r;
        }
    }
    // Reads the same pixel by its plain offset, 2 * 16 + 6 = 38, which ties Byte's row and column
    // arithmetic to the raw memory.
    EXPECT_EQ(buffer.Bits()[2 * 16 + 6], 77);
}

// ---------------------------------------------------------------------- Field

TEST(FieldTest, ResetFieldBuildsZeroGridsAndBlackPicture)
{
    Field field;
    MakeField(field, 40, 30, 29, 20);
    // The maxima are the last valid indices, so a client width of 40 gives 41 columns and the
    // grids hold 41 * 31 = 1271 cells. Likewise a picture 29 pixels wide ends at index 28.
    EXPECT_EQ(field.GridMaxX, 40);
    EXPECT_EQ(field.GridMaxY, 30);
    EXPECT_EQ(field.PhaseGrid.size(), 41u * 31u);
    EXPECT_EQ(field.SumGrid.size(), 41u * 31u);
    EXPECT_EQ(field.PictureMaxX, 28);
    EXPECT_EQ(field.PictureMaxY, 19);
    ASSERT_TRUE(field.HasScreenBitmap());
    EXPECT_EQ(field.ScreenBitmap.Width(), 29);
    EXPECT_EQ(field.ScreenBitmap.Height(), 20);
    EXPECT_EQ(field.ScreenBitmap.Stride(), 88);
    EXPECT_TRUE(AllZero(field.PhaseGrid));
    EXPECT_TRUE(AllZero(field.SumGrid));
    EXPECT_TRUE(AllBytesZero(field.ScreenBitmap));

    // Cell (x, y) is element y * (W + 1) + x.
    field.Phase(3, 2) = 1.5;
    EXPECT_EQ(field.PhaseGrid[2 * 41 + 3], 1.5);
    // The far corner is element 30 * 41 + 40 = 1270, the last of the 1271.
    field.Sum(40, 30) = 2.5;
    EXPECT_EQ(field.SumGrid.back(), 2.5);

    // Dirty everything, then start again at another size.
    for (double& c : field.PhaseGrid) {
        c = -1;
    }
    for (double& c : field.SumGrid) {
        c = 1;
    }
    // Paints the dirty cells, each |-1| + 1 = 2, so that the second reset has a picture to blacken
    // as well as grids to clear.
    ReshadeField(field, ShadingSettings());
    EXPECT_FALSE(AllBytesZero(field.ScreenBitmap));

    MakeField(field, 50, 35, 33, 21);
    EXPECT_EQ(field.PhaseGrid.size(), 51u * 36u);
    EXPECT_EQ(field.SumGrid.size(), 51u * 36u);
    EXPECT_EQ(field.PictureMaxX, 32);
    EXPECT_EQ(field.PictureMaxY, 20);
    EXPECT_TRUE(AllZero(field.PhaseGrid));
    EXPECT_TRUE(AllZero(field.SumGrid));
    EXPECT_TRUE(AllBytesZero(field.ScreenBitmap));
}

// A new run on grids of the same size clears them in place, possibly split
// in ranges run on several threads; a stamp left from the last run must not
// make the next shading show a cell nobody changed.
TEST(FieldTest, ResetFieldClearsKeptGridsAndStampsInEveryRangeItIsSplitInto)
{
    struct Case {
        const char* name;
        int clientWidth;
        // The number of elements cleared per call; 0 stands for passing an empty splitter.
        std::size_t range;
    };
    const Case cases[] = {
        {"same grids, not split", 40, 0},
        {"same grids, ranges of 7 cells", 40, 7},
        {"same grids, a range per cell", 40, 1},
        {"other grids, same picture", 45, 7},
    };
    for (const Case& c : cases) {
        Field field;
        MakeField(field, 40, 30, 29, 20);
        for (double& cell : field.PhaseGrid) {
            cell = 2;
        }
        for (double& cell : field.SumGrid) {
            cell = 3;
        }
        // Leaves a stamp on the very cell that is written again after the reset, where a surviving
        // stamp would show.
        field.StampChanged(4, 5);
        ReshadeField(field, ShadingSettings());
        ASSERT_FALSE(AllBytesZero(field.ScreenBitmap));
        std::vector<int> covered(41 * 31, 0);
        // Must not run with a range of 0, because the loop would never advance; the call to
        // ResetField passes an empty splitter in that case.
        const Field::RangeSplitter split = [&](std::size_t count, const std::function<void(std::size_t, std::size_t)>& clear) {
            for (std::size_t first = 0; first < count; first += c.range) {
                // The bounds handed to clear are both inclusive. With 1271 cells in ranges of 7,
                // the last call gets 1267 to 1270, cut short by the minimum.
                const std::size_t last = std::min(count, first + c.range) - 1;
                // The grids' cells; the bitmap's bytes are split too.
                for (std::size_t i = first; i <= last && count == covered.size(); ++i) {
                    ++covered[i];
                }
                clear(first, last);
            }
        };
        field.ResetField(FieldSize{c.clientWidth, 30, 29, 20}, c.range == 0 ? Field::RangeSplitter{} : split);
        EXPECT_TRUE(AllZero(field.PhaseGrid)) << c.name;
        EXPECT_TRUE(AllZero(field.SumGrid)) << c.name;
        // A client width of 45 makes grids of 46 * 31 = 1426 cells, which the 1271 counters do not
        // describe. A count of exactly 1 catches gaps as well as cells cleared twice.
        if (c.range != 0 && c.clientWidth == 40) {
            EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<std::ptrdiff_t>(covered.size())) << c.name << ": every cell once";
        }
        EXPECT_TRUE(AllBytesZero(field.ScreenBitmap)) << c.name;
        // Written directly, without StampChanged, so shading the stamped columns has to leave the
        // picture black although the cell is no longer zero.
        field.Phase(4, 5) = 1;
        field.ShadeStampedColumns(0, field.PictureMaxX, field.GrayScaleFor(ShadingSettings()));
        EXPECT_TRUE(AllBytesZero(field.ScreenBitmap)) << c.name;
    }
}

TEST(FieldTest, PictureRowsAreStoredBottomUp)
{
    Field field;
    MakeField(field, 20, 20, 6, 4);
    const int lastRow = field.PictureMaxY;
    PixelBuffer& bitmap = field.ScreenBitmap;
    const EngineSettings settings = ShadingSettings(100, 1);

    PutPixel(bitmap, 0, 0, 0.5, settings); // gray 50
    EXPECT_EQ(bitmap.Byte(0, lastRow), 50);
    EXPECT_EQ(bitmap.Byte(1, lastRow), 50);
    EXPECT_EQ(bitmap.Byte(2, lastRow), 50);
    EXPECT_EQ(bitmap.Bits()[lastRow * bitmap.Stride()], 50);

    PutPixel(bitmap, 0, field.PictureMaxY, 0.7, settings); // gray 70
    EXPECT_EQ(bitmap.Byte(0, 0), 70);
    EXPECT_EQ(bitmap.Bits()[0], 70);
    EXPECT_EQ(bitmap.Bits()[2], 70);

    PutPixel(bitmap, 5, 1, 0.9, settings); // gray 90 at offsets 2 * 20 + 15 .. 17
    EXPECT_EQ(bitmap.Bits()[2 * 20 + 15], 90);
    EXPECT_EQ(bitmap.Bits()[2 * 20 + 17], 90);

    int written = 0;
    for (std::size_t i = 0; i < bitmap.SizeInBytes(); ++i) {
        written += bitmap.Bits()[i] != 0 ? 1 : 0;
    }
    // Three pixels of three bytes each; a stray write into the padding or another row would raise
    // the count.
    EXPECT_EQ(written, 9);
}

TEST(FieldTest, PaddingOfFivePixelRowsIsNeverWritten)
{
    Field field;
    MakeField(field, 10, 10, 5, 7);
    ASSERT_EQ(field.ScreenBitmap.Stride(), 16);
    for (double& c : field.PhaseGrid) {
        c = 1;
    }
    ReshadeField(field, ShadingSettings());
    for (int r = 0; r < 7; ++r) {
        // Bytes 0 to 14 are the five pixels, white because an intensity of 1 is clamped to 255.
        // Byte 15 is the padding.
        for (int b = 0; b < 15; ++b) {
            EXPECT_EQ(field.ScreenBitmap.Byte(b, r), 255) << "byte " << b << " row " << r;
        }
        EXPECT_EQ(field.ScreenBitmap.Byte(15, r), 0) << "row " << r;
    }
    AccumulatePhase(field, ShadingSettings());
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(field.ScreenBitmap.Byte(15, r), 0) << "row " << r;
    }
}

TEST(FieldTest, ReleaseScreenBitmapTwiceReleasesOnce)
{
    Field field;
    MakeField(field, 20, 20, 10, 10);
    ASSERT_TRUE(field.HasScreenBitmap());
    field.ReleaseScreenBitmap();
    EXPECT_FALSE(field.HasScreenBitmap());
    // With -1 as the last index, a loop from 0 up to and including PictureMaxX runs no pass at
    // all.
    EXPECT_EQ(field.PictureMaxX, -1);
    EXPECT_EQ(field.PictureMaxY, -1);
    field.ReleaseScreenBitmap();
    EXPECT_FALSE(field.HasScreenBitmap());
    EXPECT_EQ(field.PictureMaxX, -1);
    // The grids are not the bitmap's: they stay.
    EXPECT_EQ(field.PhaseGrid.size(), 21u * 21u);
    // Nothing is reshaded without a bitmap.
    ReshadeField(field, ShadingSettings());
    AccumulatePhase(field, ShadingSettings());
}

TEST(FieldTest, FailedCreationLeavesNoBitmap)
{
    // Sizes without pixels, which are no failure, and pictures reaching
    // beyond the grids, which are.
    struct Case {
        int width, height;
        bool fails;
    };
    // A client size of 20 gives 21 cells along each axis, so 22 is the smallest picture side that
    // reaches beyond the grids.
    const Case cases[] = {{-1, 10, false}, {10, -1, false}, {0, 0, false}, {10, 0, false}, {22, 10, true}, {10, 22, true}};
    for (const Case& c : cases) {
        Field field;
        MakeField(field, 20, 20, 10, 10);
        ASSERT_TRUE(field.HasScreenBitmap());
        const Status made = field.CreateScreenBitmap(c.width, c.height);
        EXPECT_EQ(made.IsOk(), !c.fails) << c.width << " x " << c.height;
        if (c.fails) {
            EXPECT_NE(made.Message().find(std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels"), std::string::npos) << made.Message();
        }
        EXPECT_FALSE(field.HasScreenBitmap());
        EXPECT_EQ(field.PictureMaxX, -1);
        EXPECT_EQ(field.PictureMaxY, -1);
    }

    Field field;
    // A picture 22 wide is refused through ResetField too, yet the grids remain usable: the 21 x
    // 21 picture created next fills them exactly.
    field.ResetField(FieldSize{20, 20, 22, 21});
    EXPECT_FALSE(field.HasScreenBitmap());
    EXPECT_EQ(field.PictureMaxX, -1);
    EXPECT_TRUE(field.CreateScreenBitmap(21, 21));
    EXPECT_EQ(field.PictureMaxX, 20);
    EXPECT_EQ(field.PictureMaxY, 20);
}

TEST(FieldTest, ZeroWidthPictureRunsNoPixelLoop)
{
    Field field;
    MakeField(field, 30, 20, 0, 15);
    EXPECT_FALSE(field.HasScreenBitmap());
    EXPECT_EQ(field.PictureMaxX, -1);
    field.Phase(0, 0) = -2;
    field.Sum(1, 1) = 3;
    // Had any cell been processed, the -2 would have moved into Sum as 2 and left a phase of 0.
    AccumulatePhase(field, ShadingSettings());
    ReshadeField(field, ShadingSettings());
    EXPECT_EQ(field.Phase(0, 0), -2);
    EXPECT_EQ(field.Sum(0, 0), 0);
    EXPECT_EQ(field.Sum(1, 1), 3);
}

// -------------------------------------------------------------------- Shading

TEST(ShadingTest, GrayLevelFollowsPowerBrightnessClampAndRounding)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double intensity, brightness, exponent;
        int gray;
    };
    // The level is brightness times intensity to the power of exponent, rounded and held to
    // 0..255: 0.01 to the power 0.3 is about 0.251, times 300 about 75.4, hence 75. Two cases go
    // against plain arithmetic: pow(0, 0) is 1, yet zero intensity stays black, and infinity times
    // brightness 0 is NaN, yet gives 0.
    const Case cases[] = {
        // The defaults.
        {1, 300, 0.3, 255},
        {0.6, 300, 0.3, 255},
        {1e-2, 300, 0.3, 75},
        {1e-3, 300, 0.3, 38},
        {1e-4, 300, 0.3, 19},
        {1e-6, 300, 0.3, 5},
        {1e6, 300, 0.3, 255},
        {inf, 300, 0.3, 255},
        // Nothing there, or nothing sensible.
        {0, 300, 0.3, 0},
        {-0.0, 300, 0.3, 0},
        {-1, 300, 0.3, 0},
        {nan, 300, 0.3, 0},
        // Exponent 0: every positive intensity gets the brightness.
        {1e-12, 300, 0, 255},
        {1e12, 300, 0, 255},
        {1e-12, 100, 0, 100},
        {0, 300, 0, 0},
        // Brightness 0: black whatever the field.
        {1, 0, 0.3, 0},
        {1e9, 0, 0.3, 0},
        {inf, 0, 0.3, 0},
        // Exponent 1 makes v exact: halves go to the even neighbour.
        {0.5, 1, 1, 0},
        {1.5, 1, 1, 2},
        {2.5, 1, 1, 2},
        {0.25, 2, 1, 0},
        {0.75, 2, 1, 2},
        {253.5, 1, 1, 254},
        {254.5, 1, 1, 254},
        {254.49, 1, 1, 254},
        {254.51, 1, 1, 255},
        {255.5, 1, 1, 255},
        {0.49, 1, 1, 0},
        {0.51, 1, 1, 1},
        // An exponent above 1 darkens weak signals.
        {0.5, 100, 2, 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrayLevel(c.intensity, c.brightness, c.exponent), c.gray) << "I " << c.intensity << " B " << c.brightness << " E " << c.exponent;
    }
}

TEST(ShadingTest, AddToFieldAddsAndShadesTheMagnitude)
{
    Field field;
    MakeField(field, 20, 20, 10, 10);
    const EngineSettings settings = ShadingSettings(100, 1);
    // The cell keeps its sign while the gray follows the magnitude: -0.4 shades as 40, and adding
    // 0.1 darkens it to 30 because the two partly cancel.
    AddToField(field, settings, 3, 4, -0.4);
    EXPECT_EQ(field.Phase(3, 4), -0.4);
    EXPECT_EQ(Gray(field, 3, 4), 40);
    AddToField(field, settings, 3, 4, 0.1);
    EXPECT_DOUBLE_EQ(field.Phase(3, 4), -0.3);
    EXPECT_EQ(Gray(field, 3, 4), 30);
    AddToField(field, settings, 3, 4, 0.3);
    EXPECT_NEAR(field.Phase(3, 4), 0, 1e-15);
    EXPECT_EQ(Gray(field, 3, 4), 0);
    EXPECT_EQ(field.Sum(3, 4), 0);
}

TEST(ShadingTest, AccumulatePhaseSumsMagnitudesOfThePhases)
{
    Field field;
    MakeField(field, 12, 9, 8, 6);
    const EngineSettings settings = ShadingSettings(100, 1);
    // The sign alternates from cell to cell and phase2 is always negative, so adding signed values
    // instead of magnitudes would give other sums.
    auto phase1 = [](int x, int y) { return 0.01 * (x + 1) * ((x + y) % 2 == 0 ? 1 : -1); };
    auto phase2 = [](int x, int y) { return -0.02 * (y + 1) - 0.001 * x; };

    for (int y = 0; y <= field.GridMaxY; ++y) {
        for (int x = 0; x <= field.GridMaxX; ++x) {
            field.Phase(x, y) = phase1(x, y);
        }
    }
    AccumulatePhase(field, settings);
    // Only picture cells get the second phase. Those beside it keep phase1, which lets the checks
    // below tell whether either call touched them.
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            field.Phase(x, y) = phase2(x, y);
        }
    }
    AccumulatePhase(field, settings);

    for (int y = 0; y <= field.GridMaxY; ++y) {
        for (int x = 0; x <= field.GridMaxX; ++x) {
            const bool inside = x <= field.PictureMaxX && y <= field.PictureMaxY;
            if (inside) {
                EXPECT_EQ(field.Phase(x, y), 0) << x << "," << y;
                const double expected = std::fabs(phase1(x, y)) + std::fabs(phase2(x, y));
                EXPECT_DOUBLE_EQ(field.Sum(x, y), expected) << x << "," << y;
                EXPECT_EQ(Gray(field, x, y), GrayLevel(field.Sum(x, y), 100, 1)) << x << "," << y;
            } else {
                // Cells beside the picture are neither read nor written.
                EXPECT_EQ(field.Phase(x, y), phase1(x, y)) << x << "," << y;
                EXPECT_EQ(field.Sum(x, y), 0) << x << "," << y;
            }
        }
    }
    // A fixed number, since the loop above compares only with GrayLevel itself: 20.7 rounds to 21.
    EXPECT_EQ(Gray(field, 7, 5), 21); // 100 * (0.08 + 0.127)
}

TEST(ShadingTest, ReshadeFieldShadesPhaseMagnitudePlusSum)
{
    Field field;
    MakeField(field, 12, 9, 8, 6);
    // Cell (1, 1) has opposite signs: |-0.3| + 0.2 gives gray 50, where |-0.3 + 0.2| would give
    // 10. The other cells hold a phase alone, a sum alone, and both with the same sign.
    field.Phase(1, 1) = -0.3;
    field.Sum(1, 1) = 0.2;
    field.Phase(2, 1) = -0.3;
    field.Sum(3, 1) = 0.2;
    field.Phase(4, 1) = 0.3;
    field.Sum(4, 1) = 0.2;
    ReshadeField(field, ShadingSettings(100, 1));
    EXPECT_EQ(Gray(field, 1, 1), 50);
    EXPECT_EQ(Gray(field, 2, 1), 30);
    EXPECT_EQ(Gray(field, 3, 1), 20);
    EXPECT_EQ(Gray(field, 4, 1), 50);
    EXPECT_EQ(Gray(field, 0, 0), 0);

    // New brightness and exponent reshade from the stored field alone.
    const Field::Grid phase = field.PhaseGrid;
    const Field::Grid sum = field.SumGrid;
    ReshadeField(field, ShadingSettings(200, 1));
    EXPECT_EQ(Gray(field, 1, 1), 100);
    EXPECT_EQ(Gray(field, 2, 1), 60);
    ReshadeField(field, ShadingSettings(0, 0.3));
    EXPECT_TRUE(AllBytesZero(field.ScreenBitmap));
    // Exponent 0 lifts any positive intensity to the full brightness, here clamped to 255, while
    // empty cells must stay black.
    ReshadeField(field, ShadingSettings(300, 0));
    EXPECT_EQ(Gray(field, 1, 1), 255);
    EXPECT_EQ(Gray(field, 0, 0), 0);
    // Compared exactly, since reshading may only read the grids; otherwise repeated changes of the
    // settings would alter the stored field.
    EXPECT_EQ(field.PhaseGrid, phase);
    EXPECT_EQ(field.SumGrid, sum);
}

} // namespace
} // namespace varnok

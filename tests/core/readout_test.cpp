/*
 * Checks the text shown for a position in the picture and the functions it is built from. The
 * caption tests write known energy into a small field, choose scales and a source depth, and
 * compare the whole text: the loss comes from the energy against the reference, the excess from
 * that loss and the distance to the source. The later tests use tables of cases to pin the
 * sampling, rounding and edge rules behind that text.
 */
#include "field/field.h"
#include "field/readout.h"
#include "params/engine_settings.h"
#include "params/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace varnok {
namespace {

// Lets one expected text serve both separators. Every full stop is replaced, so the text may hold
// none but decimal ones.
std::string WithSeparator(std::string text, char separator)
{
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// Picture 200 x 150: columns 0..199, rows 0..149.
void MakeField(Field& field)
{
    // The grid is larger than the picture on both axes, so a limit found at column 199 or row 149
    // is the picture's and not the grid's.
    field.ResetField(FieldSize{220, 170, 200, 150});
    ASSERT_TRUE(field.HasScreenBitmap());
}

// The 3 x 3 cells around (x, y) get intensity `mean`, half of it as a
// negative phase and half as a sum.
void SetMean(Field& field, int x, int y, double mean)
{
    // A reading averages nine cells, so all nine are filled to make the average `mean` itself. The
    // position must lie at least one cell inside the grid.
    for (int row = y - 1; row <= y + 1; ++row) {
        for (int column = x - 1; column <= x + 1; ++column) {
            field.Phase(column, row) = -mean / 2;
            field.Sum(column, row) = mean / 2;
        }
    }
}

EngineSettings ReadoutSettings(double distanceScale, double depthScale, double sourceDepth)
{
    EngineSettings settings;
    settings.DistanceScale = distanceScale;
    settings.DepthScale = depthScale;
    settings.SourceDepth = sourceDepth;
    settings.Brightness = 300;
    settings.Exponent = 0.3;
    return settings;
}

TEST(ReadoutTest, CaptionShowsPositionLossAndExcess)
{
    struct Case {
        const char* name;
        double distanceScale, depthScale, sourceDepth;
        int x, y;
        double mean; // 0: no energy there
        double tlReference;
        std::string caption; // with a full stop
    };
    // In the first case x = 100 at scale 0.1 is 1000 m, level with the source, where spherical
    // spreading loses 20 * log10(1000) = 60 dB; a loss of 40 dB is 20 dB less, shown as +20.0dB.
    // The distance is the slant one: the fractional position gives hypot(2.5, 50) = 50.06 m, so
    // 34.0 - 20 = +14.0dB. The plus depends on the unrounded excess: 0.01 gives +0.0dB, but 0 and
    // -0.01 give 0.0dB.
    const Case cases[] = {
        {"loss below spherical", 0.1, 1, 120, 100, 120, 0.5716, kTLReference, "Distance: 1000m Depth: 120m TL: 40dB (+20.0dB)"},
        {"loss above spherical", 0.1, 1, 120, 100, 120, 5716e-7, kTLReference, "Distance: 1000m Depth: 120m TL: 70dB (-10.0dB)"},
        {"left edge", 0.1, 1, 120, 0, 50, 0, kTLReference, "Distance: 0m Depth: 50m TL: ???"},
        {"no energy", 0.1, 1, 120, 100, 120, 0, kTLReference, "Distance: 1000m Depth: 120m TL: ???"},
        {"fractional position", 4, 2, 0, 10, 100, 57.16, kTLReference, "Distance: 2.5m Depth: 50m TL: 20dB (+14.0dB)"},
        {"fifteen digits", 0.3, 3, 120, 100, 100, 0, kTLReference, "Distance: 333.333333333333m Depth: 33.3333333333333m TL: ???"},
        {"reference level", 0.1, 1, 120, 100, 120, kTLReference, kTLReference, "Distance: 1000m Depth: 120m TL: 0dB (+60.0dB)"},
        {"excess exactly 0", 1, 1, 50, 1, 50, kTLReference, kTLReference, "Distance: 1m Depth: 50m TL: 0dB (0.0dB)"},
        {"excess 0.01", 1, 1, 50, 1, 50, kTLReference * std::pow(10, 0.001), kTLReference, "Distance: 1m Depth: 50m TL: 0dB (+0.0dB)"},
        {"excess -0.01", 1, 1, 50, 1, 50, kTLReference * std::pow(10, -0.001), kTLReference, "Distance: 1m Depth: 50m TL: 0dB (0.0dB)"},
        {"other reference", 1, 1, 50, 1, 50, 0.1, 1, "Distance: 1m Depth: 50m TL: 10dB (-10.0dB)"},
    };
    for (char separator : {'.', ','}) {
        const NumberText numbers(separator);
        for (const Case& c : cases) {
            // A new field for each case keeps energy written by an earlier one out of the reading.
            Field field;
            MakeField(field);
            if (c.mean > 0) {
                SetMean(field, c.x, c.y, c.mean);
            }
            const EngineSettings settings = ReadoutSettings(c.distanceScale, c.depthScale, c.sourceDepth);
            EXPECT_EQ(ReadoutCaption(field, settings, numbers, c.tlReference, c.x, c.y), WithSeparator(c.caption, separator)) << c.name;
        }
    }
}

TEST(ReadoutTest, CaptionReadsTheFieldNotThePicture)
{
    Field field;
    MakeField(field);
    SetMean(field, 100, 120, 0.5716);
    const NumberText numbers('.');
    EngineSettings settings = ReadoutSettings(0.1, 1, 120);
    const std::string before = ReadoutCaption(field, settings, numbers, kTLReference, 100, 120);
    settings.Brightness = 5;
    settings.Exponent = 2;
    EXPECT_EQ(ReadoutCaption(field, settings, numbers, kTLReference, 100, 120), before);
}

// The windows switch the C library to the user's locale; the caption's
// separator must still come from the number text alone.
TEST(ReadoutTest, CaptionIgnoresTheCLibraryLocale)
{
    // Copied at once, because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    Field field;
    MakeField(field);
    SetMean(field, 10, 100, 57.16);
    const EngineSettings settings = ReadoutSettings(4, 2, 0);
    const std::string dot = ReadoutCaption(field, settings, NumberText('.'), kTLReference, 10, 100);
    const std::string comma = ReadoutCaption(field, settings, NumberText(','), kTLReference, 10, 100);
    const std::string decimals = FormatOneDecimal(-0.25, '.');
    // The locale belongs to the whole process, so it is put back before the checks and the tests
    // that follow.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(dot, "Distance: 2.5m Depth: 50m TL: 20dB (+14.0dB)");
    EXPECT_EQ(comma, "Distance: 2,5m Depth: 50m TL: 20dB (+14,0dB)");
    EXPECT_EQ(decimals, "-0.3");
}

TEST(ReadoutTest, OuterRingAndOutsideGiveNoReading)
{
    Field field;
    MakeField(field);
    for (double& c : field.SumGrid) {
        c = 1;
    }
    const EngineSettings settings = ReadoutSettings(1, 1, 0);
    const NumberText numbers('.');
    struct Case {
        double x, y;
        bool reading;
    };
    // Readings exist for 1 <= x <= 198 and 1 <= y <= 148, where all neighbours lie in the picture.
    // The limit applies before rounding: 0.99 and 198.01 would round to 1 and 198 but give none.
    const Case cases[] = {
        {0, 50, false},
        {50, 0, false},
        {199, 50, false},
        {50, 149, false},
        {0.99, 50, false},
        {50, 0.5, false},
        {198.01, 50, false},
        {50, 148.5, false},
        {-3, 50, false},
        {250, 50, false},
        {50, 400, false},
        {1, 50, true},
        {198, 50, true},
        {50, 1, true},
        {50, 148, true},
        {1, 1, true},
        {198, 148, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SampleField(field, c.x, c.y), c.reading ? 1 : 0) << c.x << "," << c.y;
        const std::string caption = ReadoutCaption(field, settings, numbers, kTLReference, c.x, c.y);
        EXPECT_EQ(caption.find("TL: ???") != std::string::npos, !c.reading) << caption;
    }
}

TEST(ReadoutTest, SampleFieldRoundsPositionsHalvesToEven)
{
    Field field;
    MakeField(field);
    // Intensity 1000 * row + column, split over both grids.
    for (int y = 0; y <= field.PictureMaxY; ++y) {
        for (int x = 0; x <= field.PictureMaxX; ++x) {
            field.Phase(x, y) = -(1000.0 * y);
            field.Sum(x, y) = x;
        }
    }
    struct Case {
        double x, y;
        std::vector<int> columns, rows;
    };
    // Each neighbour is rounded by itself, so a cell can count twice. For (2.5, 3.5) the columns
    // 1.5, 2.5, 3.5 become 2, 2, 4 and the rows 2, 4, 4. The sum is 3 * 10000 + 3 * 8 = 30024, the
    // mean 3336; rounding the centre first would give 4002.
    const Case cases[] = {
        {5, 6, {4, 5, 6}, {5, 6, 7}},
        {2.5, 3.5, {2, 2, 4}, {2, 4, 4}},
        {3.5, 2.5, {2, 4, 4}, {2, 2, 4}},
        {2.4, 3.6, {1, 2, 3}, {3, 4, 5}},
        {1.5, 1.5, {0, 2, 2}, {0, 2, 2}},
        {1, 1, {0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        double sum = 0;
        for (int row : c.rows) {
            for (int column : c.columns) {
                sum += 1000.0 * row + column;
            }
        }
        // The cells hold whole numbers, so the sums are exact in any order and the means can be
        // compared for equality.
        EXPECT_EQ(SampleField(field, c.x, c.y), sum / 9) << c.x << "," << c.y;
    }
}

TEST(ReadoutTest, FormatOneDecimalRoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        const char* text;
    };
    // 0.25 is an exact tie, which rounding to even would turn into 0.2. A value that rounds to
    // zero loses its minus sign, as -0.04 does.
    const Case cases[] = {
        {0, "0.0"},
        {-0.0, "0.0"},
        {0.25, "0.3"},
        {-0.25, "-0.3"},
        {0.04, "0.0"},
        {-0.04, "0.0"},
        {0.05, "0.1"},
        {-0.05, "-0.1"},
        {0.01, "0.0"},
        {1.25, "1.3"},
        {19.96, "20.0"},
        {20, "20.0"},
        {-10, "-10.0"},
        {-123.44, "-123.4"},
        {1234567.8, "1234567.8"},
    };
    for (char separator : {'.', ','}) {
        for (const Case& c : cases) {
            EXPECT_EQ(FormatOneDecimal(c.value, separator), WithSeparator(c.text, separator)) << c.value;
        }
    }
}

TEST(ReadoutTest, FormatWholeRoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        const char* text;
    };
    // The tie 2.5 gives 3, where rounding to even would give 2, and -0.4 gives 0 without a sign.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.4, "0"},
        {-0.4, "0"},
        {0.5, "1"},
        {-0.5, "-1"},
        {2.5, "3"},
        {-12.5, "-13"},
        {39.999999, "40"},
        {70.00001, "70"},
        {123456789, "123456789"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatWhole(c.value), c.text) << c.value;
    }
}

TEST(ReadoutTest, Log10IsTheRatioOfNaturalLogarithms)
{
    EXPECT_EQ(Log10(1), 0);
    EXPECT_NEAR(Log10(1000), 3, 1e-15);
    EXPECT_NEAR(Log10(1e-7), -7, 1e-14);
    // Compared for equality with the quotient, from which std::log10 may differ in the last bit.
    EXPECT_EQ(Log10(0.5716), std::log(0.5716) / std::log(10.0));
}

} // namespace
} // namespace varnok

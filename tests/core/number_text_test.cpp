/*
 * Checks how numbers become text and text becomes numbers, with a full stop or a comma as decimal
 * separator. NumberText writes file text with a full stop, writes shown text with its own
 * separator and reads either; the free functions GeneralNumberText and ParseNumberText work with
 * exactly the separator they are given. Parameterised suites run the same cases once per
 * separator, with expectations written with a full stop and converted by WithSeparator. The last
 * tests change the environment or the C locale, which belong to the whole process, and must put
 * them back for the tests that follow.
 */
#include "params/number_text.h"
#include "platform/locale_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The text with every full stop replaced by the given separator.
std::string WithSeparator(std::string text, char separator)
{
    // With a full stop as separator this changes nothing, so one expected text serves both
    // parameters.
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// The value rounded to 15 significant digits, through locale-free text.
double RoundedTo15Digits(double value)
{
    char buffer[64];
    // In scientific form a precision of 14 means one digit before the point and 14 after it, 15 in
    // all. to_chars writes no terminating null, so the parse has to end at written.ptr.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    double parsed = 0;
    std::from_chars(buffer, written.ptr, parsed);
    return parsed;
}

bool LocaleInstalled(const char* name)
{
    try {
        // The constructor throws for a name the system does not know. Constructing the locale does
        // not make it the global one.
        std::locale probe(name);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Sets (or, given null, removes) an environment variable for the life of
// the object, then restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : name_(name)
    {
        // The old value is copied at once, since the pointer from getenv may not survive the
        // setenv below. An empty optional means the variable was not set, which differs from being
        // set to an empty text.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    // A copy would restore the variable a second time, possibly after someone else had changed it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Test names for the two decimal separators.
std::string SeparatorName(const testing::TestParamInfo<char>& separator)
{
    // Test names may not contain punctuation, so the separator itself cannot be used.
    return separator.param == '.' ? "FullStop" : "Comma";
}

class NumberTextBothSeparators : public testing::TestWithParam<char> {
protected:
    NumberText numbers{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(NumberTextSeparators, NumberTextBothSeparators, testing::Values('.', ','), SeparatorName);

TEST_P(NumberTextBothSeparators, NumberToTextAlwaysWritesFullStop)
{
    struct Case {
        double value;
        int width;
        const char* expected;
    };
    // The width is a minimum: shorter text is padded with blanks on the left, longer text is never
    // cut (10000 in width 4), and a width of 0 or below pads nothing. "1.5E+20" has 7 characters,
    // so width 7 adds nothing and width 8 adds one blank.
    const Case cases[] = {
        {0.25, 0, "0.25"},
        {1550, 0, "1550"},
        {3, 4, "   3"},
        {10000, 4, "10000"},
        {1234, 4, "1234"},
        {-0.5, 0, "-0.5"},
        {-0.5, 6, "  -0.5"},
        {0.1, 0, "0.1"},
        {0.1, -3, "0.1"},
        {0, 0, "0"},
        {0, 1, "0"},
        {1e-5, 0, "1E-05"},
        {1.5e20, 7, "1.5E+20"},
        {1.5e20, 8, " 1.5E+20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers.NumberToText(c.value, c.width), c.expected) << "value " << c.value << " width " << c.width;
    }
}

TEST_P(NumberTextBothSeparators, LocaleTextUsesTheSeparator)
{
    EXPECT_EQ(numbers.LocaleText(0.1), WithSeparator("0.1", GetParam()));
    EXPECT_EQ(numbers.LocaleText(-1234.5), WithSeparator("-1234.5", GetParam()));
    EXPECT_EQ(numbers.LocaleText(1550), "1550");
    EXPECT_EQ(numbers.LocaleText(1.5e-7), WithSeparator("1.5E-07", GetParam()));
    EXPECT_EQ(numbers.DecimalSeparator(), GetParam());
}

TEST_P(NumberTextBothSeparators, TextToNumberAcceptsEitherSeparator)
{
    struct Case {
        const char* text;
        double expected;
    };
    // A comma is read as a decimal separator and never as grouping, so "1,000" is 1. Blanks around
    // the number are allowed, and digits may be missing on one side of the separator.
    const Case cases[] = {
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"1,000", 1},
        {"1e3", 1000},
        {"1E3", 1000},
        {"1e+3", 1000},
        {"2.5e-3", 0.0025},
        {"  2.5  ", 2.5},
        {"   -7,25 ", -7.25},
        {"-0.5", -0.5},
        {"+3", 3},
        {",5", 0.5},
        {"5.", 5},
        {"0", 0},
        {"1550", 1550},
        {"000012", 12},
    };
    for (const Case& c : cases) {
        double value = -999;
        EXPECT_TRUE(numbers.TextToNumber(c.text, value)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST_P(NumberTextBothSeparators, TextToNumberRefusesNonNumbersAndLeavesTheOutput)
{
    // Refused are a second separator of either kind, blanks inside the number, an exponent that is
    // missing digits or not whole, hexadecimal, and a value too large for a double (1e999).
    const char* const texts[] = {
        "",
        " ",
        ".",
        ",",
        "-",
        "+",
        "1.000,5",
        "1,000.5",
        "1.2.3",
        "1,2,3",
        "abc",
        "1.5x",
        "x1.5",
        "1 000",
        "- 1",
        "1e",
        "1e+",
        "e3",
        ".e3",
        "--1",
        "1e3.5",
        "0x10",
        "1e999",
    };
    for (const char* text : texts) {
        // None of the texts could yield 42.125, so finding it afterwards proves the output was not
        // written.
        double value = 42.125;
        EXPECT_FALSE(numbers.TextToNumber(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 42.125) << '"' << text << '"';
    }
}

TEST_P(NumberTextBothSeparators, RoundTripKeepsFifteenSignificantDigits)
{
    // Chosen around the places where the form changes, 1e-4 and 1e15, and at the limits of double.
    // 9.999999999999999e14 and the neighbours of 1.0 have more than 15 digits and round to 1e15
    // and 1.
    std::vector<double> values = {
        0,
        1,
        -1,
        0.1,
        0.2,
        0.3,
        1.0 / 3,
        2.0 / 3,
        -2.0 / 3,
        1e-4,
        9.99999999999999e-5,
        1e-5,
        999999999999999,
        1e15,
        9.999999999999999e14,
        123456789012345678.0,
        1550,
        0.01,
        1e-300,
        1e300,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        std::nextafter(1.0, 2.0),
        std::nextafter(1.0, 0.0),
    };
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    // Exponents within -300..300 keep the products clear of overflow and of the subnormal range.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(i % 2 == 0 ? magnitude : -magnitude);
    }
    for (double value : values) {
        const std::string text = numbers.NumberToText(value);
        double back = -12345;
        ASSERT_TRUE(numbers.TextToNumber(text, back)) << text;
        // The text carries 15 digits, so what comes back is the rounded value and not always the
        // original: 1.0 / 3 returns as 0.333333333333333.
        EXPECT_EQ(back, RoundedTo15Digits(value)) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        // The text shown to the user reads back the same way.
        double shown = -12345;
        ASSERT_TRUE(numbers.TextToNumber(numbers.LocaleText(value), shown)) << numbers.LocaleText(value);
        EXPECT_EQ(shown, back) << numbers.LocaleText(value);
    }
}

// Needs no member, as the functions under test take the separator as an argument.
class GeneralNumberTextBothSeparators : public testing::TestWithParam<char> { };

INSTANTIATE_TEST_SUITE_P(GeneralNumberTextSeparators, GeneralNumberTextBothSeparators, testing::Values('.', ','), SeparatorName);

TEST_P(GeneralNumberTextBothSeparators, FormsOfTheText)
{
    struct Case {
        double value;
        const char* expected; // written with a full stop
    };
    // The value is rounded to 15 digits first and the form chosen afterwards: 999999999999999
    // stays plain, while 9.999999999999999e14 rounds up to 1E+15. Exponents have a sign and at
    // least two digits, and negative zero loses its sign.
    const Case cases[] = {
        // 15 significant digits.
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {-2.0 / 3, "-0.666666666666667"},
        {123456789.123456789, "123456789.123457"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        // Plain form from 1E-04 up to but not including 1E+15.
        {999999999999999, "999999999999999"},
        {123456789012345.6, "123456789012346"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {0.0001, "0.0001"},
        {0.000123, "0.000123"},
        {-0.0001, "-0.0001"},
        {0.00001, "1E-05"},
        {-0.00001, "-1E-05"},
        {1.5e20, "1.5E+20"},
        {1.23456789012345678e-7, "1.23456789012346E-07"},
        {1e100, "1E+100"},
        {-2.5e-300, "-2.5E-300"},
        // Rounding that carries into the next digit.
        {0.9999999999999999, "1"},
        {0.99999999999999999, "1"},
        {9.999999999999999e14, "1E+15"},
        {9.9999999999999999e-5, "0.0001"},
        {0.0999999999999999999, "0.1"},
        {199.9999999999999999, "200"},
        // Whole numbers, trailing zeros, no grouping.
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {100, "100"},
        {1234567, "1234567"},
        {2.50, "2.5"},
        {-12.5, "-12.5"},
        {1000.125, "1000.125"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralNumberText(c.value, GetParam()), WithSeparator(c.expected, GetParam())) << c.expected;
    }
}

TEST_P(GeneralNumberTextBothSeparators, ParseGoesWithTheText)
{
    double value = 0;
    EXPECT_TRUE(ParseNumberText(WithSeparator("2.5", GetParam()), GetParam(), value));
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(ParseNumberText(WithSeparator("1.5E+20", GetParam()), GetParam(), value));
    EXPECT_EQ(value, 1.5e20);
    value = 7;
    const char other = GetParam() == '.' ? ',' : '.';
    // Unlike TextToNumber, this parse refuses the other separator, and it leaves the 7 in place.
    EXPECT_FALSE(ParseNumberText(std::string("2") + other + "5", GetParam(), value));
    EXPECT_EQ(value, 7);
}

TEST(GeneralNumberTextSystem, DecimalSeparatorFollowsTheEnvironment)
{
    {
        ScopedEnvironment all("LC_ALL", "C");
        EXPECT_EQ(SystemDecimalSeparator(), '.');
    }
    // The check with the C locale above runs on every system; the rest needs the German locale and
    // is skipped without it.
    if (!LocaleInstalled("de_DE.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    {
        ScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(SystemDecimalSeparator(), ',');
    }
    {
        // The numeric category alone decides.
        ScopedEnvironment all("LC_ALL", nullptr);
        // LC_ALL would override the other two variables, so it is removed first. LC_NUMERIC in
        // turn goes before LANG, and setting LANG to "C" shows that the comma comes from the
        // numeric category.
        ScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
        ScopedEnvironment language("LANG", "C");
        EXPECT_EQ(SystemDecimalSeparator(), ',');
    }
}

TEST(GeneralNumberTextSystem, UnusableLocaleGivesFullStop)
{
    // A locale name that cannot be loaded must not fail the call; the separator falls back to a
    // full stop.
    ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(SystemDecimalSeparator(), '.');
}

TEST(GeneralNumberTextSystem, FileTextIgnoresTheGlobalLocale)
{
    // The tests after this one run in the locale they were started in.
    const std::string started = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // Restores the locale however the test is left. It holds only a reference, so the saved name
    // must be declared before it and thus outlive it.
    struct RestoreLocale {
        const std::string& Locale;
        ~RestoreLocale() { std::setlocale(LC_ALL, Locale.c_str()); }
    } restore{started};

    for (char separator : {'.', ','}) {
        const NumberText numbers(separator);
        EXPECT_EQ(numbers.NumberToText(1.5), "1.5");
        EXPECT_EQ(numbers.NumberToText(1.5e-20), "1.5E-20");
        EXPECT_EQ(numbers.LocaleText(1.5), WithSeparator("1.5", separator));
        double value = 0;
        EXPECT_TRUE(numbers.TextToNumber("1.5", value));
        EXPECT_EQ(value, 1.5);
        // Reset so that the second parse cannot pass on the result of the first.
        value = 0;
        EXPECT_TRUE(numbers.TextToNumber("1,5", value));
        EXPECT_EQ(value, 1.5);
    }
}

} // namespace
} // namespace varnok

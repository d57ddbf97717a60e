/*
 * Exercises Param without a control, bound to a text box and bound to a check box, then through a
 * ParamTable with either decimal separator. Attaching makes the parameter the control's event
 * receiver, so Type or SetState on a headless control reaches the parameter at once, and the test
 * reads back text, colour, state or notifications. Two kinds of read must be kept apart:
 * StoredValue() just looks at the stored number, while value() on an attached parameter first
 * takes over what the control holds, clamps it and rewrites the control. A check of StoredValue()
 * that is meant to see the state before a read therefore has to come before the call of value().
 */
#include "params/headless_controls.h"
#include "params/number_text.h"
#include "params/param.h"
#include "params/param_table.h"
#include "params/stream_message_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The aggregate is filled by position, so the order of the fields has to match the constants
// below.
struct Attributes {
    const char* name;
    const char* unit;
    double defaultValue;
    double min;
    double max;
    bool isInteger;
    const char* hint;
};

constexpr Attributes kSimulationStep{"Simulation step", "m", 1, 0, 1000, true, "Simulation step hint"};
constexpr Attributes kDistanceScale{
    "Distance scale", "m/px", 0.1, 0.01, 2, false, "Distance scale in meters per pixel. Smaller values means larger distance. Use this to change simulation range."};
constexpr Attributes kOldMethod{"Old method", "", 0, 0, 1, true, "Old method hint"};

// A parameter as the table creates it: value set to the default, no control.
std::unique_ptr<Param> MakeParam(const NumberText& numbers, const Attributes& a)
{
    auto param = std::make_unique<Param>(numbers);
    param->name = a.name;
    param->Unit = a.unit;
    param->Default = a.defaultValue;
    // The value goes in before Min and Max are set. That is harmless because a parameter without a
    // control stores what it is given and does not clamp.
    param->value(a.defaultValue);
    param->Min = a.min;
    param->Max = a.max;
    param->IsInteger = a.isInteger;
    param->Hint = a.hint;
    return param;
}

// Records calls and does nothing else. As it does not read the parameter back, a test can see that
// a notification by itself leaves the stored value alone.
class RecordingOwner final : public ParamOwner {
public:
    void Changed() override { ++ChangedCount; }
    void SetHelpText(const std::string& text) override { HelpTexts.push_back(text); }
    int ChangedCount = 0;
    std::vector<std::string> HelpTexts;
};

class ParamTextBox : public testing::Test {
protected:
    // Members are initialised in the order of their declaration, and the initialiser of param uses
    // numbers, so numbers must stay first. The box starts unattached, which lets a test set the
    // value or hint before attaching.
    NumberText numbers{'.'};
    std::unique_ptr<Param> param = MakeParam(numbers, kSimulationStep);
    HeadlessTextBox box;
};

class ParamCheckBox : public testing::Test {
protected:
    // The constructor body runs once all members exist, so it may use param and box although they
    // are declared further down. Tests of this fixture start with the box attached.
    ParamCheckBox() { param->AttachCheckbox(box); }
    NumberText numbers{'.'};
    std::unique_ptr<Param> param = MakeParam(numbers, kOldMethod);
    HeadlessCheckBox box;
};

TEST(ParamWithoutControl, StoresAndReturnsAnyValueUnclamped)
{
    const NumberText numbers('.');
    auto param = MakeParam(numbers, kSimulationStep);
    EXPECT_EQ(param->value(), 1);
    // 5000 and -3 lie outside the range 0 to 1000, and 0.5 is not whole although IsInteger is set.
    // All come back unchanged, so neither range nor IsInteger restricts a parameter without a
    // control.
    for (double v : {5000.0, -3.0, 0.5, 1e300, 1000.0}) {
        param->value(v);
        EXPECT_EQ(param->value(), v);
        EXPECT_EQ(param->value(), v) << "a second read changes nothing";
        EXPECT_EQ(param->StoredValue(), v);
    }
}

TEST(ParamWithoutControl, EnableRefreshAndEventsDoNothing)
{
    const NumberText numbers('.');
    auto param = MakeParam(numbers, kSimulationStep);
    // 5000 is above Max, so an event that read and clamped the value would show up as 1000 in the
    // check at the end.
    param->value(5000);
    param->Enable(false);
    param->Enable(true);
    param->Refresh();
    param->TextChanged("abc");
    param->FocusGained();
    param->FocusLost();
    param->CheckStateChanged();
    param->LabelClicked();
    EXPECT_EQ(param->value(), 5000);
    EXPECT_FALSE(param->HasTextbox());
    EXPECT_FALSE(param->HasCheckbox());
}

TEST_F(ParamTextBox, AttachShowsValueAndHint)
{
    // 2.5 is shown as it stands even though the parameter is marked as an integer.
    param->value(2.5);
    param->AttachTextbox(box);
    EXPECT_TRUE(param->HasTextbox());
    EXPECT_EQ(box.Events(), param.get());
    EXPECT_EQ(box.Text(), "2.5");
    EXPECT_EQ(box.ToolTip(), "Simulation step hint");
    EXPECT_EQ(box.Background(), kWhite);
}

TEST_F(ParamTextBox, AttachWithEmptyHintGivesNoToolTip)
{
    param->Hint.clear();
    // The earlier tip shows that an empty hint clears the tool tip and does not just leave it as
    // it was.
    box.SetToolTip("old tip");
    param->AttachTextbox(box);
    EXPECT_EQ(box.ToolTip(), "");
}

TEST_F(ParamTextBox, AttachOutOfRangeValueShowsRed)
{
    // Attaching shows the stored value without clamping it, so the box starts out red.
    param->value(5000);
    param->AttachTextbox(box);
    EXPECT_EQ(box.Text(), "5000");
    EXPECT_EQ(box.Background(), kRed);
}

TEST_F(ParamTextBox, RowTextBoxGetsNoToolTip)
{
    // The hint is set here too, so the empty tool tip comes from this way of attaching.
    param->AttachRowTextbox(box);
    EXPECT_EQ(box.Events(), param.get());
    EXPECT_EQ(box.Text(), "1");
    EXPECT_EQ(box.ToolTip(), "");
}

TEST_F(ParamTextBox, WriteOutOfRangeShowsRedThenReadClamps)
{
    param->AttachTextbox(box);
    param->value(5000);
    EXPECT_EQ(box.Text(), "5000");
    EXPECT_EQ(box.Background(), kRed);
    EXPECT_EQ(param->StoredValue(), 5000);

    // The read does the clamping: value() finds 5000 in the box, returns 1000, stores it and
    // rewrites the box, which turns white. The checks of the unclamped state have to stand above
    // this line.
    EXPECT_EQ(param->value(), 1000);
    EXPECT_EQ(param->StoredValue(), 1000);
    EXPECT_EQ(box.Text(), "1000");
    EXPECT_EQ(box.Background(), kWhite);
}

TEST_F(ParamTextBox, WriteStoresExactlyAsPassed)
{
    param->AttachTextbox(box);
    // In double arithmetic the sum is slightly more than 0.3. The stored number keeps that
    // difference while the box shows the rounded text, so text and value need not be equal to the
    // last bit.
    param->value(0.1 + 0.2);
    EXPECT_EQ(param->StoredValue(), 0.1 + 0.2);
    EXPECT_EQ(box.Text(), "0.3");
}

TEST_F(ParamTextBox, ReadTakesOverClampsAndTidiesTypedText)
{
    struct Case {
        const char* typed;
        double read;
        const char* shown;
    };
    // "  12.50 " loses its blanks and its last zero, "2,5" comes back with the full stop of this
    // fixture's NumberText, and -1, 2000 and 1e9 are clamped to 0 or 1000.
    const Case cases[] = {
        {"500", 500, "500"},
        {"  12.50 ", 12.5, "12.5"},
        {"2,5", 2.5, "2.5"},
        {"2.5", 2.5, "2.5"},
        {"1e2", 100, "100"},
        {"1000", 1000, "1000"},
        {"0", 0, "0"},
        {"-1", 0, "0"},
        {"2000", 1000, "1000"},
        {"1e9", 1000, "1000"},
    };
    param->AttachTextbox(box);
    for (const Case& c : cases) {
        // No case reads as 7, so a result left over from the round before cannot pass for a
        // takeover.
        param->value(7);
        box.Type(c.typed);
        EXPECT_EQ(param->StoredValue(), 7) << "typing alone stores nothing: " << c.typed;
        EXPECT_EQ(param->value(), c.read) << c.typed;
        EXPECT_EQ(param->StoredValue(), c.read) << c.typed;
        EXPECT_EQ(box.Text(), c.shown) << c.typed;
        EXPECT_EQ(box.Background(), kWhite) << c.typed;
    }
}

TEST_F(ParamTextBox, ReadOfNonNumberRestoresThePreviousValue)
{
    param->AttachTextbox(box);
    // "1,000.5" holds both separators and counts as no number, so grouping of thousands is not
    // accepted.
    for (const char* typed : {"abc", "", "1,000.5", "-"}) {
        param->value(5000);
        box.Type(typed);
        EXPECT_EQ(box.Background(), kYellow) << typed;
        // A number in the box is clamped by a read, but text that is no number brings back the
        // stored value as it is. 5000 therefore survives although Max is 1000, and the box goes
        // from yellow to red, not white.
        EXPECT_EQ(param->value(), 5000) << "not clamped: " << typed;
        EXPECT_EQ(box.Text(), "5000") << typed;
        EXPECT_EQ(box.Background(), kRed) << typed;

        // The same text with a stored value inside the range ends on white, so the colour after
        // the read follows the restored value.
        param->value(3);
        box.Type(typed);
        EXPECT_EQ(param->value(), 3) << typed;
        EXPECT_EQ(box.Text(), "3") << typed;
        EXPECT_EQ(box.Background(), kWhite) << typed;
    }
}

TEST_F(ParamTextBox, ClampUsesTheBoundsAtReadTime)
{
    auto distance = MakeParam(numbers, kDistanceScale);
    distance->AttachTextbox(box);
    // This reads as 0.005, below Min of 0.01: the box turns red while typing, but the stored 0.1
    // stays until value() clamps to 0.01.
    box.Type("0,005");
    EXPECT_EQ(box.Background(), kRed);
    EXPECT_EQ(distance->StoredValue(), 0.1);
    EXPECT_EQ(distance->value(), 0.01);
    EXPECT_EQ(box.Text(), "0.01");
    EXPECT_EQ(box.Background(), kWhite);
}

TEST_F(ParamTextBox, ColourFeedbackFollowsTheTypedText)
{
    struct Case {
        const char* typed;
        Rgb colour;
    };
    // Yellow means no number, red a number outside the range, white a usable one. Both bounds
    // belong to the range: "1000,0" is white and "1000.001" is red.
    const Case cases[] = {
        {"abc", kYellow},
        {"", kYellow},
        {"1.2.3", kYellow},
        {"5", kWhite},
        {"0", kWhite},
        {"1000", kWhite},
        {"1000,0", kWhite},
        {"1000.001", kRed},
        {"1e5", kRed},
        {"-0.001", kRed},
        {"-5", kRed},
    };
    param->AttachTextbox(box);
    for (const Case& c : cases) {
        box.Type(c.typed);
        EXPECT_EQ(box.Background(), c.colour) << '"' << c.typed << '"';
        EXPECT_EQ(param->StoredValue(), 1) << "feedback does not touch the value: " << c.typed;
    }
}

TEST_F(ParamTextBox, RefreshShowsTheStoredValueWithoutReading)
{
    param->AttachTextbox(box);
    param->value(42);
    box.Type("999");
    // Refresh goes from the stored value to the box, so text that was typed but not yet read is
    // lost: 999 gives way to 42.
    param->Refresh();
    EXPECT_EQ(box.Text(), "42");
    EXPECT_EQ(param->StoredValue(), 42);
}

TEST_F(ParamTextBox, EnableSwitchesTheTextBox)
{
    param->AttachTextbox(box);
    param->Enable(false);
    EXPECT_FALSE(box.Enabled());
    param->Enable(true);
    EXPECT_TRUE(box.Enabled());
}

TEST_F(ParamTextBox, OwnerHearsFocusLostAndGetsHelpOnFocus)
{
    RecordingOwner owner;
    auto distance = MakeParam(numbers, kDistanceScale);
    distance->AttachRowTextbox(box);
    distance->SetOwner(&owner);

    box.Type("0.5");
    EXPECT_EQ(owner.ChangedCount, 0) << "typing alone notifies nothing";
    // Losing the focus notifies the owner without taking over the text. The stored value is still
    // 0.1 although the box holds 0.5, and an owner that wants the new number has to call value().
    box.Events()->FocusLost();
    EXPECT_EQ(owner.ChangedCount, 1);
    EXPECT_EQ(distance->StoredValue(), 0.1) << "the owner reads the value, not the parameter";

    // Name, hint and the three numbers are parted by blank lines, and no line break follows the
    // last one. The unit does not appear.
    const std::string help = "Distance scale\r\n\r\n"
                             "Distance scale in meters per pixel. Smaller values means larger distance. Use this to change simulation range.\r\n\r\n"
                             "Default value: 0.1\r\n"
                             "Minimum value: 0.01\r\n"
                             "Maximum value: 2";
    box.Events()->FocusGained();
    distance->LabelClicked();
    // Focus and a click on the label give the same text, and neither counts as a change.
    EXPECT_EQ(owner.HelpTexts, (std::vector<std::string>{help, help}));
    EXPECT_EQ(owner.ChangedCount, 1);
}

TEST_F(ParamTextBox, WithoutOwnerFocusEventsDoNothing)
{
    param->AttachTextbox(box);
    box.Events()->FocusGained();
    box.Events()->FocusLost();
    param->LabelClicked();
    EXPECT_EQ(param->Owner(), nullptr);
    EXPECT_EQ(param->StoredValue(), 1);
    EXPECT_EQ(box.Text(), "1");
}

TEST_F(ParamCheckBox, StateReadsAsTheValue)
{
    struct Case {
        int state;
        double read;
        int shown;
    };
    const Case cases[] = {
        {1, 1, 1}, {0, 0, 0}, {2, 1, 1}, // indeterminate, clamped to the range 0 to 1
    };
    EXPECT_TRUE(param->HasCheckbox());
    EXPECT_EQ(box.Events(), param.get());
    for (const Case& c : cases) {
        // State 2 is above Max, so the read yields 1 and writes 1 back, which takes the box out of
        // its indeterminate state.
        box.SetState(c.state);
        EXPECT_EQ(param->value(), c.read) << c.state;
        EXPECT_EQ(param->StoredValue(), c.read) << c.state;
        EXPECT_EQ(box.State(), c.shown) << c.state;
    }
}

TEST_F(ParamCheckBox, WrittenValueShowsRoundedAndIsStoredAsPassed)
{
    struct Case {
        double written;
        int shown;
    };
    // The box shows the rounded value held within 0 and 1: 0.5 gives 0, 0.51 gives 1, and 7 gives
    // 1. The value 1e12 does not fit a 32-bit int, so it has to be limited before any conversion
    // to one.
    const Case cases[] = {
        {1, 1},
        {0, 0},
        {0.5, 0},
        {0.51, 1},
        {1.5, 1},
        {2.5, 1},
        {7, 1},
        {-3, 0},
        {-0.4, 0},
        {1e12, 1},
    };
    for (const Case& c : cases) {
        param->value(c.written);
        EXPECT_EQ(param->StoredValue(), c.written) << c.written;
        EXPECT_EQ(box.State(), c.shown) << c.written;
        param->Refresh();
        EXPECT_EQ(param->StoredValue(), c.written) << "Refresh keeps " << c.written;
        EXPECT_EQ(box.State(), c.shown) << c.written;
        // A read takes the box's state, so the value becomes the state shown.
        EXPECT_EQ(param->value(), static_cast<double>(c.shown)) << c.written;
    }
}

TEST_F(ParamCheckBox, AttachShowsTheStoredValue)
{
    HeadlessCheckBox other;
    // The box is checked beforehand, so the 0 below shows that attaching overwrites the box's
    // state and does not take it over.
    other.SetState(1);
    auto checked = MakeParam(numbers, kOldMethod);
    checked->AttachCheckbox(other);
    EXPECT_EQ(other.State(), 0);
    checked->value(1);
    HeadlessCheckBox third;
    checked->AttachCheckbox(third);
    EXPECT_EQ(third.State(), 1);
}

TEST_F(ParamCheckBox, EnableSwitchesTheCheckBox)
{
    param->Enable(false);
    EXPECT_FALSE(box.Enabled());
    param->Enable(true);
    EXPECT_TRUE(box.Enabled());
}

// A write by the program notifies the owner just as a click does, but only when the state shown
// changes.
TEST_F(ParamCheckBox, OwnerHearsEveryStateChange)
{
    RecordingOwner owner;
    param->SetOwner(&owner);
    box.SetState(1); // a click by the user
    EXPECT_EQ(owner.ChangedCount, 1);
    param->value(0); // a new state set by the program
    EXPECT_EQ(owner.ChangedCount, 2);
    param->value(0.4); // still unchecked: no change of state
    EXPECT_EQ(owner.ChangedCount, 2);
    param->LabelClicked();
    ASSERT_EQ(owner.HelpTexts.size(), 1u);
    EXPECT_EQ(owner.HelpTexts[0], "Old method\r\n\r\nOld method hint\r\n\r\nDefault value: 0\r\nMinimum value: 0\r\nMaximum value: 1");
}

TEST(ParamCheckBoxForm, OnlyWholeNumbersFromZeroToOne)
{
    const NumberText numbers('.');
    struct Case {
        bool isInteger;
        double min;
        double max;
        bool checkBox;
    };
    // A check box needs whole numbers with Min 0 and Max 1. Negative zero compares equal to 0 and
    // therefore qualifies as well.
    const Case cases[] = {
        {true, 0, 1, true},
        {false, 0, 1, false},
        {true, 0, 2, false},
        {true, 1, 1, false},
        {true, -0.0, 1, true},
    };
    for (const Case& c : cases) {
        Param param(numbers);
        param.IsInteger = c.isInteger;
        param.Min = c.min;
        param.Max = c.max;
        EXPECT_EQ(param.IsCheckBoxForm(), c.checkBox) << c.isInteger << ' ' << c.min << ' ' << c.max;
    }
}

// Test names for the two decimal separators.
std::string SeparatorName(const testing::TestParamInfo<char>& separator)
{
    // gtest does not accept punctuation in generated test names, so the separators are spelled
    // out.
    return separator.param == '.' ? "FullStop" : "Comma";
}

// The text in a control is the locale's text; typed text may use either
// separator in every locale.
class ParamLocaleText : public testing::TestWithParam<char> { };

INSTANTIATE_TEST_SUITE_P(ParamSeparators, ParamLocaleText, testing::Values('.', ','), SeparatorName);

TEST_P(ParamLocaleText, TableTextBoxesUseTheSeparator)
{
    const char separator = GetParam();
    // Turns an expected text written with full stops into the form for the separator under test.
    // With '.' it changes nothing.
    auto local = [separator](std::string text) {
        for (char& c : text) {
            if (c == '.') {
                c = separator;
            }
        }
        return text;
    };
    RecordingMessageSink messages;
    ParamTable table(messages);
    table.CreateParams(separator);
    HeadlessTextBox distance;
    HeadlessTextBox exponent;
    table.AttachParamTextbox("Distance scale", distance);
    table.AttachParamTextbox("Exponent", exponent);
    EXPECT_EQ(distance.Text(), local("0.1"));
    EXPECT_EQ(exponent.Text(), local("0.3"));

    for (const char* typed : {"2,5", "2.5"}) {
        exponent.Type(typed);
        EXPECT_EQ(exponent.Background(), kWhite) << typed;
        // This read also rewrites the box, so the text checked next uses the table's separator
        // whichever one was typed.
        EXPECT_EQ(table.GetParamValue("Exponent"), 2.5) << typed;
        EXPECT_EQ(exponent.Text(), local("2.5")) << typed;
    }
    table.SetParamValue("Distance scale", 0.01);
    EXPECT_EQ(distance.Text(), local("0.01"));

    RecordingOwner owner;
    table.Find("Distance scale")->SetOwner(&owner);
    distance.Events()->FocusGained();
    // Stops the test here if no help text arrived, since the next line indexes the list.
    ASSERT_EQ(owner.HelpTexts.size(), 1u);
    // The numbers in the help text use the separator too. The maximum, 2, has no decimals and
    // reads the same in both cases.
    EXPECT_NE(owner.HelpTexts[0].find("\r\nDefault value: " + local("0.1") + "\r\nMinimum value: " + local("0.01") + "\r\nMaximum value: 2"), std::string::npos)
        << owner.HelpTexts[0];
    // Creating, attaching, reading and writing with known names must not report a message.
    EXPECT_TRUE(messages.Messages.empty());
}

} // namespace
} // namespace varnok

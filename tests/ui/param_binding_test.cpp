/*
 * Ties a parameter to a fake text box or check box and checks what passes between them. A value
 * set on the parameter shows in the control at once and is stored exactly as passed, while typed
 * text stays in the box until TakeOver reads it, clamps it and stores the result. The background
 * follows the text: white within the range, red outside, yellow for a non-number. Later tests bind
 * controls to a ParamTable and carry values through defaults, saving and loading. A binding
 * registers with both sides and lets go when destroyed, so both must outlive it.
 */
#include "ui/param_binding.h"

#include "files/settings_file.h"
#include "params/number_text.h"
#include "params/param_table.h"
#include "support/fake_controls.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

// A parameter of the table with a short hint of its own.
Param MakeParam(ParamId id, const char* hint)
{
    Param param(DefinitionOf(id));
    param.Hint = hint;
    return param;
}

// Stands in for the owner of a binding: counts the change notices and keeps the help texts in the
// order they came, so a missing notice can be told from a repeated one.
class RecordingOwner final : public ParamOwner {
public:
    void Changed() override { ++ChangedCount; }
    void SetHelpText(const std::string& text) override { HelpTexts.push_back(text); }
    int ChangedCount = 0;
    std::vector<std::string> HelpTexts;
};

// Binding is left to each test, because some of them must change the value, the hint or the old
// tool tip before the control is attached. The parameter starts at its default 1 and has the range
// 0 to 1000, which the expected texts and colours below rest on.
class ParamTextBox : public testing::Test {
protected:
    void Bind(ParamBinding::ToolTip toolTip) { binding = std::make_unique<ParamBinding>(param, numbers, box, toolTip); }

    NumberText numbers{'.'};
    Param param = MakeParam(ParamId::SimulationStep, "Simulation step hint");
    FakeTextBox box;
    // Declared last and therefore destroyed first, while the parameter and the box it has to let
    // go of still exist.
    std::unique_ptr<ParamBinding> binding;
};

class ParamCheckBox : public testing::Test {
protected:
    NumberText numbers{'.'};
    Param param = MakeParam(ParamId::OldMethod, "Old method hint");
    FakeCheckBox box;
    std::unique_ptr<ParamBinding> binding = std::make_unique<ParamBinding>(param, numbers, box);
};

TEST_F(ParamTextBox, BindShowsValueAndHint)
{
    // Set before binding: the constructor has to fetch the value by itself, since no notice of
    // this change can reach it.
    param.SetValue(2.5);
    Bind(ParamBinding::ToolTip::Hint);
    EXPECT_EQ(param.Observer(), binding.get());
    EXPECT_EQ(box.Events(), binding.get());
    EXPECT_EQ(box.Text(), "2.5");
    EXPECT_EQ(box.ToolTip(), "Simulation step hint");
    EXPECT_EQ(box.Background(), kWhite);
}

TEST_F(ParamTextBox, BindWithEmptyHintGivesNoToolTip)
{
    param.Hint.clear();
    box.SetToolTip("old tip");
    Bind(ParamBinding::ToolTip::Hint);
    EXPECT_EQ(box.ToolTip(), "");
}

TEST_F(ParamTextBox, BindOutOfRangeValueShowsRed)
{
    // 5000 lies above the maximum of 1000. Binding shows it unchanged in red; clamping is left to
    // TakeOver.
    param.SetValue(5000);
    Bind(ParamBinding::ToolTip::Hint);
    EXPECT_EQ(box.Text(), "5000");
    EXPECT_EQ(box.Background(), kRed);
}

TEST_F(ParamTextBox, RowTextBoxGetsNoToolTip)
{
    Bind(ParamBinding::ToolTip::None);
    EXPECT_EQ(box.Events(), binding.get());
    EXPECT_EQ(box.Text(), "1");
    EXPECT_EQ(box.ToolTip(), "");
}

TEST_F(ParamTextBox, UnbindingLeavesNeitherSideReachingTheOther)
{
    Bind(ParamBinding::ToolTip::Hint);
    // Destroying the binding clears the pointers on both sides. The SetValue(42) below then finds
    // no observer, and the box keeps its last text, 1.
    binding.reset();
    EXPECT_EQ(param.Observer(), nullptr);
    EXPECT_EQ(box.Events(), nullptr);
    param.SetValue(42);
    EXPECT_EQ(box.Text(), "1");
}

TEST_F(ParamTextBox, WriteOutOfRangeShowsRedThenReadClamps)
{
    Bind(ParamBinding::ToolTip::Hint);
    // A written value passes through unclamped, into the parameter as well as the box. The clamp
    // comes with TakeOver, which returns 1000, stores it and rewrites the box, so the red goes
    // too.
    param.SetValue(5000);
    EXPECT_EQ(box.Text(), "5000");
    EXPECT_EQ(box.Background(), kRed);
    EXPECT_EQ(param.Value(), 5000);

    EXPECT_EQ(binding->TakeOver(), 1000);
    EXPECT_EQ(param.Value(), 1000);
    EXPECT_EQ(box.Text(), "1000");
    EXPECT_EQ(box.Background(), kWhite);
}

TEST_F(ParamTextBox, WriteStoresExactlyAsPassed)
{
    Bind(ParamBinding::ToolTip::Hint);
    // The sum is a double slightly above 0.3 and must be stored without rounding, so the
    // comparison is exact. Just the text is shortened for display.
    param.SetValue(0.1 + 0.2);
    EXPECT_EQ(param.Value(), 0.1 + 0.2);
    EXPECT_EQ(box.Text(), "0.3");
}

TEST_F(ParamTextBox, ReadTakesOverClampsAndTidiesTypedText)
{
    struct Case {
        const char* typed;
        double read;
        const char* shown;
    };
    // Covers blanks and trailing zeros, either decimal separator, exponents, both bounds and
    // values beyond them: "  12.50 " is read and shown as 12.5, while -1 becomes 0 and 1e9 becomes
    // 1000.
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
    Bind(ParamBinding::ToolTip::Hint);
    for (const Case& c : cases) {
        // 7 is not among the expected results, so neither a value stored while typing nor a read
        // that does nothing can pass unnoticed.
        param.SetValue(7);
        box.Type(c.typed);
        EXPECT_EQ(param.Value(), 7) << "typing alone stores nothing: " << c.typed;
        EXPECT_EQ(binding->TakeOver(), c.read) << c.typed;
        EXPECT_EQ(param.Value(), c.read) << c.typed;
        EXPECT_EQ(box.Text(), c.shown) << c.typed;
        EXPECT_EQ(box.Background(), kWhite) << c.typed;
    }
}

TEST_F(ParamTextBox, ReadOfNonNumberRestoresThePreviousValue)
{
    Bind(ParamBinding::ToolTip::Hint);
    for (const char* typed : {"abc", "", "1,000.5", "-"}) {
        // Two previous values are tried for each text. 5000 is out of range and comes back as it
        // is, in red, since the clamp applies to text that was read and not to a restored value; 3
        // comes back in white.
        param.SetValue(5000);
        box.Type(typed);
        EXPECT_EQ(box.Background(), kYellow) << typed;
        EXPECT_EQ(binding->TakeOver(), 5000) << "not clamped: " << typed;
        EXPECT_EQ(box.Text(), "5000") << typed;
        EXPECT_EQ(box.Background(), kRed) << typed;

        param.SetValue(3);
        box.Type(typed);
        EXPECT_EQ(binding->TakeOver(), 3) << typed;
        EXPECT_EQ(box.Text(), "3") << typed;
        EXPECT_EQ(box.Background(), kWhite) << typed;
    }
}

TEST_F(ParamTextBox, ClampUsesTheBoundsAtReadTime)
{
    Param distance(DefinitionOf(ParamId::DistanceScale));
    ParamBinding bound(distance, numbers, box, ParamBinding::ToolTip::Hint);
    box.Type("0,005");
    EXPECT_EQ(box.Background(), kRed);
    EXPECT_EQ(distance.Value(), 0.1);
    EXPECT_EQ(bound.TakeOver(), 0.01);
    EXPECT_EQ(box.Text(), "0.01");
    EXPECT_EQ(box.Background(), kWhite);
}

TEST_F(ParamTextBox, ColourFeedbackFollowsTheTypedText)
{
    struct Case {
        const char* typed;
        Rgb colour;
    };
    // The bounds belong to the range, so 0 and 1000 stay white while 1000.001 and -0.001 turn red.
    // 1.2.3 is no number and is told apart from a number out of range.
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
    Bind(ParamBinding::ToolTip::Hint);
    for (const Case& c : cases) {
        box.Type(c.typed);
        EXPECT_EQ(box.Background(), c.colour) << '"' << c.typed << '"';
        EXPECT_EQ(param.Value(), 1) << "feedback does not touch the value: " << c.typed;
    }
}

TEST_F(ParamTextBox, RefreshShowsTheStoredValueWithoutReading)
{
    Bind(ParamBinding::ToolTip::Hint);
    param.SetValue(42);
    box.Type("999");
    // Refresh goes from parameter to box, so the typed 999 is dropped and 42 returns; TakeOver
    // would have stored 999.
    binding->Refresh();
    EXPECT_EQ(box.Text(), "42");
    EXPECT_EQ(param.Value(), 42);
}

TEST_F(ParamTextBox, EnableSwitchesTheTextBox)
{
    Bind(ParamBinding::ToolTip::Hint);
    binding->Enable(false);
    EXPECT_FALSE(box.Enabled());
    binding->Enable(true);
    EXPECT_TRUE(box.Enabled());
}

TEST_F(ParamTextBox, OwnerHearsFocusLostAndGetsHelpOnFocus)
{
    RecordingOwner owner;
    Param distance(DefinitionOf(ParamId::DistanceScale));
    ParamBinding bound(distance, numbers, box, ParamBinding::ToolTip::None);
    bound.SetOwner(&owner);

    // Typing raises no notice; losing the focus raises one and still stores nothing. Storing takes
    // a TakeOver call, so the parameter is at 0.1 after 0.5 was typed.
    box.Type("0.5");
    EXPECT_EQ(owner.ChangedCount, 0) << "typing alone notifies nothing";
    box.Events()->FocusLost();
    EXPECT_EQ(owner.ChangedCount, 1);
    EXPECT_EQ(distance.Value(), 0.1) << "the owner reads the value, not the parameter";

    // Gaining the focus and clicking the label must send this same text, hence the two equal
    // entries below, and neither counts as a change.
    const std::string help = "Distance scale\r\n\r\n"
                             "Distance scale in pixels per metre. Smaller values means larger distance. Use this to change simulation range.\r\n\r\n"
                             "Default value: 0.1\r\n"
                             "Minimum value: 0.01\r\n"
                             "Maximum value: 2";
    box.Events()->FocusGained();
    bound.LabelClicked();
    EXPECT_EQ(owner.HelpTexts, (std::vector<std::string>{help, help}));
    EXPECT_EQ(owner.ChangedCount, 1);
}

TEST_F(ParamTextBox, WithoutOwnerFocusEventsDoNothing)
{
    Bind(ParamBinding::ToolTip::Hint);
    box.Events()->FocusGained();
    box.Events()->FocusLost();
    binding->LabelClicked();
    EXPECT_EQ(param.Value(), 1);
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
    EXPECT_EQ(box.Events(), binding.get());
    for (const Case& c : cases) {
        box.SetState(c.state);
        EXPECT_EQ(binding->TakeOver(), c.read) << c.state;
        EXPECT_EQ(param.Value(), c.read) << c.state;
        EXPECT_EQ(box.State(), c.shown) << c.state;
    }
}

TEST_F(ParamCheckBox, WrittenValueShowsRoundedAndIsStoredAsPassed)
{
    struct Case {
        double written;
        int shown;
    };
    // The state is the value rounded and then limited to 0 or 1; a half goes to the even number.
    // So 0.5 gives 0, 0.51 gives 1, 2.5 gives 2 and then 1, and -3 gives 0.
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
        param.SetValue(c.written);
        EXPECT_EQ(param.Value(), c.written) << c.written;
        EXPECT_EQ(box.State(), c.shown) << c.written;
        binding->Refresh();
        EXPECT_EQ(param.Value(), c.written) << "Refresh keeps " << c.written;
        EXPECT_EQ(box.State(), c.shown) << c.written;
        // A read takes the box's state, so the value becomes the state shown.
        EXPECT_EQ(binding->TakeOver(), static_cast<double>(c.shown)) << c.written;
    }
}

TEST_F(ParamCheckBox, AttachShowsTheStoredValue)
{
    FakeCheckBox other;
    other.SetState(1);
    Param checked(DefinitionOf(ParamId::OldMethod));
    {
        // The block ends this binding before the next one is attached, as a parameter has one
        // observer at a time.
        ParamBinding bound(checked, numbers, other);
        EXPECT_EQ(other.State(), 0);
    }
    checked.SetValue(1);
    FakeCheckBox third;
    ParamBinding bound(checked, numbers, third);
    EXPECT_EQ(third.State(), 1);
}

TEST_F(ParamCheckBox, EnableSwitchesTheCheckBox)
{
    binding->Enable(false);
    EXPECT_FALSE(box.Enabled());
    binding->Enable(true);
    EXPECT_TRUE(box.Enabled());
}

TEST_F(ParamCheckBox, OwnerHearsEveryStateChange)
{
    RecordingOwner owner;
    binding->SetOwner(&owner);
    box.SetState(1); // a click by the user
    EXPECT_EQ(owner.ChangedCount, 1);
    param.SetValue(0); // a new state set by the program
    EXPECT_EQ(owner.ChangedCount, 2);
    param.SetValue(0.4); // still unchecked: no change of state
    EXPECT_EQ(owner.ChangedCount, 2);
    binding->LabelClicked();
    ASSERT_EQ(owner.HelpTexts.size(), 1u);
    EXPECT_EQ(owner.HelpTexts[0], "Old method\r\n\r\nOld method hint\r\n\r\nDefault value: 0\r\nMinimum value: 0\r\nMaximum value: 1");
}

// Test names for the two decimal separators.
std::string SeparatorName(const testing::TestParamInfo<char>& separator)
{
    return separator.param == '.' ? "FullStop" : "Comma";
}

// The text in a control is the locale's text; typed text may use either
// separator in every locale.
class ParamLocaleText : public testing::TestWithParam<char> { };

INSTANTIATE_TEST_SUITE_P(ParamSeparators, ParamLocaleText, testing::Values('.', ','), SeparatorName);

TEST_P(ParamLocaleText, TableTextBoxesUseTheSeparator)
{
    const char separator = GetParam();
    // Turns an expected text into the locale's form: with a comma "0.1" becomes "0,1", with a full
    // stop it stays the same.
    auto local = [separator](std::string text) {
        for (char& c : text) {
            if (c == '.') {
                c = separator;
            }
        }
        return text;
    };
    ParamTable table;
    table.CreateParams(separator);
    FakeTextBox distance;
    FakeTextBox exponent;
    ParamBinding distanceBinding(table[ParamId::DistanceScale], table.Numbers(), distance, ParamBinding::ToolTip::Hint);
    ParamBinding exponentBinding(table[ParamId::Exponent], table.Numbers(), exponent, ParamBinding::ToolTip::Hint);
    EXPECT_EQ(distance.Text(), local("0.1"));
    EXPECT_EQ(exponent.Text(), local("0.3"));

    for (const char* typed : {"2,5", "2.5"}) {
        exponent.Type(typed);
        EXPECT_EQ(exponent.Background(), kWhite) << typed;
        EXPECT_EQ(exponentBinding.TakeOver(), 2.5) << typed;
        EXPECT_EQ(exponent.Text(), local("2.5")) << typed;
    }
    table[ParamId::DistanceScale].SetValue(0.01);
    EXPECT_EQ(distance.Text(), local("0.01"));

    RecordingOwner owner;
    distanceBinding.SetOwner(&owner);
    distance.Events()->FocusGained();
    ASSERT_EQ(owner.HelpTexts.size(), 1u);
    // The help text follows the locale as well. The search begins with a line end, so the limits
    // are known to start a line of their own; the maximum 2 has no decimals to convert.
    EXPECT_NE(owner.HelpTexts[0].find("\r\nDefault value: " + local("0.1") + "\r\nMinimum value: " + local("0.01") + "\r\nMaximum value: 2"), std::string::npos)
        << owner.HelpTexts[0];
}

TEST(ParamBindings, SetDefaultsShowsInEveryBoundControl)
{
    ParamTable table;
    table.CreateParams('.');
    FakeTextBox source;
    FakeTextBox exponent;
    FakeTextBox distance;
    FakeCheckBox bounce;
    ParamBinding sourceBinding(table[ParamId::SourceDepth], table.Numbers(), source, ParamBinding::ToolTip::Hint);
    ParamBinding exponentBinding(table[ParamId::Exponent], table.Numbers(), exponent, ParamBinding::ToolTip::Hint);
    ParamBinding distanceBinding(table[ParamId::DistanceScale], table.Numbers(), distance, ParamBinding::ToolTip::None);
    ParamBinding bounceBinding(table[ParamId::SurfaceBounce], table.Numbers(), bounce);
    for (Param& param : table.All()) {
        param.SetValue(12345.5);
    }
    // 12345.5 would show as checked, which is also the default state of this box. Starting from 0
    // makes the change to 1 visible.
    table[ParamId::SurfaceBounce].SetValue(0);
    exponent.Type("9"); // typed but not yet read
    ASSERT_EQ(bounce.State(), 0);

    table.SetDefaults();
    EXPECT_EQ(source.Text(), "120");
    EXPECT_EQ(exponent.Text(), "0.3");
    EXPECT_EQ(distance.Text(), "0.1");
    EXPECT_EQ(bounce.State(), 1);
    for (const FakeTextBox* box : {&source, &exponent, &distance}) {
        EXPECT_EQ(box->Background(), kWhite);
    }
}

TEST(ParamBindings, ReadingBackAgreesWithTheTableTidying)
{
    // What a bound control hands back is what a run without windows gets.
    const NumberText numbers('.');
    const double written[] = {5000, -40, 0.1 + 0.2, 1234.5678901234567, 0.5, 0.51, 7, -3, 1, 0};
    for (const ParamId id : {ParamId::SimulationStep, ParamId::SourceDepth, ParamId::Exponent, ParamId::SurfaceBounce}) {
        for (const double value : written) {
            Param param(DefinitionOf(id));
            param.SetValue(value);
            // Computed while the parameter still holds the value as written, since TakeOver below
            // replaces it. For the simulation step 5000 gives 1000 both ways; for an on/off
            // parameter 0.5 gives 0.
            const double tidy = ValueAsReadBack(param, numbers);
            if (param.IsOnOff()) {
                FakeCheckBox box;
                ParamBinding binding(param, numbers, box);
                EXPECT_EQ(binding.TakeOver(), tidy) << param.Name << ' ' << value;
            } else {
                FakeTextBox box;
                ParamBinding binding(param, numbers, box, ParamBinding::ToolTip::None);
                EXPECT_EQ(binding.TakeOver(), tidy) << param.Name << ' ' << value;
            }
        }
    }
}

TEST(ParamBindings, SavingAfterTakingOverWritesTheTidyValues)
{
    // The window takes over its controls before it saves the settings.
    ParamTable table;
    table.CreateParams('.');
    SoundSpeedProfile profile;
    profile.SetSinglePoint(0, 1550);
    FakeTextBox simulationStep;
    FakeCheckBox surfaceBounce;
    ParamBinding stepBinding(table[ParamId::SimulationStep], table.Numbers(), simulationStep, ParamBinding::ToolTip::None);
    ParamBinding bounceBinding(table[ParamId::SurfaceBounce], table.Numbers(), surfaceBounce);
    simulationStep.Type("5000");
    surfaceBounce.SetState(0);
    // Without this call the table would still hold the default step 1, as typing stores nothing.
    stepBinding.TakeOver();
    bounceBinding.TakeOver();

    std::ostringstream out;
    SettingsToText(out, table, {}, profile);
    const std::string text = out.str();
    // The line ends on both sides make the search match a whole line, so that 1000 cannot be found
    // inside a longer number.
    EXPECT_NE(text.find("\r\nSimulation step:1000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nSurface bounce:0\r\n"), std::string::npos) << text;
    EXPECT_EQ(simulationStep.Text(), "1000");
}

TEST(ParamBindings, LoadingShowsValuesInBoundControls)
{
    ParamTable table;
    table.CreateParams('.');
    SoundSpeedProfile profile;
    RecordingMessageSink messages;
    FakeTextBox brightness;
    ParamBinding binding(table[ParamId::Brightness], table.Numbers(), brightness, ParamBinding::ToolTip::Hint);
    // The name is in lower case and the number has a comma, although the table uses a full stop;
    // both have to be accepted without a message.
    std::istringstream in("brightness:1234,5\r\n");
    std::vector<BathymetryPoint> floor;
    SettingsFromText(in, table, floor, profile, messages, "test.vnk");
    EXPECT_EQ(brightness.Text(), table.Numbers().LocaleText(1234.5));
    EXPECT_EQ(table[ParamId::Brightness].Value(), 1234.5);
    EXPECT_TRUE(messages.Messages.empty());
}

} // namespace
} // namespace varnok

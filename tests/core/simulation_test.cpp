#include "engine/simulation.h"

#include "engine/model.h"
#include "engine/profile_reach.h"
#include "engine/run_preparation.h"
#include "engine/run_settings_check.h"
#include "engine/run_work_estimate.h"
#include "field/gray_scale.h"
#include "platform/pixel_buffer.h"
#include "support/fake_run_host.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The field of a main window of this client size: the picture is 96 pixels
// narrower (the button column and the border) and 4 lower.
FieldSize WindowFieldSize(int clientWidth, int clientHeight)
{
    return FieldSize{clientWidth, clientHeight, std::max(clientWidth - 96, 0), std::max(clientHeight - 4, 0)};
}

class SimulationTest : public ::testing::Test {
protected:
    SimulationTest() { model.StartUp('.'); }

    void Set(ParamId id, double value) { model.Params[id].SetValue(value); }

    // The start-up state with the settings given and, unless none are given,
    // a profile of the points given.
    void StartScene(const std::vector<std::pair<ParamId, double>>& settings, const std::vector<std::pair<double, double>>& points)
    {
        model.StartUp('.');
        for (const auto& [id, value] : settings) {
            Set(id, value);
        }
        if (!points.empty()) {
            model.Profile.Count = 0;
            for (const auto& [depth, speed] : points) {
                model.Profile.Append(depth, speed);
            }
        }
    }

    int CountPrefix(const FakeRunHost& host, const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& caption : host.Captions) {
            count += caption.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    static double FieldSum(const Field::Grid& grid)
    {
        double sum = 0;
        for (double cell : grid) {
            sum += std::fabs(cell);
        }
        return sum;
    }

    RecordingMessageSink messages;
    Model model{messages};
};

// A fan runs from -Angle range to +Angle range by Delta angle; after every
// beam its caption gives the share of the fan traced.
TEST_F(SimulationTest, FanTracesItsBeamsWithPercentagesFromZeroToHundred)
{
    struct Case {
        const char* what;
        std::vector<std::pair<ParamId, double>> settings;
        FieldSize size;
        std::size_t beams;
        std::vector<std::pair<std::size_t, std::string>> captions; // beam number from 0, caption
    };
    const Case cases[] = {
        {"10 degrees by half a degree", {{ParamId::AngleRange, 10}, {ParamId::DeltaAngle, 0.5}}, WindowFieldSize(300, 200), 41,
            {{0, "Rendering phase 1 of 1 0%"}, {20, "Rendering phase 1 of 1 50%"}, {40, "Rendering phase 1 of 1 100%"}}},
        {"the default fan", {{ParamId::DistanceScale, 2}}, WindowFieldSize(120, 200), 1601,
            {{0, "Rendering phase 1 of 1 0%"}, {800, "Rendering phase 1 of 1 50%"}, {1600, "Rendering phase 1 of 1 100%"}}},
        {"angle range 0: one beam", {{ParamId::AngleRange, 0}}, WindowFieldSize(200, 200), 1, {{0, "Rendering phase 1 of 1 100%"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartScene(c.settings, {});
        FakeRunHost host(model.Run.BreakRequested);
        Simulation simulation(model, host);
        ASSERT_TRUE(PrepareRun(model));
        simulation.Simulate(c.size);
        ASSERT_EQ(host.Captions.size(), c.beams);
        for (const auto& [beam, caption] : c.captions) {
            EXPECT_EQ(host.Captions[beam], caption) << "beam " << beam;
        }
        EXPECT_GT(FieldSum(model.Field.PhaseGrid), 0);
        EXPECT_FALSE(model.Run.Running);
        EXPECT_FALSE(model.Run.BreakRequested);
        EXPECT_GE(host.Redraws, 1);
    }
}

TEST_F(SimulationTest, FanCoversTheWedgeBetweenTheOuterEdgeAngles)
{
    // A deep source in a constant profile: rays are straight, so the lit
    // cells lie between the first beam's upper and the last beam's lower edge.
    Set(ParamId::AngleRange, 10);
    Set(ParamId::DeltaAngle, 0.5);
    Set(ParamId::SourceDepth, 200);
    Set(ParamId::DistanceScale, 1);
    Set(ParamId::DepthScale, 1);
    const FieldSize fieldSize = WindowFieldSize(496, 404);
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    ASSERT_TRUE(PrepareRun(model));
    simulation.Simulate(fieldSize);
    const double edge = 10.25 * 3.1415926 / 180;
    const int x = 300;
    const double upper = 200 - std::tan(edge) * (x + 0.5);
    const double lower = 200 + std::tan(edge) * (x + 0.5);
    EXPECT_NE(model.Field.Phase(x, static_cast<int>(std::ceil(upper)) + 1), 0);
    EXPECT_NE(model.Field.Phase(x, static_cast<int>(std::floor(lower)) - 1), 0);
    EXPECT_EQ(model.Field.Phase(x, static_cast<int>(std::floor(upper)) - 2), 0);
    EXPECT_EQ(model.Field.Phase(x, static_cast<int>(std::ceil(lower)) + 2), 0);
}

// Several phases add up in the sum grid, the phase grid emptied after each;
// one phase stays in the phase grid and the sum grid is not used.
TEST_F(SimulationTest, PhasesAccumulateIntoTheSumGridOnlyWhenThereAreSeveral)
{
    struct Case {
        const char* what;
        int phases;
        double frequency;
        bool phaseGridLit;
        bool sumGridLit;
    };
    const Case cases[] = {
        {"one phase", 1, 0, true, false},
        {"two phases", 2, 50, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartScene({{ParamId::AngleRange, 5}, {ParamId::DeltaAngle, 1}, {ParamId::PhaseCount, c.phases}, {ParamId::Frequency, c.frequency}}, {});
        const FieldSize fieldSize = WindowFieldSize(200, 200);
        FakeRunHost host(model.Run.BreakRequested);
        Simulation simulation(model, host);
        ASSERT_TRUE(PrepareRun(model));
        simulation.Simulate(fieldSize);
        for (int phase = 1; phase <= c.phases; ++phase) {
            EXPECT_EQ(CountPrefix(host, "Rendering phase " + std::to_string(phase) + " of " + std::to_string(c.phases) + " "), 11) << "phase " << phase;
        }
        EXPECT_EQ(host.Captions.size(), static_cast<std::size_t>(11 * c.phases));
        EXPECT_EQ(FieldSum(model.Field.PhaseGrid) > 0, c.phaseGridLit);
        EXPECT_EQ(FieldSum(model.Field.SumGrid) > 0, c.sumGridLit);
    }
}

TEST_F(SimulationTest, BreakInPhaseTwoOfThreeKeepsPhaseOneSummedAndPhaseTwoTraced)
{
    Set(ParamId::AngleRange, 20);
    Set(ParamId::DeltaAngle, 1);
    Set(ParamId::PhaseCount, 3);
    Set(ParamId::Frequency, 20);
    const FieldSize fieldSize = WindowFieldSize(300, 200);
    FakeRunHost host(model.Run.BreakRequested);
    host.Tick = 0.05;
    Field::Grid sumAtBreak;
    Simulation simulation(model, host);
    host.OnRedraw = [&] {
        if (!host.Captions.empty() && host.Captions.back().rfind("Rendering phase 2 of 3 ", 0) == 0 && sumAtBreak.empty()) {
            sumAtBreak = model.Field.SumGrid;
            model.Run.BreakRequested = true;
        }
    };
    ASSERT_TRUE(PrepareRun(model));
    simulation.Simulate(fieldSize);
    ASSERT_FALSE(sumAtBreak.empty());
    EXPECT_EQ(host.Captions.back().rfind("Rendering phase 2 of 3 ", 0), 0u);
    EXPECT_EQ(CountPrefix(host, "Rendering phase 3 of 3 "), 0);
    EXPECT_LT(CountPrefix(host, "Rendering phase 2 of 3 "), 41);
    EXPECT_EQ(model.Field.SumGrid, sumAtBreak);
    EXPECT_GT(FieldSum(model.Field.SumGrid), 0);
    EXPECT_GT(FieldSum(model.Field.PhaseGrid), 0);
    EXPECT_FALSE(model.Run.Running);
    EXPECT_FALSE(model.Run.BreakRequested);
}

TEST_F(SimulationTest, SecondBreakRequestWhileStoppingChangesNothing)
{
    Set(ParamId::AngleRange, 20);
    Set(ParamId::DeltaAngle, 1);
    const FieldSize fieldSize = WindowFieldSize(300, 200);
    FakeRunHost host(model.Run.BreakRequested);
    host.Tick = 0.05;
    int requests = 0;
    host.OnRedraw = [&] {
        if (model.Run.Running && requests < 2) {
            model.Run.BreakRequested = true;
            ++requests;
        }
    };
    Simulation simulation(model, host);
    ASSERT_TRUE(PrepareRun(model));
    simulation.Simulate(fieldSize);
    EXPECT_EQ(host.Captions.size(), 1u);
    EXPECT_FALSE(model.Run.Running);
    EXPECT_FALSE(model.Run.BreakRequested);
}

TEST_F(SimulationTest, RedrawsPeriodicallyAndOnceAtTheEnd)
{
    Set(ParamId::AngleRange, 10);
    Set(ParamId::DeltaAngle, 1);
    const FieldSize fieldSize = WindowFieldSize(300, 200);
    FakeRunHost host(model.Run.BreakRequested);
    host.Tick = 0.05;
    Simulation simulation(model, host);
    ASSERT_TRUE(PrepareRun(model));
    simulation.Simulate(fieldSize);
    EXPECT_GT(host.Redraws, 10);
}

// With a redraw interval longer than the run, the only redraws are the one
// at the start, which a host without a picture goes without, and the one at
// the end.
TEST_F(SimulationTest, AHostWithoutAPictureHasNoRedrawAtTheStart)
{
    Set(ParamId::AngleRange, 10);
    Set(ParamId::DeltaAngle, 1);
    for (const int threads : {1, 3}) {
        for (const bool shows : {true, false}) {
            const FieldSize fieldSize = WindowFieldSize(300, 200);
            FakeRunHost host(model.Run.BreakRequested, 1e-6);
            host.Shows = shows;
            Simulation simulation(model, host);
            simulation.SetThreads(threads);
            ASSERT_TRUE(PrepareRun(model));
            model.Settings.RedrawInterval = 1000;
            simulation.Simulate(fieldSize);
            EXPECT_EQ(host.Redraws, shows ? 2 : 1) << threads << " threads";
        }
    }
}

// The window's events run in the redraw, while no beam is traced: a field
// rebuilt there takes the rest of the beams, and a break there ends the run
// at once with its flags cleared, on one thread and on several.
TEST_F(SimulationTest, EventsInTheRedrawRebuildTheFieldOrBreakTheRun)
{
    struct Case {
        const char* what;
        int threads;
        int breakAtRedraw; // 0: no break
    };
    const Case cases[] = {
        {"one thread, field rebuilt", 1, 0},
        {"one thread, field rebuilt, then a break", 1, 6},
        {"four threads, field rebuilt", 4, 0},
        {"four threads, field rebuilt, then a break", 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartScene({{ParamId::SourceDepth, 50}, {ParamId::AngleRange, 40}, {ParamId::DeltaAngle, 0.05}}, {});
        const FieldSize fieldSize = WindowFieldSize(300, 200);
        FakeRunHost host(model.Run.BreakRequested);
        // Every reading is a second later: the redraw is due at every step on
        // one thread and after every batch on several.
        host.Tick = 1;
        int redrawsInRun = 0;
        host.OnRedraw = [&] {
            if (!model.Run.Running) {
                return;
            }
            ++redrawsInRun;
            if (redrawsInRun == 3) {
                model.Field.ResetField(WindowFieldSize(150, 100));
            }
            if (redrawsInRun == c.breakAtRedraw) {
                model.Run.BreakRequested = true;
            }
        };
        Simulation simulation(model, host);
        simulation.SetThreads(c.threads);
        ASSERT_TRUE(PrepareRun(model));
        simulation.Simulate(fieldSize);
        ASSERT_GE(redrawsInRun, 3) << "the field was never rebuilt";
        EXPECT_EQ(model.Field.PictureMaxX, 150 - 96 - 1);
        EXPECT_GT(FieldSum(model.Field.PhaseGrid), 0);
        ASSERT_FALSE(host.Captions.empty());
        if (c.breakAtRedraw > 0) {
            // The redraw of the break, then none.
            EXPECT_EQ(redrawsInRun, c.breakAtRedraw + 1);
            EXPECT_NE(host.Captions.back(), "Rendering phase 1 of 1 100%");
        } else {
            EXPECT_EQ(host.Captions.back(), "Rendering phase 1 of 1 100%");
        }
        EXPECT_FALSE(model.Run.Running);
        EXPECT_FALSE(model.Run.BreakRequested);
    }
}

// Beams that split into hundreds record more chunks of polygons than a small
// pool holds: the bands then fill the full chunks of the first unfinished
// beam while it is still traced. The grids must stay those of one thread,
// with one batch or a redraw after every beam.
TEST_F(SimulationTest, APoolSmallerThanOneBeamGivesTheGridsOfOneThread)
{
    struct Case {
        const char* name;
        std::vector<std::pair<ParamId, double>> settings;
    };
    const Case cases[] = {
        {"splitting beams", {{ParamId::SplitLimit, 10}, {ParamId::SplitBeamThreshold, 0.2}, {ParamId::AngleRange, 5}, {ParamId::DeltaAngle, 0.5}}},
        {"the default fan", {}},
    };
    for (const Case& c : cases) {
        for (double tick : {0.0, 1.0}) {
            StartScene(c.settings, {});
            ASSERT_TRUE(PrepareRun(model));
            const FieldSize fieldSize = WindowFieldSize(300, 200);
            FakeRunHost host(model.Run.BreakRequested);
            host.Tick = tick;
            Simulation one(model, host);
            one.Simulate(fieldSize);
            const Field::Grid expected = model.Field.PhaseGrid;
            ASSERT_GT(FieldSum(expected), 0);
            for (int threads : {2, 3, 8}) {
                Simulation several(model, host);
                several.SetThreads(threads, 0);
                several.Simulate(fieldSize);
                EXPECT_TRUE(model.Field.PhaseGrid == expected) << c.name << " on " << threads << " threads, clock tick " << tick;
            }
        }
    }
}

// A worker of the parallel fan is worth starting only for a share of the
// work that takes longer than its start and end: a small run stays on one
// thread, a large field or a whole fan takes more, never more than there are.
TEST_F(SimulationTest, ThreadsWorthStartingGrowWithTheWorkOfTheRun)
{
    struct Case {
        const char* name;
        std::vector<std::pair<ParamId, double>> settings;
        FieldSize size;
        int available;
        int least;
        int most;
    };
    const Case cases[] = {
        {"one beam, small picture", {{ParamId::AngleRange, 0}}, WindowFieldSize(200, 150), 15, 1, 1},
        {"a few beams, small picture", {{ParamId::AngleRange, 1}}, WindowFieldSize(200, 150), 15, 1, 1},
        {"one beam, large picture", {{ParamId::AngleRange, 0}}, WindowFieldSize(1920, 1080), 15, 4, 12},
        {"the default fan", {}, WindowFieldSize(688, 561), 8, 8, 8},
        {"the default fan, one thread available", {}, WindowFieldSize(688, 561), 1, 1, 1},
    };
    for (const Case& c : cases) {
        StartScene(c.settings, {});
        ASSERT_TRUE(PrepareRun(model)) << c.name;
        const int threads = Simulation::ThreadsWorthStarting(model.Settings, c.size, c.available);
        EXPECT_GE(threads, c.least) << c.name;
        EXPECT_LE(threads, c.most) << c.name;
    }
}

// Every picture pixel shows its cell's |PhaseGrid| (one phase): at each
// redraw of a run on several threads, whose bands shade their columns as
// they finish, and at its end.
TEST_F(SimulationTest, OnSeveralThreadsEveryRedrawShowsEveryCellShaded)
{
    Set(ParamId::SourceDepth, 50);
    Set(ParamId::AngleRange, 40);
    Set(ParamId::DeltaAngle, 0.1);
    ASSERT_TRUE(PrepareRun(model));
    const auto unshadedPixels = [&] {
        const Field& field = model.Field;
        const PixelBuffer& bitmap = field.ScreenBitmap;
        int unshaded = 0;
        for (int y = 0; y <= field.PictureMaxY; ++y) {
            for (int x = 0; x <= field.PictureMaxX; ++x) {
                const std::uint8_t shown
                    = bitmap.Bits()[static_cast<std::size_t>(bitmap.Height() - 1 - y) * static_cast<std::size_t>(bitmap.Stride()) + 3 * static_cast<std::size_t>(x)];
                unshaded += shown != GrayLevel(std::fabs(field.Phase(x, y)), model.Settings.Brightness, model.Settings.Exponent) ? 1 : 0;
            }
        }
        return unshaded;
    };
    // Still: one batch after the redraw at the start. A second a reading: a
    // redraw after every batch.
    for (const double tick : {0.0, 1.0}) {
        for (const int threads : {2, 5}) {
            const FieldSize fieldSize = WindowFieldSize(300, 200);
            FakeRunHost host(model.Run.BreakRequested, tick);
            int redraws = 0;
            int unshaded = 0;
            host.OnRedraw = [&] {
                ++redraws;
                unshaded += unshadedPixels();
            };
            Simulation simulation(model, host);
            simulation.SetThreads(threads);
            simulation.Simulate(fieldSize);
            EXPECT_GT(FieldSum(model.Field.PhaseGrid), 0);
            EXPECT_GE(redraws, 2);
            EXPECT_EQ(unshaded, 0) << threads << " threads, clock tick " << tick;
        }
    }
}

struct RefusedSetting {
    ParamId Id;
    double Value;
};

class RefusedSettingTest : public SimulationTest, public ::testing::WithParamInterface<RefusedSetting> { };

TEST_P(RefusedSettingTest, IsRefusedBeforeTheRunWithTheFieldKept)
{
    const FieldSize fieldSize = WindowFieldSize(200, 100);
    FakeRunHost host(model.Run.BreakRequested);
    model.Field.ResetField(fieldSize);
    model.Field.Phase(5, 5) = 42;
    Set(GetParam().Id, GetParam().Value);
    const Status prepared = PrepareRun(model);
    EXPECT_FALSE(prepared);
    const std::string& message = prepared.Message();
    EXPECT_EQ(message.rfind("Cannot compute: " + model.Params[GetParam().Id].Name + " is ", 0), 0u) << message;
    EXPECT_NE(message.find("allowed range"), std::string::npos) << message;
    EXPECT_NE(message.find(". The picture and the settings are kept."), std::string::npos) << message;
    EXPECT_EQ(model.Field.Phase(5, 5), 42);
    EXPECT_FALSE(model.Run.Running);
    EXPECT_TRUE(host.Captions.empty());
    EXPECT_TRUE(messages.Messages.empty()) << "the caller shows the refusal";
}

// Values that stay what they are when tidied: in range but unusable, or
// without a number text.
INSTANTIATE_TEST_SUITE_P(Settings, RefusedSettingTest,
    ::testing::Values(RefusedSetting{ParamId::DeltaAngle, 0}, RefusedSetting{ParamId::DisplayStep, 0}, RefusedSetting{ParamId::SimulationStep, 0},
        RefusedSetting{ParamId::DeltaAngle, -0.1}, RefusedSetting{ParamId::Frequency, std::nan("")}, RefusedSetting{ParamId::Brightness, INFINITY}));

TEST_F(SimulationTest, CheckRefusesSettingsThatTidyingWouldMend)
{
    // A run's settings pass through the tidying first; the check on its own
    // still names what is wrong.
    struct Case {
        ParamId id;
        double value;
        const char* need;
    };
    const Case cases[] = {
        {ParamId::DistanceScale, 0, "a value greater than 0"},
        {ParamId::DepthScale, -1, "a value greater than 0"},
        {ParamId::SplitBeamThreshold, 0, "a value greater than 0"},
        {ParamId::PhaseCount, 0.5, "at least 1"},
    };
    for (const Case& c : cases) {
        model.Params.SetDefaults();
        Set(c.id, c.value);
        model.Params.ReadParams(model.Settings);
        const Status check = CheckRunSettings(model.Settings, model.Params, model.Profile);
        EXPECT_FALSE(check) << model.Params[c.id].Name;
        EXPECT_EQ(check.Message().rfind(model.Params[c.id].Name + " is ", 0), 0u) << check.Message();
        EXPECT_NE(check.Message().find(c.need), std::string::npos) << check.Message();
        EXPECT_TRUE(PrepareRun(model)) << "tidied into the range: " << model.Params[c.id].Name;
    }
}

TEST_F(SimulationTest, ProfileWithoutSpeedAtTheSourceIsRefused)
{
    for (const double speed : {0.0, -5.0}) {
        model.Profile.SetSinglePoint(0, speed);
        const Status prepared = PrepareRun(model);
        EXPECT_FALSE(prepared);
        EXPECT_NE(prepared.Message().find("sound speed at the source depth of 120 m"), std::string::npos) << prepared.Message();
    }
}

// Runs refused: settings whose run would not end in reasonable time, and
// profiles that stop rays in the depths a run reaches.
TEST_F(SimulationTest, RunsThatWouldNotEndAreRefusedNamingTheCause)
{
    using Points = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        std::vector<std::pair<ParamId, double>> settings;
        Points profile; // empty: the start-up profile
        const char* complaint;
    } cases[] = {
        {"angle step lost in rounding", {{ParamId::DeltaAngle, 1e-15}}, {}, "Delta angle is 1E-15, too small to change an angle of 80 degrees"},
        {"angle step lost at a small range", {{ParamId::AngleRange, 1}, {ParamId::DeltaAngle, 1e-17}}, {}, "too small to change an angle of 1 degrees"},
        {"too many beams", {{ParamId::DeltaAngle, 1e-14}}, {}, "the fan would have about 2 × 10^16 beams"},
        {"path that never grows", {{ParamId::DisplayStep, 1e-20}}, {}, "Display step is 1E-20: a beam would take about 7 × 10^22 display steps"},
        {"sub-steps without end", {{ParamId::SimulationStep, 1e-300}}, {}, "a display step would take about 2 × 10^9 sub-steps"},
        {"speed 0 below the source", {}, {{0, 1500}, {200, 0}}, "point 2 (200 m, 0 m/s) cannot be used"},
        {"negative speed between points", {}, {{0, 1500}, {100, 1500}, {150, -3}, {300, 1500}}, "point 3 (150 m, -3 m/s)"},
        {"speed 0 at the surface", {}, {{0, 0}, {100, 1500}}, "point 1 (0 m, 0 m/s)"},
        {"speed 0 above the first point", {}, {{50, 0}, {60, 1500}}, "point 1 (50 m, 0 m/s)"},
        {"speed 0 past the last point but inside the picture", {}, {{0, 1500}, {300, 1500}, {400, 0}}, "point 3 (400 m, 0 m/s)"},
        {"infinite speed", {}, {{0, 1500}, {300, 1500}, {400, INFINITY}}, "point 3 (400 m, Infinity m/s)"},
        {"speed that is not a number", {}, {{0, 1500}, {300, 1500}, {400, std::nan("")}}, "point 3 (400 m, NaN m/s)"},
        {"smooth curve to a speed of 0", {{ParamId::SmoothSSP, 1}}, {{0, 1500}, {300, 0}}, "point 2 (300 m, 0 m/s)"},
        {"profile out of depth order", {}, {{300, 0}, {0, 1500}, {100, 1500}}, "point 3 (300 m, 0 m/s)"},
        {"speed reaching 0 inside the picture on the way to a deeper point", {}, {{0, 1500}, {300, 1500}, {800, -1500}}, "point 3 (800 m, -1500 m/s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Messages.clear();
        StartScene(c.settings, c.profile);
        const FieldSize size = WindowFieldSize(688, 561);
        model.Field.ResetField(size);
        model.Field.Phase(5, 5) = 42;
        const Status prepared = PrepareRun(model, size);
        EXPECT_FALSE(prepared);
        EXPECT_EQ(prepared.Message().rfind("Cannot compute: ", 0), 0u) << prepared.Message();
        EXPECT_NE(prepared.Message().find(c.complaint), std::string::npos) << prepared.Message();
        EXPECT_EQ(model.Field.Phase(5, 5), 42);
    }
}

TEST_F(SimulationTest, LongButFiniteRunsAndUnreachedSpeedsAreAllowed)
{
    using Points = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        std::vector<std::pair<ParamId, double>> settings;
        Points profile;
        bool warned;
    } cases[] = {
        {"defaults", {}, {}, false},
        {"Split limit 20 with a 0.01 pixel threshold", {{ParamId::SplitLimit, 20}, {ParamId::SplitBeamThreshold, 0.01}}, {}, false},
        {"Phase count 100", {{ParamId::PhaseCount, 100}}, {}, false},
        {"many phases of a fine fan", {{ParamId::PhaseCount, 100}, {ParamId::DeltaAngle, 0.01}}, {}, true},
        {"speed 0 far below the picture", {}, {{0, 1500}, {1000, 1500}, {5000, 0}}, false},
        {"speed falling to 0 only past the picture", {}, {{0, 1500}, {3000, 1500}, {4000, 0}}, false},
        {"speed falling towards 0 far below, still positive in the picture", {}, {{0, 1500}, {100, 1500}, {5000, 0}}, false},
        {"smooth curve towards a negative speed that crosses 0 below the picture", {{ParamId::SmoothSSP, 1}}, {{0, 1500}, {500, 1500}, {1500, -1500}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartScene(c.settings, c.profile);
        const FieldSize size = WindowFieldSize(688, 561);
        const Status prepared = PrepareRun(model, size);
        EXPECT_TRUE(prepared) << prepared.Message();
        EXPECT_EQ(RunWorkWarning(model.Settings, model.Params, size).has_value(), c.warned);
    }
}

TEST(RunWorkEstimateTest, DefaultRunAndCountsInWords)
{
    EngineSettings s;
    s.PhaseCount = 1;
    s.AngleRange = 80;
    s.DeltaAngle = 0.1;
    s.DistanceScale = 0.1;
    s.DisplayStep = 1;
    s.SimulationStep = 1;
    const RunWorkEstimate work = EstimateRunWork(s, WindowFieldSize(688, 561));
    EXPECT_EQ(work.BeamsPerPhase, 1601);
    EXPECT_EQ(work.StepsPerBeam, 688);
    EXPECT_EQ(work.SubStepsPerStep, 11);
    EXPECT_EQ(work.RaySubSteps, 2.0 * 1601 * 688 * 11);
    const std::pair<double, const char*> counts[] = {{0, "0"}, {1601, "1601"}, {9999, "9999"}, {1e4, "10^4"}, {800001, "8 × 10^5"}, {999999, "10^6"}, {3.2e17, "3 × 10^17"},
        {9.7e12, "10^13"}, {2.5e9, "3 × 10^9"}, {INFINITY, "infinitely many"}};
    for (const auto& [count, text] : counts) {
        EXPECT_EQ(ApproximateCount(count), text) << count;
    }
}

// Defence in depth behind the profile check: rays held by a speed that is
// positive but next to nothing, or turned to infinities and NaN by a speed
// past the largest double, end their beam instead of the run going on for
// ever.
TEST_F(SimulationTest, BeamWhoseRaysMakeNoProgressOrLoseTheirNumbersEnds)
{
    using Points = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        std::vector<std::pair<ParamId, double>> settings;
        Points profile;
    } cases[] = {
        {"speed next to nothing above the source", {{ParamId::SmoothSSP, 0}, {ParamId::SourceDepth, 150}, {ParamId::AngleRange, 2}, {ParamId::DeltaAngle, 1}},
            {{0, 1500}, {100, 1e-5}}},
        {"speed past the largest double below the source", {{ParamId::SmoothSSP, 0}, {ParamId::AngleRange, 10}, {ParamId::DeltaAngle, 1}}, {{0, 1500}, {200, 1e308}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartScene(c.settings, c.profile);
        const FieldSize fieldSize = WindowFieldSize(300, 300);
        FakeRunHost host(model.Run.BreakRequested);
        ASSERT_TRUE(PrepareRun(model, fieldSize));
        Simulation simulation(model, host);
        simulation.Simulate(fieldSize);
        ASSERT_FALSE(host.Captions.empty());
        EXPECT_EQ(host.Captions.back(), "Rendering phase 1 of 1 100%");
    }
}

TEST_F(SimulationTest, PreparationClampsBeforeTheCheck)
{
    // As the window's controls do, an out-of-range scale is clamped to its
    // minimum, so the run goes ahead.
    Set(ParamId::DistanceScale, 0);
    Set(ParamId::AngleRange, 1);
    const FieldSize fieldSize = WindowFieldSize(200, 100);
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    ASSERT_TRUE(PrepareRun(model));
    simulation.Simulate(fieldSize);
    EXPECT_EQ(model.Settings.DistanceScale, 0.01);
    EXPECT_EQ(model.Params[ParamId::DistanceScale].Value(), 0.01);
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(SimulationTest, PreparationSortsTheProfileAndRoundsTheSwitches)
{
    model.Profile.Count = 0;
    model.Profile.Append(100, 1500);
    model.Profile.Append(0, 1540);
    model.Profile.Append(50, 1520);
    Set(ParamId::SurfaceBounce, 0.7);
    Set(ParamId::SmoothSSP, 0.4);
    Set(ParamId::SplitLimit, 2.5);
    Set(ParamId::Exponent, 0.1 + 0.2);
    ASSERT_TRUE(PrepareRun(model));
    EXPECT_EQ(model.Profile.Points[0].Depth, 0);
    EXPECT_EQ(model.Profile.Points[1].Depth, 50);
    EXPECT_EQ(model.Profile.Points[2].Depth, 100);
    EXPECT_EQ(model.Settings.SurfaceBounce, 1);
    EXPECT_EQ(model.Settings.SmoothSSP, 0);
    EXPECT_EQ(model.Settings.SplitLimit, 2) << "Split limit is a number, not a switch: 2.5 stays and rounds to even";
    EXPECT_EQ(model.Params[ParamId::SplitLimit].Value(), 2.5);
    EXPECT_EQ(model.Settings.Exponent, 0.3);
}

class TraceBeamTest : public SimulationTest {
protected:
    TraceBeamTest()
    {
        Set(ParamId::DistanceScale, 0.5);
        Set(ParamId::DepthScale, 1);
        Set(ParamId::SplitBeamThreshold, 5);
        Set(ParamId::SplitLimit, 1);
        model.Params.ReadParams(model.Settings);
        model.Field.ResetField(WindowFieldSize(1096, 1004));
        model.Run.MaxRange = 30;
    }

    // Two parallel horizontal rays, dRange and dDepth metres apart. At 1600
    // m/s and one sub-step per display step every step is exactly 2 m, so
    // the separation stays exact.
    void Launch(RayState& first, RayState& second, double dRange, double dDepth)
    {
        model.Profile.SetSinglePoint(0, 1600);
        Set(ParamId::SimulationStep, 1000);
        model.Params.ReadParams(model.Settings);
        RayContext context{model.Settings, model.Profile, 1.0};
        InitRay(context, first, 0);
        InitRay(context, second, 0);
        first.Range = first.PrevRange = 100;
        first.Depth = first.PrevDepth = 100;
        second.Range = second.PrevRange = 100 + dRange;
        second.Depth = second.PrevDepth = 100 + dDepth;
    }
};

// At distance scale 0.5 px/m and depth scale 1 px/m, rays 8 m apart in range
// and 3 m in depth are 5 px apart, not more than the threshold of 5 px.
TEST_F(TraceBeamTest, SplitsOnlyWhenTheRaysAreMoreThanTheThresholdApartAndSplitsAreAllowed)
{
    struct Case {
        const char* what;
        double splitLimit;
        double dRange;
        double dDepth;
        bool splits;
    };
    const Case cases[] = {
        {"5 px apart", 1, 8, 3, false},
        {"5.3 px apart", 1, 8, 3.5, true},
        {"far apart with Split limit 0", 0, 80, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(ParamId::SplitLimit, c.splitLimit);
        FakeRunHost host(model.Run.BreakRequested);
        Simulation simulation(model, host);
        RayState first;
        RayState second;
        Launch(first, second, c.dRange, c.dDepth);
        const double firstBefore = first.Energy;
        const double secondBefore = second.Energy;
        simulation.TraceBeam(first, second, 0, 1);
        EXPECT_EQ(second.Depth - first.Depth, c.dDepth);
        if (c.splits) {
            EXPECT_EQ(first.Energy, (firstBefore + secondBefore) / 4);
            EXPECT_EQ(second.Energy, (firstBefore + secondBefore) / 4);
        } else {
            EXPECT_EQ(first.Energy, firstBefore);
            EXPECT_EQ(second.Energy, secondBefore);
        }
    }
}

TEST_F(TraceBeamTest, EndsWhenTheFirstRayHasTravelledTheMaximumRange)
{
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    RayState first;
    RayState second;
    Launch(first, second, 0, 1);
    second.PathLength = -1000;
    simulation.TraceBeam(first, second, 0, 1);
    EXPECT_GE(first.PathLength, model.Run.MaxRange);
    EXPECT_LT(first.PathLength, model.Run.MaxRange + 20);
}

TEST_F(TraceBeamTest, SurfaceBounceOffEndsTheBeamOnceBothRaysAreAbove)
{
    for (const double bounce : {0.0, 1.0}) {
        Set(ParamId::SurfaceBounce, bounce);
        model.Params.ReadParams(model.Settings);
        model.Run.MaxRange = 400;
        FakeRunHost host(model.Run.BreakRequested);
        Simulation simulation(model, host);
        RayContext context{model.Settings, model.Profile, 1.0};
        RayState first;
        RayState second;
        // Both rays head up steeply from 20 m and 21 m.
        InitRay(context, first, -1.2);
        InitRay(context, second, -1.2);
        first.Depth = first.PrevDepth = 20;
        second.Depth = second.PrevDepth = 21;
        simulation.TraceBeam(first, second, 0, 1);
        if (bounce == 0) {
            EXPECT_LT(first.PathLength, 60) << "the beam should end at the surface";
        } else {
            EXPECT_GE(first.PathLength, model.Run.MaxRange);
        }
    }
}

TEST_F(TraceBeamTest, BeamGoesOnWhileOnlyOneRayIsBelowTheBottom)
{
    model.Field.ResetField(WindowFieldSize(1096, 104));
    model.Run.MaxRange = 200;
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    RayState first;
    RayState second;
    Launch(first, second, 0, 0);
    first.Depth = first.PrevDepth = 50;
    second.Depth = second.PrevDepth = 150;
    simulation.TraceBeam(first, second, 0, 1);
    EXPECT_GE(first.PathLength, model.Run.MaxRange);
}

TEST_F(TraceBeamTest, FrequencyGivesSignedValuesThatFollowTheTravelTime)
{
    Set(ParamId::Frequency, 100);
    Set(ParamId::SplitLimit, 0);
    model.Params.ReadParams(model.Settings);
    model.Run.MaxRange = 400;
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    RayState first;
    RayState second;
    Launch(first, second, 0, 4);
    simulation.TraceBeam(first, second, 0, 1);
    bool negative = false;
    bool positive = false;
    for (double cell : model.Field.PhaseGrid) {
        negative = negative || cell < 0;
        positive = positive || cell > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

// The agreement a comparison with BELLHOP can expect: in water of one speed
// without the surface, the loss of the default scene is spherical spreading,
// 20 log10 of the distance from the source, to within 0.1 dB at every pixel
// 300 m or more from it and within 70 degrees of the horizontal (the last
// column and row, which beams cross only in part, aside).
TEST_F(SimulationTest, IsovelocityLossWithoutTheSurfaceFollowsSphericalSpreading)
{
    Set(ParamId::SurfaceBounce, 0);
    const FieldSize fieldSize = WindowFieldSize(688, 561);
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    ASSERT_TRUE(PrepareRun(model));
    simulation.Simulate(fieldSize);
    const Field& field = model.Field;
    const EngineSettings& s = model.Settings;
    int compared = 0;
    double worst = 0;
    for (int y = 0; y < field.PictureMaxY; ++y) {
        for (int x = 0; x < field.PictureMaxX; ++x) {
            const double range = x / s.DistanceScale;
            const double height = std::abs(y / s.DepthScale - s.SourceDepth);
            const double distance = std::hypot(range, height);
            if (distance < 300 || height > range * std::tan(70 * kPi / 180)) {
                continue;
            }
            const double intensity = field.Intensity(x, y);
            ASSERT_GT(intensity, 0) << x << ", " << y;
            const double loss = 10 * std::log10(model.TLReference / intensity);
            worst = std::max(worst, std::abs(loss - 20 * std::log10(distance)));
            ++compared;
        }
    }
    EXPECT_GT(compared, 300000);
    EXPECT_LE(worst, 0.1);
}

} // namespace
} // namespace varnok

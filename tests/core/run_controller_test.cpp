/*
 * Drives the controller against a fake window and checks what it shows and what it leaves in the
 * model. Compute returns only when the run is over, so a test reaches into a run by queueing an
 * event: the fake window calls one at each pause, and the event may call the controller again
 * while Compute is still on the stack. The fake keeps captions, running states and picture widths
 * in order for the checks afterwards. The clock is a counter, so the pauses do not depend on real
 * time.
 */
#include "engine/run_controller.h"

#include "engine/model.h"
#include "engine/run_controller_view.h"
#include "platform/version.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The field of a main window of this client size: the picture is 96 pixels
// narrower (the button column and the border) and 4 lower.
FieldSize WindowFieldSize(int clientWidth, int clientHeight)
{
    // A 300 x 200 window gives a 204 x 196 picture, while the grid keeps the full client size. A
    // window narrower than 96 gives width 0, not a negative one.
    return FieldSize{clientWidth, clientHeight, std::max(clientWidth - 96, 0), std::max(clientHeight - 4, 0)};
}

// A window for the controller: its size and whether its picture fits are set by
// the test, what the controller shows is kept, and the events queued arrive one
// at every pause, as clicks would.
class FakeControllerView final : public RunControllerView {
public:
    explicit FakeControllerView(const Model& model)
        : model_(model)
    {
    }

    FieldSize CurrentFieldSize() override { return Size; }
    void TakeOverControls() override { ++ControlsTakenOver; }
    void ShowCaption(const std::string& text) override { Captions.push_back(text); }
    void ShowRunning(bool running) override { RunningShown.push_back(running); }
    bool ResizePicture(int, int) override { return PictureFits; }
    // The width is read from the field at the moment of showing, so pictures drawn before and
    // after a change of field can be told apart.
    void ShowPicture() override { PictureWidths.push_back(model_.Field.PictureMaxX + 1); }
    void LetEventsIn() override
    {
        ++Pauses;
        if (!Events.empty()) {
            // Taken off first: the event may redraw, which lets events in again.
            const std::function<void()> event = std::move(Events.front());
            Events.pop_front();
            event();
        }
    }
    void ProfileReplaced() override { ++ProfilesReplaced; }

    int ProgressCaptions() const
    {
        return static_cast<int>(std::count_if(Captions.begin(), Captions.end(), [](const std::string& text) { return text.rfind("Rendering phase ", 0) == 0; }));
    }
    bool ReachedTheEnd() const { return std::find(Captions.begin(), Captions.end(), "Rendering phase 1 of 1 100%") != Captions.end(); }

    FieldSize Size = WindowFieldSize(300, 200);
    bool PictureFits = true;
    std::deque<std::function<void()>> Events;
    std::vector<std::string> Captions;
    std::vector<bool> RunningShown;
    // The picture width of the field at every picture shown.
    std::vector<int> PictureWidths;
    int ControlsTakenOver = 0;
    int ProfilesReplaced = 0;
    int Pauses = 0;

private:
    const Model& model_;
};

bool AnyCellLit(const Field::Grid& grid)
{
    // Compared with 0 and not by sign, because a phase cell can be negative.
    return std::any_of(grid.begin(), grid.end(), [](double cell) { return cell != 0; });
}

// A fan of 41 beams on one thread, with a clock that moves on by 50 ms at
// every reading: a pause comes in the first beam and then every few beams.
class RunControllerTest : public ::testing::Test {
protected:
    RunControllerTest()
    {
        // Steps of 0.5 from -10 to 10 degrees give 20 / 0.5 + 1 = 41 beams.
        model.StartUp('.');
        model.Params[ParamId::AngleRange].SetValue(10);
        model.Params[ParamId::DeltaAngle].SetValue(0.5);
        controller.SetThreads(1);
    }

    // The order of declaration matters: the model takes the sink, the view takes the model, and
    // the controller takes both model and view and a clock that counts in `now`.
    RecordingMessageSink messages;
    Model model{messages};
    FakeControllerView view{model};
    double now = 0;
    RunController controller{model, view, [this] { return now += 0.05; }};
};

TEST_F(RunControllerTest, ARunTracesTheFanShowingItsProgressAndLeavesTheWindowAsBefore)
{
    controller.Compute();
    EXPECT_EQ(view.RunningShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.ControlsTakenOver, 1);
    ASSERT_GE(view.Captions.size(), 2u);
    EXPECT_EQ(view.Captions[view.Captions.size() - 2], "Rendering phase 1 of 1 100%");
    EXPECT_EQ(view.Captions.back(), ProgramCaption());
    EXPECT_GT(view.Pauses, 2);
    EXPECT_FALSE(model.Run.Running);
    EXPECT_FALSE(model.Run.BreakRequested);
    // The range covers the grid, not just the picture: 300 / 0.1 = 3000 m, where the 204 picture
    // columns would end near 2040 m.
    EXPECT_EQ(model.Run.MaxRange, model.Field.GridMaxX / model.Settings.DistanceScale);
    EXPECT_TRUE(AnyCellLit(model.Field.PhaseGrid));
    EXPECT_TRUE(messages.Messages.empty());
}

// What the window's events at the first pause may do to the run: each stops
// it there, in the first beam, with its flags cleared.
TEST_F(RunControllerTest, EventsAtAPauseStopTheRun)
{
    struct Case {
        const char* name;
        std::function<void(Model&, RunController&)> event;
        // The end of the program leaves the window as it is.
        bool windowRestored;
        std::string message;
    };
    // A Compute during a run acts as a stop and starts no new run. Refresh takes in the changed
    // parameter, finds it unusable and stops the run with a message.
    const Case cases[] = {
        {"a second Compute", [](Model&, RunController& target) { target.Compute(); }, true, ""},
        {"a Refresh with a step the run cannot use",
            [](Model& m, RunController& target) {
                m.Params[ParamId::SimulationStep].SetValue(0);
                target.Refresh();
            },
            true, "The run was stopped: Simulation step is 0"},
        {"the end of the program", [](Model&, RunController& target) { target.End(); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the model, so each starts it afresh: the one before may have left a step
        // of 0. Window and controller are new too, because an ended controller shows no more
        // pictures.
        model.StartUp('.');
        model.Params[ParamId::AngleRange].SetValue(10);
        model.Params[ParamId::DeltaAngle].SetValue(0.5);
        messages.Messages.clear();
        FakeControllerView window(model);
        RunController run(model, window, [this] { return now += 0.05; });
        run.SetThreads(1);
        const double step = model.Settings.SimulationStep;
        std::size_t picturesAtTheEvent = 0;
        // The references stay valid, because the event is called from inside run.Compute() below.
        // The count is taken after the event, so pictures the event draws itself are included.
        window.Events.push_back([&] {
            c.event(model, run);
            picturesAtTheEvent = window.PictureWidths.size();
        });
        run.Compute();
        EXPECT_EQ(window.ProgressCaptions(), 1);
        EXPECT_FALSE(window.ReachedTheEnd());
        EXPECT_FALSE(model.Run.Running);
        EXPECT_FALSE(model.Run.BreakRequested);
        // The parameter may be 0 by now, but a refused refresh must leave the settings in use as
        // they were.
        EXPECT_EQ(model.Settings.SimulationStep, step);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.Messages.empty());
        } else {
            ASSERT_EQ(messages.Messages.size(), 1u);
            EXPECT_EQ(messages.Messages[0].rfind(c.message, 0), 0u) << messages.Messages[0];
        }
        if (c.windowRestored) {
            EXPECT_EQ(window.RunningShown, (std::vector<bool>{true, false}));
            EXPECT_EQ(window.Captions.back(), ProgramCaption());
            EXPECT_TRUE(model.Field.HasScreenBitmap());
        } else {
            // After End the window is not told that the run is over, no picture follows and the
            // screen bitmap is gone. A later Redraw must not show a picture either.
            EXPECT_EQ(window.RunningShown, (std::vector<bool>{true}));
            EXPECT_EQ(window.PictureWidths.size(), picturesAtTheEvent);
            EXPECT_FALSE(model.Field.HasScreenBitmap());
            run.Redraw();
            EXPECT_EQ(window.PictureWidths.size(), picturesAtTheEvent);
        }
    }
}

TEST_F(RunControllerTest, ASettingsFileLoadedAtAPauseGivesTheRestOfTheRunANewField)
{
    // A source within the smaller field's depth.
    model.Params[ParamId::SourceDepth].SetValue(50);
    const FieldSize smaller = WindowFieldSize(150, 100);
    std::size_t picturesBeforeTheLoad = 0;
    view.Events.push_back([&] {
        picturesBeforeTheLoad = view.PictureWidths.size();
        view.Size = smaller;
        controller.SettingsLoaded(Status::Ok());
    });
    controller.Compute();
    EXPECT_EQ(view.ProfilesReplaced, 1);
    EXPECT_EQ(view.ControlsTakenOver, 2);
    EXPECT_TRUE(view.ReachedTheEnd());
    ASSERT_GT(picturesBeforeTheLoad, 0u);
    // One picture may come from the load itself; a further one shows that the run goes on drawing
    // afterwards.
    ASSERT_GT(view.PictureWidths.size(), picturesBeforeTheLoad + 1);
    EXPECT_EQ(view.PictureWidths.front(), 300 - 96);
    // From the load on, each picture must be 150 - 96 = 54 wide, against 204 at the start.
    for (std::size_t i = picturesBeforeTheLoad; i < view.PictureWidths.size(); ++i) {
        EXPECT_EQ(view.PictureWidths[i], smaller.PictureWidth) << "picture " << i;
    }
    EXPECT_EQ(model.Field.GridMaxX, smaller.GridMaxX);
    EXPECT_TRUE(AnyCellLit(model.Field.PhaseGrid));
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(RunControllerTest, AFailedSettingsReadIsShownAndStillDiscardsTheField)
{
    controller.Redraw();
    // A mark in the field: finding 0 there afterwards shows that the cells were cleared although
    // the file could not be read.
    model.Field.Phase(3, 3) = 7;
    controller.SettingsLoaded(Status::Error("Could not read settings.vnk"));
    EXPECT_EQ(messages.Messages, (std::vector<std::string>{"Could not read settings.vnk"}));
    EXPECT_EQ(model.Field.Phase(3, 3), 0.0);
    EXPECT_EQ(view.ProfilesReplaced, 1);
    EXPECT_EQ(view.ControlsTakenOver, 1);
    EXPECT_EQ(view.PictureWidths.size(), 2u);
    EXPECT_EQ(view.Pauses, 0) << "no events are let in outside a run";
}

TEST_F(RunControllerTest, APictureThatDoesNotFitIsReportedOncePerSizeUntilOneFits)
{
    // The first two redraws share a size and give one message; the third has a new size and gives
    // the second. The fourth fits, which clears what was reported, so the fifth is reported again
    // at the same 400 x 300.
    view.PictureFits = false;
    controller.Redraw();
    controller.Redraw();
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].rfind("Not enough memory for a ", 0), 0u) << messages.Messages[0];
    EXPECT_NE(messages.Messages[0].find(". The picture shown is kept."), std::string::npos) << messages.Messages[0];
    view.Size = WindowFieldSize(400, 300);
    controller.Redraw();
    EXPECT_EQ(messages.Messages.size(), 2u);
    view.PictureFits = true;
    controller.Redraw();
    EXPECT_EQ(messages.Messages.size(), 2u);
    view.PictureFits = false;
    controller.Redraw();
    EXPECT_EQ(messages.Messages.size(), 3u);
    EXPECT_EQ(view.PictureWidths.size(), 5u) << "the picture kept is shown at every redraw";
}

TEST_F(RunControllerTest, ARefusedRunIsShownAndLeavesTheFieldAndTheWindowAsTheyWere)
{
    controller.Redraw();
    model.Field.Phase(5, 5) = 42;
    model.Params[ParamId::DeltaAngle].SetValue(0);
    controller.Compute();
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].rfind("Cannot compute: ", 0), 0u) << messages.Messages[0];
    EXPECT_EQ(model.Field.Phase(5, 5), 42.0);
    // Even a refused run is shown as running and then as over, but without a progress caption or a
    // new picture. The mark 42 survives, so the refusal must come before the field is reset.
    EXPECT_EQ(view.RunningShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.Captions, (std::vector<std::string>{ProgramCaption()}));
    EXPECT_EQ(view.PictureWidths.size(), 1u);
    EXPECT_FALSE(model.Run.Running);
}

// A window of 200000 x 200000 pixels: its field does not fit in any memory.
TEST_F(RunControllerTest, AComputeWhoseFieldDoesNotFitSaysSoEvenAtASizeAlreadyReported)
{
    // In Linux mode 1 the allocation would be granted, and the failure this test needs would not
    // come. Where the file cannot be read, mode stays 0 and the test goes on.
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    overcommit >> mode;
    if (mode == 1) {
        GTEST_SKIP() << "the system promises any amount of memory, so none runs out";
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "AddressSanitizer and ThreadSanitizer end the program at an allocation this large";
#endif
    controller.Redraw();
    model.Field.Phase(5, 5) = 42;
    // About 200000 * 200000 = 4 * 10^10 cells of 8 bytes make 320 GB for a single grid.
    view.Size = WindowFieldSize(200000, 200000);
    view.PictureFits = false;
    // Reports this size once, after which another Redraw would stay silent. Compute must still say
    // why it did nothing, and must keep the old field.
    controller.Redraw();
    ASSERT_EQ(messages.Messages.size(), 1u);
    controller.Compute();
    ASSERT_EQ(messages.Messages.size(), 2u);
    EXPECT_EQ(messages.Messages[1], messages.Messages[0]);
    EXPECT_EQ(model.Field.Phase(5, 5), 42.0);
    EXPECT_EQ(view.RunningShown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(model.Run.Running);
    EXPECT_FALSE(model.Run.BreakRequested);
}

TEST_F(RunControllerTest, ThePointerShowsTheReadoutOnlyOutsideARun)
{
    std::size_t captionsBefore = 0;
    std::size_t captionsAfter = 0;
    // Counting right before and after the pointer's move, inside one event, keeps the run's own
    // progress captions out of the comparison.
    view.Events.push_back([&] {
        captionsBefore = view.Captions.size();
        controller.PointerMoved(50, 50);
        captionsAfter = view.Captions.size();
    });
    controller.Compute();
    EXPECT_EQ(captionsAfter, captionsBefore);
    controller.PointerMoved(50, 50);
    // Only the start is compared, as the loss depends on the beams. The position follows from the
    // scales: 50 / 0.1 = 500 m and 50 / 1 = 50 m.
    EXPECT_EQ(view.Captions.back().rfind("Distance: 500m Depth: 50m TL: ", 0), 0u) << view.Captions.back();
}

} // namespace
} // namespace varnok

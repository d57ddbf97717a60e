#include "engine/beam_tracer.h"

#include "engine/model.h"
#include "engine/sea_floor.h"
#include "support/fake_run_host.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace varnok {
namespace {

struct DepositedStep {
    RayState First;
    RayState Second;
    double Value = 0;
};

// Every step the tracer hands on, in order.
struct StepList {
    std::vector<DepositedStep> Steps;

    void Deposit(const RayState& first, const RayState& second, double value) { Steps.push_back({first, second, value}); }
    int LastColumn() const { return 2000; }
    int LastRow() const { return 1000; }
    void BeforePause() { }
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameRay(const RayState& a, const RayState& b)
{
    return SameBits(a.Range, b.Range) && SameBits(a.Depth, b.Depth) && SameBits(a.PrevRange, b.PrevRange) && SameBits(a.PrevDepth, b.PrevDepth) && SameBits(a.VelRange, b.VelRange)
        && SameBits(a.VelDepth, b.VelDepth) && SameBits(a.PathLength, b.PathLength) && SameBits(a.Energy, b.Energy) && SameBits(a.TravelTime, b.TravelTime)
        && SameBits(a.Phase, b.Phase);
}

// The first step at which the two lists differ, or their common length.
std::size_t FirstDifference(const std::vector<DepositedStep>& a, const std::vector<DepositedStep>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && SameRay(a[i].First, b[i].First) && SameRay(a[i].Second, b[i].Second) && SameBits(a[i].Value, b[i].Value)) {
        ++i;
    }
    return i;
}

// What a pair's hand-over looked like: how many steps had reached the sink
// when the first beam was done and when the second began.
struct HandOver {
    StepList& Sink;
    bool GoesOn = true;
    std::vector<std::pair<std::string, std::size_t>> Events;

    bool FirstDone()
    {
        Events.emplace_back("first done", Sink.Steps.size());
        return GoesOn;
    }
    void SecondBegins() { Events.emplace_back("second begins", Sink.Steps.size()); }
    void SecondDone() { Events.emplace_back("second done", Sink.Steps.size()); }
};

class BeamPairTest : public ::testing::Test {
protected:
    BeamPairTest() { model.StartUp('.'); }

    void Scene(const std::vector<std::pair<ParamId, double>>& settings, const std::vector<std::pair<double, double>>& points, const std::vector<BathymetryPoint>& bathymetry = {})
    {
        model.StartUp('.');
        // One metre a step, two sub-steps, beams of up to 3 km: long enough
        // for the second beam of a pair to fill what it may keep.
        for (const auto& [id, value] :
            std::vector<std::pair<ParamId, double>>{{ParamId::DistanceScale, 1}, {ParamId::DepthScale, 1}, {ParamId::DisplayStep, 1}, {ParamId::SimulationStep, 1}}) {
            model.Params[id].SetValue(value);
        }
        for (const auto& [id, value] : settings) {
            model.Params[id].SetValue(value);
        }
        model.Params.ReadParams(model.Settings);
        model.Profile.Count = 0;
        for (const auto& [depth, speed] : points) {
            model.Profile.Append(depth, speed);
        }
        model.Floor = FloorOfSettings(model.Settings, bathymetry);
        run.MaxRange = 3000;
    }

    // The beams traced one after another, each to its end.
    std::vector<DepositedStep> OneByOne(const std::vector<double>& angles, double tick = 0, bool pauses = false)
    {
        StepList sink;
        FakeRunHost host(run.BreakRequested, tick, onRedraw);
        BeamTracer<StepList> tracer(model.Settings, model.Profile, model.Floor, run, host, pauses, sink);
        tracer.NoteEnvironment();
        for (double angle : angles) {
            tracer.TraceLaunchedBeam(angle, model.Settings.DeltaAngle, 0);
        }
        return sink.Steps;
    }

    // The beams traced in pairs side by side, with one tracer.
    std::vector<DepositedStep> InPairs(const std::vector<double>& angles, double tick = 0, bool pauses = false)
    {
        StepList sink;
        FakeRunHost host(run.BreakRequested, tick, onRedraw);
        BeamTracer<StepList> tracer(model.Settings, model.Profile, model.Floor, run, host, pauses, sink);
        tracer.NoteEnvironment();
        for (std::size_t i = 0; i + 1 < angles.size(); i += 2) {
            HandOver handOver{sink, true, {}};
            tracer.TraceBeamPair(angles[i], angles[i + 1], model.Settings.DeltaAngle, 0, handOver);
            events.push_back(handOver.Events);
        }
        return sink.Steps;
    }

    RecordingMessageSink messages;
    Model model{messages};
    RunState run;
    std::function<void()> onRedraw;
    std::vector<std::vector<std::pair<std::string, std::size_t>>> events;
};

// Two beams side by side hand the sink the very steps, bit for bit and in
// the order, that tracing one after the other does: through splits, phases
// and a pressure-release surface, a sloping floor with absorption, and a
// second beam that outlasts what it may keep while the first is traced.
TEST_F(BeamPairTest, PairsGiveTheStepsOfBeamsTracedOneAfterAnother)
{
    const std::vector<std::pair<double, double>> munkLike{{0, 1520}, {300, 1500}, {1000, 1490}, {3000, 1515}};
    const struct {
        const char* name;
        std::vector<std::pair<ParamId, double>> settings;
        std::vector<std::pair<double, double>> profile;
        std::vector<BathymetryPoint> bathymetry;
        std::vector<double> angles;
    } cases[] = {
        {"splits", {{ParamId::SplitLimit, 4}, {ParamId::SplitBeamThreshold, 3}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 300}}, munkLike, {}, {-10, -9, 5, 6}},
        {"phase and a pressure-release surface", {{ParamId::Frequency, 50}, {ParamId::PressureReleaseSurface, 1}, {ParamId::DeltaAngle, 0.5}, {ParamId::SourceDepth, 100}},
            {{0, 1500}}, {}, {-30, -29.5, -20, -19.5}},
        {"sloping floor with absorption",
            {{ParamId::BottomDepth, 400}, {ParamId::BottomSpeed, 1700}, {ParamId::BottomDensity, 1.8}, {ParamId::BottomAttenuation, 0.5}, {ParamId::AbsorptionFrequency, 10000},
                {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 100}},
            munkLike, {{0, 400}, {1500, 250}, {3000, 500}}, {10, 11, 20, 21}},
        {"second beam far longer", {{ParamId::SurfaceBounce, 0}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 50}}, {{0, 1500}}, {}, {-60, 0, 0, -60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(c.settings, c.profile, c.bathymetry);
        const std::vector<DepositedStep> expected = OneByOne(c.angles);
        const std::vector<DepositedStep> paired = InPairs(c.angles);
        ASSERT_GT(expected.size(), 100U);
        EXPECT_EQ(paired.size(), expected.size());
        EXPECT_EQ(FirstDifference(paired, expected), expected.size());
    }
}

// The second beam's steps reach the sink only once the first is done, and a
// first beam that says no (a cancelled run) leaves the second out.
TEST_F(BeamPairTest, TheSecondBeamReachesTheSinkAfterTheFirstOrNotAtAll)
{
    Scene({{ParamId::SurfaceBounce, 0}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 50}}, {{0, 1500}});
    const std::size_t firstSteps = OneByOne({0}).size();
    const std::size_t bothSteps = OneByOne({0, -60}).size();
    InPairs({0, -60});
    ASSERT_EQ(events.size(), 1U);
    const std::vector<std::pair<std::string, std::size_t>> expected{{"first done", firstSteps}, {"second begins", firstSteps}, {"second done", bothSteps}};
    EXPECT_EQ(events[0], expected);

    StepList sink;
    FakeRunHost host(run.BreakRequested, 0);
    BeamTracer<StepList> tracer(model.Settings, model.Profile, model.Floor, run, host, false, sink);
    tracer.NoteEnvironment();
    HandOver cancelled{sink, false, {}};
    tracer.TraceBeamPair(0, -60, 1, 0, cancelled);
    EXPECT_EQ(sink.Steps.size(), firstSteps);
    EXPECT_EQ(cancelled.Events.size(), 1U);
}

// A pause that brings a new profile comes in the first beam at the same
// step either way; the second beam of the pair, partly traced before it,
// is traced anew after it, as if launched after the pause.
TEST_F(BeamPairTest, ThePairsSecondBeamIsTracedAnewAfterAPauseThatChangesTheProfile)
{
    Scene({{ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 100}}, {{0, 1500}, {3000, 1530}});
    model.Settings.RedrawInterval = 1000;
    int pauses = 0;
    onRedraw = [&] {
        ++pauses;
        model.Profile.At(1).Speed = 1560;
    };
    // The clock passes the redraw time of 0.2 s after 200 readings of a
    // millisecond each: a reading every eight steps puts the pause at the
    // first beam's 1600th step, once the second has kept all it may.
    run.NextRedrawTime = 0.2F;
    const std::vector<DepositedStep> expected = OneByOne({2, 3}, 0.001, true);
    ASSERT_EQ(pauses, 1);
    pauses = 0;
    model.Profile.At(1).Speed = 1530;
    run.NextRedrawTime = 0.2F;
    const std::vector<DepositedStep> paired = InPairs({2, 3}, 0.001, true);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(paired.size(), expected.size());
    EXPECT_EQ(FirstDifference(paired, expected), expected.size());
}

} // namespace
} // namespace varnok

#include "engine/beam_tracer.h"

#include "engine/model.h"
#include "engine/sea_floor.h"
#include "engine/step_record.h"
#include "support/fake_run_host.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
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

// Where the ray was before the step and after it: all a sink reads.
bool SameRay(const RayState& a, const RayState& b)
{
    return SameBits(a.Range, b.Range) && SameBits(a.Depth, b.Depth) && SameBits(a.PrevRange, b.PrevRange) && SameBits(a.PrevDepth, b.PrevDepth);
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

// The beams of a list in order, and what their hand-overs looked like:
// how many steps had reached the sink when each beam was done and when
// each began. With Gaps, every other ask finds no beam for now, so the
// tracer sometimes runs out of beams side by side and starts anew.
struct ListedBeams {
    StepList& Sink;
    std::vector<double> Angles;
    bool Gaps = false;
    bool GoesOn = true;
    std::size_t Next = 0;
    int Asked = 0;
    std::vector<std::pair<std::string, std::size_t>> Events;

    bool NextBeam(double& angle)
    {
        if ((Gaps && ++Asked % 2 == 0) || Next == Angles.size()) {
            return false;
        }
        angle = Angles[Next++];
        return true;
    }
    bool Done(double angle)
    {
        Events.emplace_back("done " + std::to_string(angle), Sink.Steps.size());
        return GoesOn;
    }
    void Begins() { Events.emplace_back("begins", Sink.Steps.size()); }
};

class BeamLanesTest : public ::testing::Test {
protected:
    BeamLanesTest() { model.StartUp('.'); }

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

    // The beams traced side by side.
    std::vector<DepositedStep> SideBySide(const std::vector<double>& angles, double tick = 0, bool pauses = false, bool gaps = false)
    {
        StepList sink;
        FakeRunHost host(run.BreakRequested, tick, onRedraw);
        BeamTracer<StepList> tracer(model.Settings, model.Profile, model.Floor, run, host, pauses, sink);
        tracer.NoteEnvironment();
        ListedBeams beams{sink, angles, gaps, true, 0, 0, {}};
        tracer.TraceBeams(model.Settings.DeltaAngle, 0, beams);
        events = beams.Events;
        return sink.Steps;
    }

    // What the hand-overs of beams traced one by one would look like.
    std::vector<std::pair<std::string, std::size_t>> EventsOneByOne(const std::vector<double>& angles)
    {
        std::vector<std::pair<std::string, std::size_t>> expected;
        std::vector<double> traced;
        for (double angle : angles) {
            expected.emplace_back("begins", OneByOne(traced).size());
            traced.push_back(angle);
            expected.emplace_back("done " + std::to_string(angle), OneByOne(traced).size());
        }
        return expected;
    }

    RecordingMessageSink messages;
    Model model{messages};
    RunState run;
    std::function<void()> onRedraw;
    std::vector<std::pair<std::string, std::size_t>> events;
};

// Scenes whose beams side by side must step as beams one after another do:
// through splits, phases and a pressure-release surface, a sloping floor
// with absorption, beams of very different length (a later beam outlasting
// what it may keep), and a tracer that runs out of beams side by side now
// and then.
struct LanesCase {
    const char* name;
    std::vector<std::pair<ParamId, double>> settings;
    std::vector<std::pair<double, double>> profile;
    std::vector<BathymetryPoint> bathymetry;
    std::vector<double> angles;
    bool gaps;
};

std::vector<LanesCase> LanesCases()
{
    const std::vector<std::pair<double, double>> munkLike{{0, 1520}, {300, 1500}, {1000, 1490}, {3000, 1515}};
    return {
        {"splits", {{ParamId::SplitLimit, 4}, {ParamId::SplitBeamThreshold, 3}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 300}}, munkLike, {}, {-10, -9, 5, 6, 7}, false},
        {"phase and a pressure-release surface", {{ParamId::Frequency, 50}, {ParamId::PressureReleaseSurface, 1}, {ParamId::DeltaAngle, 0.5}, {ParamId::SourceDepth, 100}},
            {{0, 1500}}, {}, {-30, -29.5, -20, -19.5, -19}, false},
        {"sloping floor with absorption",
            {{ParamId::BottomDepth, 400}, {ParamId::BottomSpeed, 1700}, {ParamId::BottomDensity, 1.8}, {ParamId::BottomAttenuation, 0.5}, {ParamId::AbsorptionFrequency, 10000},
                {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 100}},
            munkLike, {{0, 400}, {1500, 250}, {3000, 500}}, {10, 11, 20, 21}, false},
        {"beams of very different length", {{ParamId::SurfaceBounce, 0}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 50}}, {{0, 1500}}, {}, {-60, 0, 1, -60, 0, -60}, false},
        {"beams now and then", {{ParamId::SurfaceBounce, 0}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 50}}, {{0, 1500}}, {}, {-60, 0, 1, -60, 0, -60}, true},
    };
}

// Beams side by side hand the sink the very steps, bit for bit and in the
// order, that tracing one after another does, each beam's after a call of
// Begins and before its Done.
TEST_F(BeamLanesTest, BeamsSideBySideGiveTheStepsOfBeamsTracedOneAfterAnother)
{
    for (const LanesCase& c : LanesCases()) {
        SCOPED_TRACE(c.name);
        Scene(c.settings, c.profile, c.bathymetry);
        const std::vector<DepositedStep> expected = OneByOne(c.angles);
        const std::vector<DepositedStep> sideBySide = SideBySide(c.angles, 0, false, c.gaps);
        ASSERT_GT(expected.size(), 100U);
        EXPECT_EQ(sideBySide.size(), expected.size());
        EXPECT_EQ(FirstDifference(sideBySide, expected), expected.size());
        EXPECT_EQ(events, EventsOneByOne(c.angles));
    }
}

// Beams traced apart, each lane's steps to a list of its beam's own: a free
// lane takes the next beam (with gaps, only every other time it asks), and
// a lane other than the one with the earliest beam is held back now and
// then, as the parallel fan holds back a beam without room for its step.
struct BeamsApart {
    std::vector<double> Angles;
    bool Gaps = false;
    std::vector<std::vector<DepositedStep>> Steps = std::vector<std::vector<DepositedStep>>(Angles.size());
    std::vector<bool> Finished = std::vector<bool>(Angles.size());
    std::array<std::size_t, 2> Beams{};
    std::array<bool, 2> InUse{};
    std::size_t Next = 0;
    int Asked = 0;
    int HeldBack = 0;

    bool NextBeam(std::size_t lane, double& angle)
    {
        if ((Gaps && ++Asked % 2 == 0) || Next == Angles.size()) {
            return false;
        }
        Beams[lane] = Next;
        InUse[lane] = true;
        angle = Angles[Next++];
        return true;
    }
    template <class Clear> bool MayStep(std::size_t lane, const Clear&)
    {
        const std::size_t other = 1 - lane;
        const bool earliest = !InUse[other] || Beams[other] > Beams[lane];
        if (earliest || ++Asked % 3 != 0) {
            return true;
        }
        ++HeldBack;
        return false;
    }
    void Deposit(std::size_t lane, const RayState& first, const RayState& second, double value) { Steps[Beams[lane]].push_back({first, second, value}); }
    void Done(std::size_t lane)
    {
        InUse[lane] = false;
        EXPECT_FALSE(Finished[Beams[lane]]);
        Finished[Beams[lane]] = true;
    }
};

// Each beam traced apart gets the very steps, bit for bit and in the order,
// that it gets traced alone, whatever its neighbour in the other lane, the
// rays they share and the steps a lane is held back for.
TEST_F(BeamLanesTest, BeamsApartGiveEachBeamTheStepsOfTheBeamTracedAlone)
{
    for (const LanesCase& c : LanesCases()) {
        SCOPED_TRACE(c.name);
        Scene(c.settings, c.profile, c.bathymetry);
        StepList unused;
        FakeRunHost host(run.BreakRequested, 0);
        BeamTracer<StepList> tracer(model.Settings, model.Profile, model.Floor, run, host, false, unused);
        tracer.NoteEnvironment();
        BeamsApart beams{c.angles, c.gaps};
        tracer.TraceBeamsApart<2>(model.Settings.DeltaAngle, 0, beams);
        EXPECT_TRUE(unused.Steps.empty());
        EXPECT_GT(beams.HeldBack, 0);
        for (std::size_t beam = 0; beam < c.angles.size(); ++beam) {
            SCOPED_TRACE(c.angles[beam]);
            const std::vector<DepositedStep> expected = OneByOne({c.angles[beam]});
            ASSERT_GT(expected.size(), 10U);
            EXPECT_TRUE(beams.Finished[beam]);
            EXPECT_EQ(beams.Steps[beam].size(), expected.size());
            EXPECT_EQ(FirstDifference(beams.Steps[beam], expected), expected.size());
        }
    }
}

// A beam done that says no (a cancelled run) leaves the later beams out.
TEST_F(BeamLanesTest, ACancelAtABeamsEndLeavesTheLaterBeamsOut)
{
    Scene({{ParamId::SurfaceBounce, 0}, {ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 50}}, {{0, 1500}});
    StepList sink;
    FakeRunHost host(run.BreakRequested, 0);
    BeamTracer<StepList> tracer(model.Settings, model.Profile, model.Floor, run, host, false, sink);
    tracer.NoteEnvironment();
    ListedBeams beams{sink, {0, -60, 1}, false, false, 0, 0, {}};
    tracer.TraceBeams(1, 0, beams);
    EXPECT_EQ(sink.Steps.size(), OneByOne({0}).size());
    EXPECT_EQ(beams.Events.size(), 2U);
}

// A pause that brings a new profile comes in the first beam at the same
// step either way; the later beams, partly traced before it, are traced
// anew after it, as if launched after the pause, and no step taken before
// it is replayed after it: a pause early in the beams, when the steps of
// their start are still kept, and one late, once the later beams have kept
// all the steps they may.
TEST_F(BeamLanesTest, LaterBeamsAreTracedAnewAfterAPauseThatChangesTheProfile)
{
    // The clock passes the redraw time after this many readings of a
    // millisecond each, a reading every eight steps.
    const struct {
        const char* name;
        float redrawTime;
    } cases[] = {{"at the 80th step", 0.01F}, {"at the 1600th step", 0.2F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new profile leaves the speed at the source as it was, so that
        // the beams launched anew start as they did before the pause.
        Scene({{ParamId::DeltaAngle, 1}, {ParamId::SourceDepth, 100}}, {{0, 1500}, {100, 1500}, {3000, 1530}});
        model.Settings.RedrawInterval = 1000;
        int pauses = 0;
        onRedraw = [&] {
            ++pauses;
            model.Profile.At(2).Speed = 1560;
        };
        run.NextRedrawTime = c.redrawTime;
        const std::vector<DepositedStep> expected = OneByOne({2, 3, 4}, 0.001, true);
        ASSERT_EQ(pauses, 1);
        pauses = 0;
        model.Profile.At(2).Speed = 1530;
        run.NextRedrawTime = c.redrawTime;
        const std::vector<DepositedStep> sideBySide = SideBySide({2, 3, 4}, 0.001, true);
        EXPECT_EQ(pauses, 1);
        EXPECT_EQ(sideBySide.size(), expected.size());
        EXPECT_EQ(FirstDifference(sideBySide, expected), expected.size());
    }
}

// Chunks for one beam's steps, as a parallel fan's pool hands them out.
struct ChunkList final : StepChunkSource {
    std::vector<std::unique_ptr<StepChunk>> Chunks;

    StepChunk* NextChunk(std::size_t) override
    {
        Chunks.push_back(std::make_unique<StepChunk>());
        return Chunks.back().get();
    }
};

bool SamePolygon(const StepPolygon& a, const StepPolygon& b)
{
    return std::memcmp(a.Xs, b.Xs, sizeof a.Xs) == 0 && std::memcmp(a.Ys, b.Ys, sizeof a.Ys) == 0 && SameBits(a.Density, b.Density);
}

// A beam's polygons recorded into chunks, a step that starts where the last
// one ended sharing that side with it, come back bit for bit and in order:
// across the ends of chunks, where a beam's rays jump (a reflection, a
// split), where a start differs from the last end only in the sign of a
// zero, and after a polygon that reaches no cell and is left out.
TEST(StepRecordTest, ABeamsPolygonsComeBackFromItsChunksBitForBit)
{
    RecordingMessageSink messages;
    Model model{messages};
    model.StartUp('.');
    model.Field.ResetField(FieldSize{700, 500, 600, 400});
    const Polygon cells(model.Field, model.Settings, Shading::Stamped);
    ChunkList source;
    StepRecorder recorder(source, cells);
    recorder.BeginBeam(0);
    std::vector<StepPolygon> kept;
    double firstX = 1;
    double firstY = 100;
    double secondX = 1;
    double secondY = 120;
    for (int step = 0; step < 1000; ++step) {
        StepPolygon polygon{{firstX, firstX + 0.5, secondX + 0.5, secondX}, {firstY, firstY + 0.25, secondY + 0.125, secondY}, 1.0 / (step + 1)};
        if (step % 37 == 36) {
            polygon.Ys[0] += 3;
        }
        if (step == 500) {
            polygon.Ys[2] = 0.0;
        }
        if (step == 501) {
            polygon.Ys[3] = -0.0;
        }
        if (step == 700) {
            for (double& x : polygon.Xs) {
                x = 5000;
            }
        }
        recorder.Record(polygon);
        if (step != 700) {
            kept.push_back(polygon);
        }
        firstX = polygon.Xs[1];
        firstY = polygon.Ys[1];
        secondX = polygon.Xs[2];
        secondY = polygon.Ys[2];
        if (step == 700) {
            firstX = secondX = 360;
        }
    }
    std::vector<StepPolygon> back;
    bool fullOfShared = false;
    for (const std::unique_ptr<StepChunk>& chunk : source.Chunks) {
        fullOfShared = fullOfShared || chunk->Count == StepChunk::kCapacity;
        for (int i = 0; i < chunk->Count; ++i) {
            back.push_back(chunk->PolygonAt(static_cast<std::size_t>(i)));
        }
    }
    EXPECT_TRUE(fullOfShared) << "no chunk holds more polygons than it has room for sides two a polygon";
    ASSERT_EQ(back.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(SamePolygon(back[i], kept[i])) << "polygon " << i;
    }
}

} // namespace
} // namespace varnok

/*
 * Exercises a memo that keeps a ray step, from start motion to end state, and replays it on a
 * later ray. Started gives the start and Ended derives a made-up end from it, so kept and expected
 * ends come from the same arithmetic. Replay reports whether the ray matched, and changes the ray
 * only then.
 */
#include "engine/ray_step_memo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace varnok {
namespace {

// Comparing bytes tells 0.0 from -0.0, which == would call equal.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

RayState Started()
{
    RayState ray;
    ray.Range = 120.5;
    ray.Depth = 0;
    ray.VelRange = 1499.25;
    ray.VelDepth = -12.75;
    ray.TravelTime = 0.08;
    ray.PathLength = 121;
    ray.Energy = 3;
    ray.Phase = 0.5;
    return ray;
}

RayState Ended(const RayState& start)
{
    RayState ray = start;
    ray.PrevRange = start.Range;
    ray.PrevDepth = start.Depth;
    ray.Range = start.Range + 100;
    ray.Depth = start.Depth + 1;
    ray.VelRange = 1499;
    ray.VelDepth = -11;
    ray.TravelTime = start.TravelTime + 0.07;
    ray.PathLength = start.PathLength + 100.5;
    ray.ProfileInterval = 7;
    return ray;
}

// A kept step is replayed only for a ray that starts it bit for bit alike
// (the sign of a zero or one unit in the last place of any part of its
// motion makes another step), and never after the memo forgot.
TEST(RayStepMemoTest, ReplaysAStepOnlyForTheVeryStateItStartedFrom)
{
    const RayState start = Started();
    const struct {
        const char* name;
        std::function<void(RayState&, RayStepMemo&)> change;
        bool replayed;
    } cases[] = {
        {"the same state", [](RayState&, RayStepMemo&) {}, true},
        {"another energy and phase", [](RayState& ray, RayStepMemo&) { ray.Energy = 1, ray.Phase = 0; }, true},
        {"another profile interval", [](RayState& ray, RayStepMemo&) { ray.ProfileInterval = 3; }, true},
        {"a negative zero depth", [](RayState& ray, RayStepMemo&) { ray.Depth = -0.0; }, false},
        {"a range one ULP on", [](RayState& ray, RayStepMemo&) { ray.Range = std::nextafter(ray.Range, 1e9); }, false},
        {"a velocity one ULP on", [](RayState& ray, RayStepMemo&) { ray.VelDepth = std::nextafter(ray.VelDepth, 0.0); }, false},
        {"a travel time one ULP on", [](RayState& ray, RayStepMemo&) { ray.TravelTime = std::nextafter(ray.TravelTime, 1.0); }, false},
        {"a path one ULP on", [](RayState& ray, RayStepMemo&) { ray.PathLength = std::nextafter(ray.PathLength, 0.0); }, false},
        {"after the memo forgot", [](RayState&, RayStepMemo& memo) { memo.Forget(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RayStepMemo memo;
        // The step is kept before the case's change runs, so a changed ray no longer matches the
        // kept start and Forget has something to drop.
        memo.Keep(RayMotion::Of(start), Ended(start));
        RayState ray = start;
        c.change(ray, memo);
        const RayState before = ray;
        ASSERT_EQ(memo.Replay(ray), c.replayed);
        // A replayed ray takes the kept motion but holds on to its own energy and phase, so the
        // expected end is built from the ray itself: with Energy 1 and Phase 0 it ends with 1 and
        // 0, not with the 3 and 0.5 of the kept step.
        const RayState expected = c.replayed ? Ended(before) : before;
        EXPECT_TRUE(RayMotion::Of(ray).SameAs(RayMotion::Of(expected)));
        EXPECT_TRUE(SameBits(ray.PrevRange, expected.PrevRange) && SameBits(ray.PrevDepth, expected.PrevDepth));
        EXPECT_TRUE(SameBits(ray.Energy, expected.Energy) && SameBits(ray.Phase, expected.Phase));
        EXPECT_EQ(ray.ProfileInterval, expected.ProfileInterval);
    }
}

// An empty memo replays nothing, also a ray of all zeros.
TEST(RayStepMemoTest, AnEmptyMemoReplaysNothing)
{
    RayStepMemo memo;
    // A memo that compared this ray with blank storage, without knowing that it is empty, could
    // take it for a match.
    RayState ray;
    EXPECT_FALSE(memo.Replay(ray));
    memo.Forget();
    memo.Keep(RayMotion::Of(Started()), Ended(Started()));
    memo.Forget();
    EXPECT_FALSE(memo.Replay(ray));
}

} // namespace
} // namespace varnok

/*
 * Pins down the easing curves as pure functions of progress, with no engine or clock involved.
 * Most tests walk a table or loop over curve indices and go through two small helpers, one turning
 * an index into a curve and one sampling a curve over the range 0 to 1. Exact comparison is used
 * where a tween must land on its ends, and tolerances where a formula may round. The last test
 * covers integers converted to enum values, including the error lines that bad ones log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/Ease.h"

using namespace engine;

namespace {

// Does no range check, so callers keep i within 0 to kEaseCount - 1.
Ease curve(int i) { return static_cast<Ease>(i); }
// With start 0 and end 1 the result is the bare curve shape, which may leave 0..1 for curves that
// overshoot.
float unit(Ease e, float t) { return ease(e, 0, 1, t); }

}  // namespace

// The position in this list is the enum's integer value, the same number easeFromInt accepts, so
// inserting or reordering a curve would change what an existing number means.
TEST(Ease, CurvesAreStoredInTheirFixedOrder) {
    const char* const order[] = {
        "easeInQuad", "easeOutQuad", "easeInOutQuad",
        "easeInCubic", "easeOutCubic", "easeInOutCubic",
        "easeInQuart", "easeOutQuart", "easeInOutQuart",
        "easeInQuint", "easeOutQuint", "easeInOutQuint",
        "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInExpo", "easeOutExpo", "easeInOutExpo",
        "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "linear", "spring", "easeInBounce",
        "easeOutBounce", "easeInOutBounce", "easeInBack",
        "easeOutBack", "easeInOutBack", "easeInElastic",
        "easeOutElastic", "easeInOutElastic", "punch",
    };
    // An ASSERT, because the loop below indexes order by kEaseCount and would read past the array
    // if the sizes differed.
    ASSERT_EQ(std::size(order), static_cast<std::size_t>(kEaseCount));
    for (int i = 0; i < kEaseCount; ++i) EXPECT_STREQ(easeName(curve(i)), order[i]) << i;
    EXPECT_EQ(static_cast<int>(Ease::linear), 21);
    EXPECT_EQ(static_cast<int>(Ease::punch), 32);
    EXPECT_EQ(static_cast<int>(Loop::None), 0);
    EXPECT_EQ(static_cast<int>(Loop::Loop), 1);
    EXPECT_EQ(static_cast<int>(Loop::PingPong), 2);
}

// Every curve lands exactly on its ends, whatever the rounding of its formula;
// punch comes back to where it started. Progress outside 0..1 (or NaN) clamps.
TEST(Ease, EveryCurveHitsItsEndPointsExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Range {
        float start, end;
    };
    // Covers rising, falling and flat ranges. The last is tiny next to its start: floats near
    // 10000 are about 0.001 apart, so start + (end - start) can't be relied on to give the exact
    // end.
    const Range ranges[] = {{0, 1}, {0.1f, 0.7f}, {-3, 5}, {7, -2.3f}, {2, 2}, {1e4f, 1e4f + 0.3f}};
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = curve(i);
        for (auto [s, end] : ranges) {
            const float atEnd = e == Ease::punch ? s : end;
            SCOPED_TRACE(std::string(easeName(e)) + " " + std::to_string(s) + ".." + std::to_string(end));
            EXPECT_EQ(ease(e, s, end, 0), s);
            EXPECT_EQ(ease(e, s, end, -0.5f), s);
            EXPECT_EQ(ease(e, s, end, nan), s);
            EXPECT_EQ(ease(e, s, end, 1), atEnd);
            EXPECT_EQ(ease(e, s, end, 1.5f), atEnd);
            EXPECT_TRUE(std::isfinite(ease(e, s, end, 0.37f)));
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease e;
        float t, expected;
    };
    // Mirrored entries check each other: easeInBounce at 0.5 is 1 - 0.765625 = 0.234375, and
    // easeInElastic at 0.9 is 1 - 1.25 = -0.25.
    const Case cases[] = {
        {Ease::linear, 0.3f, 0.3f},
        {Ease::easeInQuad, 0.5f, 0.25f},
        {Ease::easeOutQuad, 0.5f, 0.75f},
        {Ease::easeInCubic, 0.5f, 0.125f},
        {Ease::easeOutQuart, 0.5f, 0.9375f},
        {Ease::easeInQuint, 0.5f, 0.03125f},
        {Ease::easeInSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::easeOutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::easeInExpo, 0.5f, 0.03125f},
        {Ease::easeOutExpo, 0.5f, 0.96875f},
        {Ease::easeInCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::easeOutBounce, 0.2f, 0.3025f},
        {Ease::easeOutBounce, 0.5f, 0.765625f},
        {Ease::easeInBounce, 0.5f, 0.234375f},
        {Ease::easeInBack, 0.5f, -0.0876975f},
        {Ease::easeOutBack, 0.5f, 1.0876975f},
        {Ease::easeOutElastic, 0.1f, 1.25f},
        {Ease::easeInElastic, 0.9f, -0.25f},
    };
    for (auto c : cases) EXPECT_NEAR(unit(c.e, c.t), c.expected, 1e-5f) << easeName(c.e) << " at " << c.t;
    // The scale of the range carries through.
    EXPECT_NEAR(ease(Ease::easeInQuad, 10, 20, 0.5f), 12.5f, 1e-5f);
    // A falling range: easeOutQuad gives 0.75 at half time, so 20 - 10 * 0.75 = 12.5.
    EXPECT_NEAR(ease(Ease::easeOutQuad, 20, 10, 0.5f), 12.5f, 1e-5f);
}

// Ease-in is ease-out played backwards, and ease-in-out is ease-in then
// ease-out on half the time each.
TEST(Ease, InOutAndInOutFamiliesAgree) {
    struct Family {
        Ease in, out, inOut;
        bool inOutIsHalves;  // back and elastic tune their in-out variant
    };
    const Family families[] = {
        {Ease::easeInQuad, Ease::easeOutQuad, Ease::easeInOutQuad, true},
        {Ease::easeInCubic, Ease::easeOutCubic, Ease::easeInOutCubic, true},
        {Ease::easeInQuart, Ease::easeOutQuart, Ease::easeInOutQuart, true},
        {Ease::easeInQuint, Ease::easeOutQuint, Ease::easeInOutQuint, true},
        {Ease::easeInSine, Ease::easeOutSine, Ease::easeInOutSine, true},
        {Ease::easeInExpo, Ease::easeOutExpo, Ease::easeInOutExpo, true},
        {Ease::easeInCirc, Ease::easeOutCirc, Ease::easeInOutCirc, true},
        {Ease::easeInBounce, Ease::easeOutBounce, Ease::easeInOutBounce, true},
        {Ease::easeInBack, Ease::easeOutBack, Ease::easeInOutBack, false},
        {Ease::easeInElastic, Ease::easeOutElastic, Ease::easeInOutElastic, false},
    };
    for (auto f : families) {
        SCOPED_TRACE(easeName(f.in));
        EXPECT_NEAR(unit(f.inOut, 0.5f), 0.5f, 1e-5f);
        // Samples run 0.05, 0.15 up to 0.95 and step over the midpoint, which is why 0.5 has its
        // own check above.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(unit(f.in, t), 1 - unit(f.out, 1 - t), 1e-5f) << t;
            if (!f.inOutIsHalves) continue;
            // For quad at t = 0.15, ease-in at 0.3 is 0.09, halved to 0.045; at 0.85, ease-out at
            // 0.7 is 0.91, giving 0.5 + 0.455 = 0.955.
            float halves = t < 0.5f ? unit(f.in, 2 * t) / 2 : 0.5f + unit(f.out, 2 * t - 1) / 2;
            EXPECT_NEAR(unit(f.inOut, t), halves, 1e-5f) << t;
        }
    }
}

TEST(Ease, OvershootingCurvesOvershootAndPunchSettles) {
    auto peak = [](Ease e) {
        float best = -1e9f;
        // Leaves out both ends, so a peak above 1 comes from inside the curve. The grid can miss
        // the true top by a little.
        for (int i = 1; i < 1000; ++i) best = std::max(best, unit(e, static_cast<float>(i) / 1000));
        return best;
    };
    EXPECT_GT(peak(Ease::spring), 1.02f);
    EXPECT_GT(peak(Ease::easeOutBack), 1.05f);
    EXPECT_GT(peak(Ease::easeOutElastic), 1.1f);
    EXPECT_LE(peak(Ease::easeOutBounce), 1.f);
    // Punch: its first swing reaches the full amount, later ones swing back
    // the other way and die out.
    EXPECT_NEAR(peak(Ease::punch), 1.f, 1e-3f);
    EXPECT_LT(unit(Ease::punch, 0.25f), -0.2f);
    EXPECT_LT(std::abs(unit(Ease::punch, 0.95f)), 0.02f);
    // For punch the end value marks the reach of the swing, not where it stops: near its peak it
    // gives 1 + 0.5 * 1 = 1.5.
    EXPECT_NEAR(ease(Ease::punch, 1, 1.5f, 0.0697f), 1.5f, 1e-3f);
}

TEST(Ease, StoredKindsOutOfRangeFallBackWithAnError) {
    log::Capture capture;
    EXPECT_EQ(easeFromInt(0), Ease::easeInQuad);
    EXPECT_EQ(easeFromInt(32), Ease::punch);
    EXPECT_EQ(loopFromInt(2), Loop::PingPong);
    // Must come before the bad values below, as it shows that valid numbers, including the highest
    // curve, log nothing.
    EXPECT_TRUE(capture.lines().empty());
    // 33 is the first number past punch.
    EXPECT_EQ(easeFromInt(33), Ease::linear);
    EXPECT_EQ(easeFromInt(-1), Ease::linear);
    EXPECT_EQ(loopFromInt(3), Loop::None);
    EXPECT_EQ(capture.count("[error] Ease kind 33 does not exist; using linear"), 1);
    EXPECT_EQ(capture.count("[error] Loop kind 3 does not exist"), 1);
    EXPECT_STREQ(easeName(static_cast<Ease>(40)), "unknown");
}

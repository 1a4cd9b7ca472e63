#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweener.h"

using namespace engine;

namespace {

const float kFrame = 0.02f;  // 5 frames make 0.1 s

// Receives tween callbacks and writes them down in order.
class Receiver : public Component {
public:
    std::vector<float> floats;
    std::vector<glm::vec2> pairs;
    std::vector<glm::vec3> triples;
    std::vector<std::string> journal;
    std::function<void()> onDone;  // extra work in the completion
    std::function<void(float)> onValue;
    std::function<void()> inFrame;  // run (once) from this component's next frame hook

    void onCreate() override {
        bind("OnValue", &Receiver::OnValue);
        bind("OnPair", &Receiver::OnPair);
        bind("OnTriple", &Receiver::OnTriple);
        bind("OnDone", &Receiver::OnDone);
    }
    void onFrame() override {
        if (inFrame) std::exchange(inFrame, nullptr)();
    }
    void OnValue(float v) {
        floats.push_back(v);
        journal.push_back("value " + std::to_string(v));
        if (onValue) onValue(v);
    }
    void OnPair(glm::vec2 v) { pairs.push_back(v); }
    void OnTriple(glm::vec3 v) { triples.push_back(v); }
    void OnDone() {
        journal.push_back("done");
        if (onDone) onDone();
    }
    int done() const { return static_cast<int>(std::count(journal.begin(), journal.end(), "done")); }
};

class TweenerTest : public ::testing::Test {
protected:
    TweenerTest() : tweener(e.addSystem<Tweener>()) {}

    Receiver& receiver(const char* name = "R") { return e.createObject(name).addComponent<Receiver>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(kFrame);
    }
    static TweenArgs linear(float duration, float delay = 0) {
        TweenArgs a;
        a.duration = duration;
        a.delay = delay;
        a.ease = Ease::linear;
        a.onUpdate = "OnValue";
        a.onComplete = "OnDone";
        return a;
    }

    Engine e;
    Tweener& tweener;
};

void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        if (!std::isnan(want[i])) {
            EXPECT_NEAR(got[i], want[i], 1e-4f) << "frame " << i;
        }
}

void expectNear(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

TEST_F(TweenerTest, IsFoundThroughItsEngine) {
    EXPECT_EQ(Tweener::of(e), &tweener);
    Engine other;
    EXPECT_EQ(Tweener::of(other), nullptr);
}

// One update a frame, the last with the exact end value, then the completion once.
TEST_F(TweenerTest, ValueTweenUpdatesEveryFrameAndCompletesOnce) {
    Receiver& r = receiver();
    int id = tweener.valueTo(r.gameObject(), 0.f, 10.f, linear(0.1f));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(tweener.isRunning(id));
    EXPECT_TRUE(tweener.isTweening(r.gameObject()));
    frames(8);
    expectNear(r.floats, {2, 4, 6, 8, 10});
    EXPECT_EQ(r.floats.back(), 10.f);
    ASSERT_EQ(r.journal.size(), 6u);
    EXPECT_EQ(r.journal.back(), "done");
    EXPECT_FALSE(tweener.isRunning(id));
    EXPECT_FALSE(tweener.isTweening(r.gameObject()));
    EXPECT_EQ(tweener.count(), 0u);
}

// Made by a component during a frame, a tween takes its first step (progress
// 0) in that frame's animate pass and ends its duration after it was made,
// like a delayed call would.
TEST_F(TweenerTest, TweenMadeDuringAFrameStepsInThatFrame) {
    Receiver& r = receiver();
    r.inFrame = [&] { tweener.valueTo(r.gameObject(), 0.f, 1.f, linear(0.1f)); };
    frames(1);
    expectNear(r.floats, {0});
    frames(4);
    EXPECT_EQ(r.done(), 0);
    frames(1);
    expectNear(r.floats, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1});
    EXPECT_EQ(r.done(), 1);
}

TEST_F(TweenerTest, CallbacksGoToTheGivenTargets) {
    Receiver& self = receiver("Self");
    Receiver& updates = receiver("Updates");
    Receiver& completion = receiver("Completion");
    TweenArgs a = linear(0.1f);
    a.onUpdate = "OnPair";
    a.updateTarget = &updates.gameObject();
    a.completeTarget = &completion.gameObject();
    tweener.valueTo(self.gameObject(), glm::vec2(0, 10), glm::vec2(5, -10), a);
    frames(6);
    EXPECT_TRUE(self.pairs.empty());
    EXPECT_EQ(self.done(), 0);
    ASSERT_EQ(updates.pairs.size(), 5u);
    EXPECT_NEAR(updates.pairs[1].x, 2.f, 1e-4f);
    EXPECT_NEAR(updates.pairs[1].y, 2.f, 1e-4f);
    EXPECT_EQ(updates.pairs.back(), glm::vec2(5, -10));
    EXPECT_EQ(updates.done(), 0);
    EXPECT_EQ(completion.done(), 1);
}

// Axes not given keep the value the object has when the delay ends, and the
// tween starts from the scale of that moment too.
TEST_F(TweenerTest, ScaleStartsWhenItsDelayEndsAndKeepsAxesNotGiven) {
    GameObject& o = e.createObject("O");
    o.transform().setLocalScale({2, 3, 4});
    TweenArgs a = linear(0.1f, 0.05f);
    tweener.scaleTo(o, 1.f, std::nullopt, 0.f, a);
    frames(2);  // 0.04 s: still waiting
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2, 3, 4));
    o.transform().setLocalScale({6, 5, 4});
    frames(1);  // 0.06 s: starts from (6, 5, 4)
    expectNear(o.transform().localScale(), {6 - 5 * 0.1f, 5, 4 - 4 * 0.1f});
    frames(2);
    expectNear(o.transform().localScale(), {6 - 5 * 0.5f, 5, 4 - 4 * 0.5f});
    frames(3);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1, 5, 0));
    EXPECT_EQ(tweener.count(), 0u);
}

TEST_F(TweenerTest, MoveIsInWorldCoordinatesUnlessLocal) {
    struct Case {
        bool local;
        glm::vec3 localEnd, worldEnd;
    };
    // The parent sits at x 10 with scale 2: world x = 10 + 2 * local x.
    const Case cases[] = {{false, {-2.5f, 1, 2}, {5, 2, 4}}, {true, {5, 1, 2}, {20, 2, 4}}};
    for (auto c : cases) {
        SCOPED_TRACE(c.local ? "local" : "world");
        GameObject& parent = e.createObject("Parent");
        parent.transform().setLocalPosition({10, 0, 0});
        parent.transform().setLocalScale(glm::vec3(2));
        GameObject& o = e.createObject("O", &parent);
        o.transform().setLocalPosition({1, 1, 2});
        TweenArgs a = linear(0.1f);
        a.local = c.local;
        a.onUpdate = "OnTriple";
        Receiver& r = o.addComponent<Receiver>();
        tweener.moveTo(o, 5.f, std::nullopt, std::nullopt, a);
        frames(6);
        expectNear(o.transform().localPosition(), c.localEnd);
        expectNear(o.transform().position(), c.worldEnd);
        ASSERT_EQ(r.triples.size(), 5u);  // the update carries the new position
        expectNear(r.triples.back(), c.local ? c.localEnd : c.worldEnd);
    }
}

// A new scale (or move) tween throws out the running one the moment it is
// made, even while it waits for its own delay; other kinds are untouched.
TEST_F(TweenerTest, ScaleOrMoveReplacesTheSameKindOnlyValuesRunSideBySide) {
    Receiver& r = receiver();
    GameObject& o = r.gameObject();
    o.transform().setLocalScale(glm::vec3(0));
    TweenArgs a = linear(0.1f);
    a.onUpdate.clear();
    a.onComplete.clear();
    int first = tweener.scaleTo(o, glm::vec3(1), a);
    int move = tweener.moveTo(o, glm::vec3(0, 10, 0), a);
    int valueA = tweener.valueTo(o, 0.f, 1.f, linear(0.1f));
    int valueB = tweener.valueTo(o, 100.f, 200.f, linear(0.1f));
    frames(3);
    expectNear(o.transform().localScale(), glm::vec3(0.6f));
    a.delay = 0.04f;
    int second = tweener.scaleTo(o, glm::vec3(2), a);
    EXPECT_FALSE(tweener.isRunning(first));
    EXPECT_TRUE(tweener.isRunning(second));
    EXPECT_TRUE(tweener.isRunning(move));
    EXPECT_TRUE(tweener.isRunning(valueA));
    EXPECT_TRUE(tweener.isRunning(valueB));
    frames(2);  // the old tween no longer drives it: it holds until the new one starts
    expectNear(o.transform().localScale(), glm::vec3(0.6f));
    frames(6);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2));
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 10, 0));
    // Both value tweens ran to the end, each completing once.
    expectNear(r.floats, {0.2f, 120, 0.4f, 140, 0.6f, 160, 0.8f, 180, 1, 200});
    EXPECT_EQ(r.done(), 2);
}

TEST_F(TweenerTest, StopEndsTweensWhereTheyAreWithoutCompletion) {
    Receiver& r = receiver();
    Receiver& other = receiver("Other");
    GameObject& o = r.gameObject();
    TweenArgs a = linear(0.1f);
    tweener.valueTo(o, 0.f, 1.f, a);
    a.onUpdate.clear();
    tweener.scaleTo(o, glm::vec3(3), a);
    int delayed = tweener.valueTo(o, 0.f, 1.f, linear(0.1f, 1));
    int keep = tweener.valueTo(other.gameObject(), 0.f, 1.f, a);
    int one = tweener.valueTo(other.gameObject(), 5.f, 6.f, linear(1));
    frames(2);
    tweener.stop(o);
    tweener.stop(one);
    EXPECT_FALSE(tweener.isTweening(o));
    EXPECT_FALSE(tweener.isRunning(delayed));
    EXPECT_FALSE(tweener.isRunning(one));
    EXPECT_TRUE(tweener.isRunning(keep));
    EXPECT_EQ(tweener.count(), 1u);
    const glm::vec3 held = o.transform().localScale();
    frames(60);
    EXPECT_EQ(o.transform().localScale(), held);
    EXPECT_EQ(r.done(), 0);
    EXPECT_EQ(r.floats.size(), 2u);
    EXPECT_EQ(other.done(), 1);
    EXPECT_EQ(tweener.count(), 0u);
}

// Values over 5 frames of 0.02 s for a 0.1 s tween from 0 to 1. NaN: a wrap
// point, where either end is right.
TEST_F(TweenerTest, LoopKindsRestartOrGoBackAndNeverComplete) {
    const float any = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Loop loop;
        std::vector<float> values;
        int completions;
    };
    const Case cases[] = {
        {Loop::None, {0.2f, 0.4f, 0.6f, 0.8f, 1}, 1},
        {Loop::Loop, {0.2f, 0.4f, 0.6f, 0.8f, any, 0.2f, 0.4f, 0.6f, 0.8f, any, 0.2f, 0.4f}, 0},
        {Loop::PingPong, {0.2f, 0.4f, 0.6f, 0.8f, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0, 0.2f, 0.4f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.loop));
        Receiver& r = receiver();
        TweenArgs a = linear(0.1f);
        a.loop = c.loop;
        tweener.valueTo(r.gameObject(), 0.f, 1.f, a);
        frames(12);
        std::vector<float> got = r.floats;
        if (c.loop == Loop::None) {
            EXPECT_EQ(got.size(), 5u);
        }
        got.resize(std::min(got.size(), c.values.size()));
        expectNear(got, c.values);
        EXPECT_EQ(r.done(), c.completions);
        EXPECT_EQ(tweener.isTweening(r.gameObject()), c.loop != Loop::None);
        tweener.stop(r.gameObject());
    }
}

// A zero or negative duration lands on the end value at once when its delay
// has passed: one update with the end value, then the completion.
TEST_F(TweenerTest, ZeroDurationEndsAtOnceOnTheTarget) {
    struct Case {
        float duration, delay;
        Loop loop;
        int framesBeforeIt;  // frames run before it lands (0: inside the call)
        int completions;
    };
    const Case cases[] = {
        {0, 0, Loop::None, 0, 1},       {-1, 0, Loop::None, 0, 1},   {0, 0.05f, Loop::None, 3, 1},
        {-0.5f, 0.05f, Loop::None, 3, 1}, {0, 0, Loop::PingPong, 0, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration) + " delay " + std::to_string(c.delay));
        Receiver& r = receiver();
        r.gameObject().transform().setLocalScale(glm::vec3(1));
        TweenArgs a = linear(c.duration, c.delay);
        a.loop = c.loop;
        tweener.valueTo(r.gameObject(), 3.f, 7.f, a);
        TweenArgs s = a;
        s.onUpdate.clear();
        s.onComplete.clear();
        tweener.scaleTo(r.gameObject(), 0.f, 0.f, std::nullopt, s);
        if (c.framesBeforeIt > 0) {
            frames(c.framesBeforeIt - 1);
            EXPECT_TRUE(r.journal.empty());
            EXPECT_EQ(r.gameObject().transform().localScale(), glm::vec3(1));
            frames(1);
        }
        EXPECT_EQ(r.floats, std::vector<float>{7.f});
        EXPECT_EQ(r.done(), c.completions);
        if (c.completions) {
            EXPECT_EQ(r.journal.back(), "done");
        }
        EXPECT_EQ(r.gameObject().transform().localScale(), glm::vec3(0, 0, 1));
        EXPECT_FALSE(tweener.isTweening(r.gameObject()));
        frames(5);
        EXPECT_EQ(r.floats.size(), 1u);
        e.destroyNow(r.gameObject());
    }
}

// Pausing (time scale 0) holds the delay and the progress of scaled tweens;
// unscaled ones carry on in real time.
TEST_F(TweenerTest, UnscaledTweensRunWhileTimeScaleIsZero) {
    struct Case {
        bool unscaled;
        float delay;
        int completions;
    };
    const Case cases[] = {{false, 0, 0}, {false, 0.04f, 0}, {true, 0, 1}, {true, 0.04f, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.unscaled ? "unscaled" : "scaled") + " delay " + std::to_string(c.delay));
        Receiver& r = receiver();
        e.time().setTimeScale(0);
        TweenArgs a = linear(0.1f, c.delay);
        a.unscaled = c.unscaled;
        tweener.valueTo(r.gameObject(), 0.f, 1.f, a);
        frames(10);
        EXPECT_EQ(r.done(), c.completions);
        if (!c.unscaled) {
            for (float v : r.floats) EXPECT_EQ(v, 0.f);
            e.time().setTimeScale(1);
            frames(10);
            EXPECT_EQ(r.done(), 1);
        }
        EXPECT_EQ(r.floats.back(), 1.f);
        e.time().setTimeScale(1);
    }
}

// The tweened object goes away: its tweens end without a word. A receiver
// that goes away only misses its calls.
TEST_F(TweenerTest, RemovedObjectEndsItsTweensSilently) {
    log::Capture capture;
    Receiver& r = receiver();
    Receiver& listener = receiver("Listener");
    TweenArgs a = linear(0.1f);
    a.completeTarget = &listener.gameObject();
    tweener.valueTo(r.gameObject(), 0.f, 1.f, a);
    tweener.scaleTo(r.gameObject(), glm::vec3(4), linear(0.1f, 0.05f));
    e.destroy(r.gameObject());
    frames(10);
    EXPECT_EQ(listener.done(), 0);
    EXPECT_EQ(tweener.count(), 0u);

    Receiver& o = receiver("Tweened");
    Receiver& updates = receiver("Updates");
    a = linear(0.1f);
    a.updateTarget = &updates.gameObject();
    tweener.valueTo(o.gameObject(), 0.f, 1.f, a);
    frames(2);
    e.destroyNow(updates.gameObject());
    frames(5);
    EXPECT_EQ(o.done(), 1);
    EXPECT_TRUE(capture.lines().empty());

    // Made on an object that is already gone: nothing starts.
    GameObject& gone = e.createObject("Gone");
    e.destroyNow(gone);
    EXPECT_EQ(tweener.valueTo(gone, 0.f, 1.f, linear(0.1f)), 0);
    EXPECT_EQ(tweener.count(), 0u);
}

// The fade pattern: a completion that starts the next tween on the same object.
TEST_F(TweenerTest, CompletionMayStartTheNextTween) {
    Receiver& r = receiver();
    int chained = 0;
    r.onDone = [&] {
        if (chained++ == 0) tweener.valueTo(r.gameObject(), 1.f, 0.f, linear(0.1f, 0.04f));
    };
    tweener.valueTo(r.gameObject(), 0.f, 1.f, linear(0.1f));
    frames(5);
    EXPECT_EQ(r.done(), 1);
    EXPECT_TRUE(tweener.isTweening(r.gameObject()));
    frames(1);
    EXPECT_EQ(r.floats.size(), 5u);  // waiting out the delay
    frames(1);
    EXPECT_EQ(r.floats.back(), 1.f);  // started: progress 0 of 1 to 0
    frames(5);
    EXPECT_EQ(r.done(), 2);
    EXPECT_EQ(r.floats.back(), 0.f);
    EXPECT_EQ(tweener.count(), 0u);
}

TEST_F(TweenerTest, UpdateThatStopsItsTweenPreventsTheCompletion) {
    Receiver& r = receiver();
    r.onValue = [&](float v) {
        if (v >= 1) tweener.stop(r.gameObject());
    };
    tweener.valueTo(r.gameObject(), 0.f, 1.f, linear(0.1f));
    frames(8);
    EXPECT_EQ(r.floats.back(), 1.f);
    EXPECT_EQ(r.done(), 0);
}

TEST_F(TweenerTest, PunchSwingsAndSettlesOnTheScaleItStartedFrom) {
    GameObject& o = e.createObject("Button");
    o.transform().setLocalScale({1, 2, 1});
    TweenArgs a;
    a.duration = 0.5f;
    a.local = true;
    tweener.punchScale(o, glm::vec3(0.1f, 0.2f, 0), a);
    float high = 0, low = 10;
    for (int i = 0; i < 24; ++i) {
        e.runFrame(kFrame);
        high = std::max(high, o.transform().localScale().y);
        low = std::min(low, o.transform().localScale().y);
        EXPECT_EQ(o.transform().localScale().z, 1.f);
    }
    EXPECT_GT(high, 2.15f);
    EXPECT_LE(high, 2.2f + 1e-4f);
    EXPECT_LT(low, 1.95f);
    frames(2);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1, 2, 1));
    EXPECT_FALSE(tweener.isTweening(o));

    // Endless, and a new punch first puts the object back at rest.
    a.loop = Loop::Loop;
    tweener.punchScale(o, glm::vec3(0.5f), a);
    frames(53);
    EXPECT_TRUE(tweener.isTweening(o));
    EXPECT_NE(o.transform().localScale(), glm::vec3(1, 2, 1));
    tweener.punchScale(o, glm::vec3(0.5f), a);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1, 2, 1));
    EXPECT_EQ(tweener.count(), 1u);
}

// The camera shake: jitter within the amount, dying away, ending where it began.
TEST_F(TweenerTest, ShakeJittersWithinTheAmountAndEndsAtRest) {
    GameObject& camera = e.createObject("Camera");
    camera.transform().setEulerAngles({10, 30, 0});
    const glm::quat rest = camera.transform().rotation();
    TweenArgs a;
    a.duration = 0.5f;
    a.ease = Ease::linear;
    tweener.shakeRotation(camera, glm::vec3(1, 0, 1), a);
    float widest = 0, late = 0;
    for (int i = 1; i < 25; ++i) {
        e.runFrame(kFrame);
        const glm::quat q = camera.transform().rotation();
        const float degrees = glm::degrees(glm::angle(glm::inverse(rest) * q));
        EXPECT_LE(degrees, 1.5f);  // both axes at full amount
        widest = std::max(widest, degrees);
        if (i > 20) late = std::max(late, degrees);
    }
    EXPECT_GT(widest, 0.3f);
    EXPECT_LT(late, 0.25f);
    frames(2);
    const glm::quat end = camera.transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(end, rest)), 1.f, 1e-6f);
    EXPECT_FALSE(tweener.isTweening(camera));
}

// Mistakes in the content get one clear line each, never a crash.
TEST_F(TweenerTest, BadCallbacksAndNumbersAreReportedOnce) {
    log::Capture capture;
    Receiver& r = receiver();
    TweenArgs a = linear(0.1f);
    a.onUpdate = "NoSuchOperation";
    tweener.valueTo(r.gameObject(), 0.f, 1.f, a);
    frames(8);
    EXPECT_EQ(capture.count("[error] Tween of \"R\": \"R\" has no operation \"NoSuchOperation\""), 1);
    EXPECT_EQ(r.done(), 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(tweener.valueTo(r.gameObject(), 0.f, nan, linear(0.1f)), 0);
    EXPECT_EQ(capture.count("a target value is not a number"), 1);
    tweener.valueTo(r.gameObject(), 0.f, 1.f, linear(nan));
    EXPECT_EQ(capture.count("[error] Tween of \"R\": the duration is not a number; using 0"), 1);
    EXPECT_EQ(r.floats.back(), 1.f);
    EXPECT_EQ(r.done(), 2);
}

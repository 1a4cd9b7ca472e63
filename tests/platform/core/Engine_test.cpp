/*
 * Drives an Engine frame by frame and checks what components, timers, sequences, scenes, templates
 * and messages do at each point. Recorder writes its hooks into a journal that tests compare as a
 * list, so a missing, extra or misplaced call fails alike. Caller offers two methods by name for
 * delayed calls and messages, while Stepper and Waiter run sequences that suspend on scaled or
 * unscaled time. The tests move time by calling runFrame with a chosen length, so a due time can
 * be counted in frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Writes every hook it receives into a shared journal.
class Recorder : public Component {
public:
    // The tag goes in front of each entry, so recorders on different objects can share one journal
    // and still be told apart.
    explicit Recorder(std::vector<std::string>* journal, std::string tag = "") : journal_(journal), tag_(std::move(tag)) {}
    int configured = 0;  // set by builders before onCreate
    // Stays -1 until onCreate copies `configured` into it, which shows the value a component could
    // see at that moment.
    int seenAtCreate = -1;
    void onCreate() override { seenAtCreate = configured; log("create"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onFirstFrame() override { log("first"); }
    void onFrame() override { log("frame"); }
    void onPhysicsStep() override { log("physics"); }
    void onRemoved() override { log("removed"); }
    void onApplicationPause(bool paused) override { log(paused ? "paused" : "resumed"); }

private:
    void log(const char* what) { journal_->push_back(tag_ + what); }
    // Not owned. Teardown hooks still write through it, so the journal must be declared before the
    // engine.
    std::vector<std::string>* journal_;
    std::string tag_;
};

// As long as one physics step, so at time scale 1 a started component gets one physics hook and
// one frame hook per frame.
const float kFrame = 1.f / 50.f;

}  // namespace

TEST(EngineLifecycle, HooksRunInOrderAndStopWhenInactive) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    auto& o = e.createObject("A");
    o.addComponent<Recorder>(&j);
    EXPECT_EQ(j, (std::vector<std::string>{"create", "enable"}));
    j.clear();
    e.runFrame(kFrame);  // one physics step would be due, but it waits for the first frame hook
    EXPECT_EQ(j, (std::vector<std::string>{"first", "frame"}));
    j.clear();
    e.runFrame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"physics", "frame"}));
    j.clear();
    // The inactive frame adds nothing between the two entries. Both hooks run inside setActive,
    // not at the next frame.
    o.setActive(false);
    e.runFrame(kFrame);
    o.setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"disable", "enable"}));
    j.clear();
    // This only marks the object: it stays live and gets one more physics step and frame before
    // its disable and removed hooks run at the end of that frame.
    e.destroy(o);
    EXPECT_TRUE(e.isLive(o.id()));
    e.runFrame(kFrame);
    // No second "first" appears here, since switching the object off and on does not repeat
    // onFirstFrame.
    EXPECT_EQ(j, (std::vector<std::string>{"physics", "frame", "disable", "removed"}));
}

TEST(EngineLifecycle, DisabledComponentGetsNoHooksAndEnablingRunsOnEnable) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    auto& o = e.createObject("A");
    auto& r = o.addComponent<Recorder>(&j);
    r.setEnabled(false);
    // Drops the create, enable and disable entries made so far, so what follows comes from the
    // frames alone.
    j.clear();
    e.runFrame(kFrame);
    e.runFrame(kFrame);
    EXPECT_TRUE(j.empty());
    r.setEnabled(true);
    EXPECT_EQ(j, (std::vector<std::string>{"enable"}));
}

TEST(EngineLifecycle, BuildScopeDefersCreateUntilFieldsAreSet) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    Recorder* r = nullptr;
    {
        // While the scope is open, addComponent holds back onCreate, which runs when the scope
        // closes. Without it onCreate would run inside addComponent and seenAtCreate would be 0,
        // not 7.
        Engine::BuildScope scope(e);
        r = &e.createObject("A").addComponent<Recorder>(&j);
        r->configured = 7;
        EXPECT_TRUE(j.empty());
    }
    EXPECT_EQ(r->seenAtCreate, 7);
}

TEST(EngineLifecycle, InactiveParentHoldsBackChildrenUntilActivated) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    auto& parent = e.createObject("P");
    parent.setActive(false);
    auto& child = e.createObject("C", &parent);
    // Under an inactive parent even onCreate waits, not just onEnable, although the child's own
    // flag is on. Activating the parent then runs both in order.
    child.addComponent<Recorder>(&j);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"create", "enable"}));
}

TEST(EngineLifecycle, RemovingAParentRemovesChildrenAndRefsGoNull) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    auto& parent = e.createObject("P");
    auto& child = e.createObject("C", &parent);
    auto& rec = child.addComponent<Recorder>(&j, "c:");
    ObjectRef ref(&child);
    Ref<Recorder> cref(&rec);
    // Unlike destroy, this runs the removal hooks before it returns and takes the child along.
    // Both kinds of reference read as null from here on, before the memory itself is freed.
    e.destroyNow(parent);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(e.find("C"), nullptr);
    EXPECT_EQ(j.back(), "c:removed");
    e.runFrame(kFrame);  // frees memory; nothing else is called
    EXPECT_EQ(j.back(), "c:removed");
}

TEST(EngineTime, TimeScaleZeroStopsPhysicsButNotFrames) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.createObject("A").addComponent<Recorder>(&j);
    e.runFrame(kFrame);
    e.time().setTimeScale(0);
    j.clear();
    // Taken after the warm-up frame. With scale 0 each delta is exactly 0, so the scaled clock can
    // be compared for equality.
    double before = e.time().time();
    for (int i = 0; i < 5; ++i) e.runFrame(kFrame);
    EXPECT_EQ(std::count(j.begin(), j.end(), "frame"), 5);
    EXPECT_EQ(std::count(j.begin(), j.end(), "physics"), 0);
    EXPECT_EQ(e.time().time(), before);
    EXPECT_EQ(e.time().deltaTime(), 0.f);
    // Five frames of 0.02 s add about 0.1 s to the unscaled clock, on top of the warm-up frame;
    // the lower bound leaves room for rounding.
    EXPECT_GT(e.time().unscaledTime(), 0.09);
}

TEST(EngineTime, FixedStepsFollowScaledTime) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.createObject("A").addComponent<Recorder>(&j);
    e.runFrame(1.f / 60);
    j.clear();
    for (int i = 0; i < 60; ++i) e.runFrame(1.f / 60);  // one second: fifty steps
    // The frame length is no multiple of the step, so time left over from the warm-up frame and
    // rounding can move one step across the edge of the count. Hence the tolerance of 1.
    EXPECT_NEAR(std::count(j.begin(), j.end(), "physics"), 50, 1);
    j.clear();
    // Sixty frames now advance scaled time by 0.5 s, and 0.5 × 50 steps gives 25.
    e.time().setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) e.runFrame(1.f / 60);
    EXPECT_NEAR(std::count(j.begin(), j.end(), "physics"), 25, 1);
}

namespace {
class Caller : public Component {
public:
    std::vector<std::string> calls;
    void onCreate() override {
        // Ties a string to a method. invoke, isInvoking, cancelInvoke and sendMessage find the
        // method by this string, so it must be bound before any of them is used; onCreate has
        // already run when addComponent returns outside a BuildScope.
        bind("Ping", &Caller::Ping);
        bind("Tick", &Caller::Tick);
    }
    // Records the frame number too, so a call that comes a frame early or late fails the test.
    void Ping() { calls.push_back("ping@" + std::to_string(engine().time().frameCount())); }
    void Tick() { calls.push_back("tick"); }
};
}  // namespace

TEST(EngineScheduler, DelayedCallsRunOnceDueAndCancel) {
    Engine e;
    auto& c = e.createObject("A").addComponent<Caller>();
    c.invoke("Ping", 0.1f);  // 0.1 s at 50 fps: frame 5
    EXPECT_TRUE(c.isInvoking("Ping"));
    for (int i = 0; i < 10; ++i) e.runFrame(kFrame);
    ASSERT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(c.calls[0], "ping@5");
    EXPECT_FALSE(c.isInvoking("Ping"));

    c.calls.clear();
    // The first number is the delay before the first call, the second the gap between calls. The
    // fifth call falls due on the last of the 25 frames, as 25 × 0.02 = 0.5 s.
    c.invokeRepeating("Tick", 0.1f, 0.1f);
    for (int i = 0; i < 25; ++i) e.runFrame(kFrame);  // due at 0.1, 0.2, 0.3, 0.4, 0.5
    EXPECT_EQ(c.calls.size(), 5u);
    c.cancelInvoke("Tick");
    EXPECT_FALSE(c.isInvoking("Tick"));
    // Another 0.5 s would bring five more calls if the repeat had survived its cancelling.
    for (int i = 0; i < 25; ++i) e.runFrame(kFrame);
    EXPECT_EQ(c.calls.size(), 5u);
}

TEST(EngineScheduler, CancelAllAndPauseHoldScaledCalls) {
    Engine e;
    auto& c = e.createObject("A").addComponent<Caller>();
    c.invoke("Ping", 0.1f);
    c.invoke("Tick", 0.1f, /*unscaled=*/true);
    e.time().setTimeScale(0);
    for (int i = 0; i < 10; ++i) e.runFrame(kFrame);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"tick"}));  // the unscaled one ignores the pause
    // Without a name this cancels all pending calls of the component. Ping was still waiting, as
    // no scaled time had passed, so the count stays at the single Tick after time runs again.
    c.cancelInvoke();
    e.time().setTimeScale(1);
    for (int i = 0; i < 10; ++i) e.runFrame(kFrame);
    EXPECT_EQ(c.calls.size(), 1u);
}

TEST(EngineScheduler, CallsEndWithTheirObject) {
    Engine e;
    auto& o = e.createObject("A");
    auto& c = o.addComponent<Caller>();
    c.invoke("Ping", 0.1f);
    e.destroyNow(o);
    // Ten frames cover 0.2 s, well past the 0.1 s at which the call would have been due.
    for (int i = 0; i < 10; ++i) e.runFrame(kFrame);  // must not call into the removed component
    EXPECT_EQ(e.scheduler().pendingCount(), 0u);  // the cancelled entry drained when it came due
}

namespace {
class Stepper : public Component {
public:
    // Both pointers must be set before Run starts: the sequence writes to the log before its first
    // wait and sets `finished` at its end.
    std::vector<std::string>* log = nullptr;
    bool* finished = nullptr;
    // Uses three kinds of wait in turn: 0.1 s of scaled time, which is five frames at kFrame, then
    // a single frame, then 0.1 s of unscaled time that passes even at time scale 0.
    Sequence Run() {
        log->push_back("start");
        co_await WaitSeconds{0.1f};
        log->push_back("after-wait");
        co_await NextFrame{};
        log->push_back("next-frame");
        co_await WaitUnscaledSeconds{0.1f};
        log->push_back("unscaled");
        *finished = true;
    }
};
// A local that reports its own destruction, to show a removed sequence's frame is freed.
struct Sentinel {
    bool* flag;
    ~Sentinel() { *flag = true; }
};
class Waiter : public Component {
public:
    bool* destroyed = nullptr;
    bool* resumed = nullptr;
    Sequence Run() {
        // Lives in the coroutine's frame across the wait, so its destructor runs when the body
        // ends or when the suspended frame is destroyed. The `resumed` flag tells the two apart.
        Sentinel s{destroyed};
        co_await WaitSeconds{1.f};
        *resumed = true;
    }
};
}  // namespace

TEST(EngineSequence, StepsWaitOnTheirClocks) {
    Engine e;
    std::vector<std::string> log;
    bool finished = false;
    auto& s = e.createObject("A").addComponent<Stepper>();
    s.log = &log;
    s.finished = &finished;
    s.startSequence(s.Run());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // runs at once to its first wait
    for (int i = 0; i < 5; ++i) e.runFrame(kFrame);
    EXPECT_EQ(log.back(), "after-wait");
    e.runFrame(kFrame);
    EXPECT_EQ(log.back(), "next-frame");
    // Stops scaled time while the sequence is in its unscaled wait. Six frames of 0.02 s make 0.12
    // s, enough for the 0.1 s to pass.
    e.time().setTimeScale(0);
    for (int i = 0; i < 6; ++i) e.runFrame(kFrame);
    EXPECT_TRUE(finished);
    EXPECT_EQ(e.scheduler().sequenceCount(), 0u);
}

TEST(EngineSequence, RemovedObjectEndsItsWaitingSequence) {
    Engine e;
    bool destroyed = false, resumed = false;
    auto& o = e.createObject("A");
    auto& w = o.addComponent<Waiter>();
    w.destroyed = &destroyed;
    w.resumed = &resumed;
    w.startSequence(w.Run());
    e.runFrame(kFrame);
    // Only 0.02 s of the 1 s wait has passed, so the sequence is still suspended and its local
    // still alive.
    EXPECT_FALSE(destroyed);
    e.destroy(o);
    e.runFrame(kFrame);
    EXPECT_TRUE(destroyed);  // the waiting frame was freed with its object
    EXPECT_EQ(e.scheduler().sequenceCount(), 0u);
    // Sixty frames are 1.2 s, longer than the wait, so a sequence still scheduled would have
    // resumed by now.
    for (int i = 0; i < 60; ++i) e.runFrame(kFrame);
    EXPECT_FALSE(resumed);
}

TEST(EngineSequence, DeactivationStopsSequences) {
    Engine e;
    bool destroyed = false, resumed = false;
    auto& o = e.createObject("A");
    auto& w = o.addComponent<Waiter>();
    w.destroyed = &destroyed;
    w.resumed = &resumed;
    w.startSequence(w.Run());
    // Frees the suspended sequence inside the call, with no frame needed. Activating the object
    // again does not bring it back; it would have to be started anew.
    o.setActive(false);
    EXPECT_TRUE(destroyed);
    o.setActive(true);
    for (int i = 0; i < 60; ++i) e.runFrame(kFrame);
    EXPECT_FALSE(resumed);
}

TEST(EngineScenes, LoadReplacesSceneAndKeepsSurvivors) {
    Engine e;
    std::vector<int> loaded;
    e.addSceneLoadedListener([&](int index, LoadMode mode) {
        EXPECT_EQ(mode, LoadMode::Single);
        loaded.push_back(index);
    });
    e.registerScene("One", 0, [](Engine& en) {
        auto& keeper = en.createObject("Keeper");
        // Marks the object to outlive a Single load. Temp is made in the same scene without the
        // mark and so goes when Two replaces One.
        en.keepOnLoad(keeper);
        en.createObject("Temp");
    });
    e.registerScene("Two", 1, [](Engine& en) { en.createObject("Fresh"); });
    // Builds the scene before returning, so Temp can be found without running a frame.
    e.loadSceneNow("One");
    EXPECT_NE(e.find("Temp"), nullptr);
    EXPECT_TRUE(e.loadScene(1));
    EXPECT_NE(e.find("Temp"), nullptr);  // replaced at the end of the frame
    e.runFrame(kFrame);
    EXPECT_EQ(e.find("Temp"), nullptr);
    EXPECT_NE(e.find("Keeper"), nullptr);
    EXPECT_NE(e.find("Fresh"), nullptr);
    EXPECT_EQ(e.sceneName(), "Two");
    // The listener hears both the immediate load and the queued one, each with the index given at
    // registration.
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));

    log::Capture capture;
    // An unknown name is refused through the return value and a log line that contains the name,
    // and no exception is expected.
    EXPECT_FALSE(e.loadScene("Nowhere"));
    EXPECT_TRUE(capture.contains("Nowhere"));
}

TEST(EngineScenes, BackgroundLoadReportsProgressAndCompletesLater) {
    Engine e;
    e.registerScene("A", 0, [](Engine& en) { en.createObject("InA"); });
    e.registerScene("B", 1, [](Engine& en) { en.createObject("InB"); });
    e.loadSceneNow("A");
    auto load = e.loadSceneAsync("B");
    ASSERT_TRUE(load);
    float last = load->progress;
    int frames = 0;
    // The limit of 100 frames keeps a load that never completes from hanging the test; the check
    // on `done` below then fails.
    while (!load->done && frames < 100) {
        e.runFrame(kFrame);
        // Progress may stand still between frames but must never fall, so a loading bar can show
        // it as it is.
        EXPECT_GE(load->progress, last);
        last = load->progress;
        ++frames;
    }
    EXPECT_TRUE(load->done);
    EXPECT_EQ(load->progress, 1.f);
    // Completion must take more than one frame, which sets this apart from loadScene, done at the
    // end of the next frame.
    EXPECT_GT(frames, 1);
    EXPECT_NE(e.find("InB"), nullptr);
}

TEST(EngineTemplates, InstantiateByNameAndUnknownNameIsAnError) {
    Engine e;
    // The builder makes the object and returns it; instantiate then gives it the requested
    // position and rotation, so the builder need not know them.
    e.registerTemplate("Crate", [](Engine& en) {
        auto& o = en.createObject("Crate");
        o.setTag("Box");
        return &o;
    });
    GameObject* c = e.instantiate("Crate", {1, 2, 3}, Transform::fromEuler({0, 90, 0}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform().position(), glm::vec3(1, 2, 3));
    // A heading of 90 degrees turns forward from +Z to +X, so x comes out near 1.
    EXPECT_NEAR(c->transform().forward().x, 1.f, 1e-5f);
    log::Capture capture;
    EXPECT_EQ(e.instantiate("Ghost", {0, 0, 0}), nullptr);
    EXPECT_TRUE(capture.contains("\"Ghost\""));
}

TEST(EngineMessages, SendMessageReachesEveryComponentWithTheOperation) {
    Engine e;
    auto& o = e.createObject("A");
    auto& a = o.addComponent<Caller>();
    auto& b = o.addComponent<Caller>();
    EXPECT_TRUE(o.sendMessage("Tick"));
    // The result tells whether any component had the operation. No Caller binds "Nope", so it is
    // false, while "Tick" reaches both of them for two calls in total.
    EXPECT_FALSE(o.sendMessage("Nope"));
    EXPECT_EQ(a.calls.size() + b.calls.size(), 2u);
}

TEST(Engine, ApplicationPauseIsHeardOncePerChangeBySystemsThenEnabledComponents) {
    struct Lifecycle : EngineSystem {
        std::vector<std::string>* journal;
        explicit Lifecycle(std::vector<std::string>* j) : journal(j) {}
        void applicationPaused(bool paused) override { journal->push_back(paused ? "system paused" : "system resumed"); }
    };
    std::vector<std::string> journal;
    Engine e;
    e.addSystem<Lifecycle>(&journal);
    e.createObject("on").addComponent<Recorder>(&journal, "on ");
    // Two ways of not being heard: this component is disabled itself, while the next one is
    // enabled but sits on an inactive object. Neither tag may show up in the final journal.
    e.createObject("off").addComponent<Recorder>(&journal, "off ").setEnabled(false);
    GameObject& hidden = e.createObject("hidden");
    hidden.addComponent<Recorder>(&journal, "hidden ");
    hidden.setActive(false);
    e.runFrame(0.02f);
    journal.clear();

    e.setApplicationPaused(true);
    e.setApplicationPaused(true);  // a minimise after the focus went: one event
    EXPECT_TRUE(e.applicationPaused());
    e.setApplicationPaused(false);
    // Systems come before components on resuming as well as on pausing; the order is not reversed.
    EXPECT_EQ(journal, (std::vector<std::string>{"system paused", "on paused", "system resumed", "on resumed"}));
}

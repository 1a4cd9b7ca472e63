// The frame loop visits, for each hook, only the components that override it
// and can run; what one component does to another inside a hook must reach
// the other exactly as a walk over every component in attachment order would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Journals every hook under its name; `act` runs inside a chosen hook.
class Probe : public Component {
public:
    Probe(Journal* j, std::string name) : j_(j), name_(std::move(name)) {}
    std::string actIn;  // "frame", "first" or "physics"
    std::function<void()> act;
    bool once = true;

    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onFirstFrame() override { log("first"); }
    void onFrame() override { log("frame"); }
    void onPhysicsStep() override { log("physics"); }
    void onRemoved() override { log("removed"); }

private:
    void log(const char* what) {
        j_->push_back(name_ + "." + what);
        if (act && actIn == what) {
            auto a = act;
            if (once) act = nullptr;
            a();
        }
    }
    Journal* j_;
    std::string name_;
};

constexpr float kStep = 1.f / 50.f;  // one physics step a frame

struct World {
    Journal j;
    Engine e;
    Probe& add(const std::string& name, GameObject* parent = nullptr) {
        return e.createObject(name, parent).addComponent<Probe>(&j, name);
    }
    Journal frame() {
        j.clear();
        e.runFrame(kStep);
        return j;
    }
};

}  // namespace

TEST(FrameLoop, ChangesMadeInsideAnotherComponentsHookReachItAsBefore) {
    struct Case {
        const char* name;
        // Sets up the world (a: acting, earlier; b: later; p: earlier than a)
        // and returns what a does inside its hook.
        std::function<std::function<void()>(World&, Probe& p, Probe& a, Probe& b)> arrange;
        const char* actIn;
        Journal first, second;  // the frames after the act was armed
    };
    const Case cases[] = {
        {"disable a later one", [](World&, Probe&, Probe&, Probe& b) { return [&b] { b.setEnabled(false); }; }, "frame",
         {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "b.disable"},
         {"p.physics", "a.physics", "p.frame", "a.frame"}},
        {"enable a later one",
         [](World& w, Probe&, Probe&, Probe& b) {
             b.setEnabled(false);
             w.j.clear();
             return [&b] { b.setEnabled(true); };
         },
         "frame", {"p.physics", "a.physics", "p.frame", "a.frame", "b.enable", "b.frame"},
         {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "b.frame"}},
        {"enable an earlier one",
         [](World& w, Probe& p, Probe&, Probe&) {
             p.setEnabled(false);
             w.j.clear();
             return [&p] { p.setEnabled(true); };
         },
         "frame", {"a.physics", "b.physics", "a.frame", "p.enable", "b.frame"},
         {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "b.frame"}},
        {"disable and enable a later one at once",
         [](World&, Probe&, Probe&, Probe& b) {
             return [&b] {
                 b.setEnabled(false);
                 b.setEnabled(true);
             };
         },
         "frame", {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "b.disable", "b.enable", "b.frame"},
         {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "b.frame"}},
        {"remove a later one",
         [](World& w, Probe&, Probe&, Probe& b) { return [&w, &b] { w.e.destroyNow(b.gameObject()); }; }, "frame",
         {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "b.disable", "b.removed"},
         {"p.physics", "a.physics", "p.frame", "a.frame"}},
        {"remove an earlier one in the physics step",
         [](World& w, Probe& p, Probe&, Probe&) { return [&w, &p] { w.e.destroyNow(p.gameObject()); }; }, "physics",
         {"p.physics", "a.physics", "p.disable", "p.removed", "b.physics", "a.frame", "b.frame"},
         {"a.physics", "b.physics", "a.frame", "b.frame"}},
        {"disable a later one in the physics step",
         [](World&, Probe&, Probe&, Probe& b) { return [&b] { b.setEnabled(false); }; }, "physics",
         {"p.physics", "a.physics", "b.disable", "p.frame", "a.frame"}, {"p.physics", "a.physics", "p.frame", "a.frame"}},
        {"add a new one",
         [](World& w, Probe&, Probe&, Probe&) { return [&w] { w.add("c"); }; }, "frame",
         {"p.physics", "a.physics", "b.physics", "p.frame", "a.frame", "c.create", "c.enable", "b.frame"},
         {"p.physics", "a.physics", "b.physics", "c.first", "p.frame", "a.frame", "b.frame", "c.frame"}},
        {"add a new one in a first frame",
         [](World& w, Probe&, Probe&, Probe& b) {
             // b is made again so that its first frame is still to come.
             w.e.destroyNow(b.gameObject());
             Probe& fresh = w.add("b");
             w.j.clear();
             fresh.actIn = "first";
             fresh.act = [&w] { w.add("c"); };
             return std::function<void()>{};
         },
         "frame", {"p.physics", "a.physics", "b.first", "c.create", "c.enable", "p.frame", "a.frame", "b.frame"},
         {"p.physics", "a.physics", "b.physics", "c.first", "p.frame", "a.frame", "b.frame", "c.frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Probe& p = w.add("p");
        Probe& a = w.add("a");
        Probe& b = w.add("b");
        w.frame();
        auto act = c.arrange(w, p, a, b);
        if (act) {
            a.actIn = c.actIn;
            a.act = act;
        }
        EXPECT_EQ(w.frame(), c.first);
        EXPECT_EQ(w.frame(), c.second);
    }
}

TEST(FrameLoop, ActivatingAParentReachesGrandchildrenInTheSameFrame) {
    World w;
    Probe& early = w.add("early");  // attached before the acting one
    GameObject& parent = w.e.createObject("parent");
    Probe& a = w.add("a");
    GameObject& child = w.e.createObject("child", &parent);
    w.add("grandchild", &child);
    early.gameObject().setParent(&child);
    parent.setActive(false);
    w.frame();
    a.actIn = "physics";
    a.act = [&parent] { parent.setActive(true); };
    EXPECT_EQ(w.frame(), (Journal{"a.physics", "grandchild.enable", "early.enable", "early.first", "grandchild.first",
                                  "early.frame", "a.frame", "grandchild.frame"}));
    EXPECT_TRUE(early.gameObject().activeInHierarchy());

    // Moving a branch under an inactive object stops it at once, and back.
    GameObject& shelf = w.e.createObject("shelf");
    shelf.setActive(false);
    a.actIn = "frame";
    a.act = [&] { child.setParent(&shelf); };
    EXPECT_EQ(w.frame(), (Journal{"early.physics", "a.physics", "grandchild.physics", "early.frame", "a.frame",
                                  "grandchild.disable", "early.disable"}));
    EXPECT_FALSE(early.gameObject().activeInHierarchy());
    EXPECT_FALSE(early.isActiveAndEnabled());
    a.act = [&] { child.setParent(&parent); };
    // Back in the middle of the walk: the one ahead of it runs this frame.
    EXPECT_EQ(w.frame(), (Journal{"a.physics", "a.frame", "grandchild.enable", "early.enable", "grandchild.frame"}));
}

namespace {

int g_frames = 0;
class FrameOnly : public Component {
    void onFrame() override { ++g_frames; }  // private, as overrides often are
};
class FrameViaBase : public FrameOnly {};
class NoHooks : public Component {
public:
    int created = 0;
    void onCreate() override { ++created; }
};

}  // namespace

TEST(FrameLoop, TypesAreVisitedForTheHooksTheyOverride) {
    g_frames = 0;
    Engine e;
    GameObject& o = e.createObject("o");
    o.addComponent<FrameOnly>();
    o.addComponent<FrameViaBase>();
    auto& idle = o.addComponent<NoHooks>();
    e.runFrame(kStep);  // the first frame starts components without onFirstFrame too
    e.runFrame(kStep);
    EXPECT_EQ(g_frames, 4);
    EXPECT_EQ(idle.created, 1);
    o.setActive(false);
    e.runFrame(kStep);
    EXPECT_EQ(g_frames, 4);
}

namespace {

// Counts the frames it was asked to look ready for, and whether its spot showed.
class Looks : public Component {
public:
    glm::vec3 spot{0.f};
    int prepared = 0, seen = 0;
    void onBeforeDraw() override {
        ++prepared;
        if (engine().maySee(spot, 0.5f)) ++seen;
    }
};

}  // namespace

TEST(FrameLoop, LooksAreReadiedOnlyForDrawnFramesAndAskWhatTheCameraSees) {
    Engine e;
    auto& looks = e.createObject("o").addComponent<Looks>();
    e.prepareDraw(nullptr);  // not started yet: nothing shows of it
    EXPECT_EQ(looks.prepared, 0);
    for (int i = 0; i < 5; ++i) e.runFrame(kStep);  // frames that draw nothing
    EXPECT_EQ(looks.prepared, 0);

    // A camera at the origin looking down -Z, 60 degrees wide, 0.1..100 deep.
    const ViewVolume view = ViewVolume::of(glm::perspective(glm::radians(60.f), 1.f, 0.1f, 100.f));
    looks.spot = {0, 0, -10};
    e.prepareDraw(&view);
    looks.spot = {0, 0, 10};  // behind the camera
    e.prepareDraw(&view);
    looks.spot = {0, 0, -150};  // past the far plane
    e.prepareDraw(&view);
    e.prepareDraw(nullptr);  // no view: it may show anywhere
    EXPECT_EQ(looks.prepared, 4);
    EXPECT_EQ(looks.seen, 2);
    looks.setEnabled(false);
    e.prepareDraw(nullptr);
    EXPECT_EQ(looks.prepared, 4);
}

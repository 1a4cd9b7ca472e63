/*
 * These tests build sharks by number through sharkLook and buildSharkModel and check their size,
 * looks, effects and motion. Shark holds the engine, root, Animator and SharkRig. Input goes in
 * through the Animator as the Vertical float, the TakeHit and Jump triggers and the speed; after
 * some frames of 0.02 s the result is read from the rig's angles or from the joints themselves.
 * Size checks measure the model as built, before a frame has bent it, while motion checks need
 * frames run first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/models/ModelKit.h"
#include "content/models/SharkModel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterSurface.h"

using namespace engine;
using apex::SharkRig;
namespace modelkit = apex::modelkit;

namespace {

// One shark in an engine of its own. The pointers refer to objects held by that engine, so they
// must not outlive this struct.
struct Shark {
    Engine e;
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    SharkRig* rig = nullptr;

    // With withAnimator false the animator pointer stays null, and such a shark can be run and
    // read but not given input.
    explicit Shark(int n = 2, bool withAnimator = true) {
        Engine::BuildScope scope(e);
        root = &e.createObject("PlayerShark_" + std::to_string(n));
        if (withAnimator) animator = &root->addComponent<Animator>();
        apex::buildSharkModel(e, *root, apex::sharkLook(n));
        rig = root->getComponent<SharkRig>();
    }
    GameObject& part(const char* name) const {
        GameObject* o = root->findDescendant(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void frames(int n, float dt = 0.02f) {  // drawn frames: the joints are posed
        for (int i = 0; i < n; ++i) e.runFrame(dt), e.prepareDraw(nullptr);
    }
    // Widest tail swing and the number of beats seen over some seconds.
    std::pair<float, int> tailOver(float seconds) {
        // Measuring runs the engine: the shark is this many seconds further on afterwards. Four
        // seconds are about 200 frames.
        float widest = 0;
        int crossings = 0;
        float last = rig->tailAngle();
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            frames(1);
            float a = rig->tailAngle();
            widest = std::max(widest, std::abs(a));
            // A beat swings to one side and back, so it crosses the middle twice and the count is
            // halved at the end. Seven crossings give three beats, as the half beat is dropped.
            if ((a > 0) != (last > 0)) ++crossings;
            last = a;
        }
        return {widest, crossings / 2};
    }
};

}  // namespace

TEST(SharkLooks, EachSpeciesBuildsToItsSize) {
    struct Case {
        int n;
        float minLength, maxLength;
    };
    // The ranges are fixed numbers apart from the look's own length, so a wrong length in the
    // table fails even when the model follows it faithfully.
    const Case cases[] = {{1, 2.4f, 2.9f}, {2, 3.6f, 4.2f}, {3, 3.1f, 3.7f}, {4, 3.3f, 3.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Shark s(c.n);
        apex::SharkLook look = apex::sharkLook(c.n);
        modelkit::Bounds b = modelkit::modelBounds(*s.root);
        ASSERT_FALSE(b.empty);
        glm::vec3 size = b.size();
        // Faces +Z: longest along Z, about its nominal length, centred on the origin.
        EXPECT_GT(size.z, c.minLength);
        EXPECT_LT(size.z, c.maxLength);
        // The tolerances grow with the shark: 8 percent of a length of 3 is 0.24.
        EXPECT_NEAR(size.z, look.length, 0.08f * look.length);
        EXPECT_LT(std::abs(b.center().z), 0.06f * look.length);
        EXPECT_LT(std::abs(b.center().x), 0.01f * look.length);  // symmetric
        // Fins make it taller and wider than its body, but nothing sticks out absurdly.
        EXPECT_GT(size.x, 0.25f * look.length);
        EXPECT_LT(size.x, 0.7f * look.length);
        EXPECT_GT(size.y, 0.25f * look.length);
        EXPECT_LT(size.y, 0.6f * look.length);
        // The snout is at the front: the eyes are ahead of the dorsal fin.
        EXPECT_GT(s.part("Eye").transform().position().z, s.part("DorsalFin").transform().position().z);
        for (const char* name : {"Body", "RearPivot", "TailPivot", "TailStem", "CaudalFin", "JawPivot", "Jaw",
                                 "PectoralL", "PectoralR", "DorsalFin"})
            EXPECT_NE(s.root->findDescendant(name), nullptr) << name;
        // Comparing two truth values checks both directions: shark 4 must have the hammer and the
        // others must not.
        EXPECT_EQ(s.root->findDescendant("Hammer") != nullptr, c.n == 4);
    }
}

TEST(SharkLooks, FourDistinctSharksFromSmallReefToBigWhite) {
    std::vector<apex::SharkLook> looks;
    for (int n = 1; n <= 4; ++n) looks.push_back(apex::sharkLook(n));
    std::set<std::string> names;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        names.insert(looks[i].species);
        // Colour distance and length difference are added, so either can set two sharks apart.
        // Equal colours with lengths 3.0 and 3.2 give 0.2 and pass.
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(glm::length(looks[i].bodyColor - looks[j].bodyColor) + std::abs(looks[i].length - looks[j].length),
                      0.1f)
                << i << " vs " << j;
    }
    // A set drops duplicates, so four entries mean four different species names.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_LT(looks[0].length, 3.f);  // the reef shark is the small one
    // Index 1 is shark 2, since the list starts at 0 and the sharks at 1.
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_GT(looks[1].length, looks[i].length);  // the white is the big one
    EXPECT_GT(looks[2].stripes, 0);  // the tiger's bars
    EXPECT_TRUE(looks[3].hammerHead);
    EXPECT_GT(looks[0].finTips, 0.5f);
    // Great white: grey over white with a crisp line.
    EXPECT_GT(looks[1].bellyColor.r, 0.9f);
    EXPECT_LT(looks[1].shadeEdge, looks[0].shadeEdge);
}

TEST(SharkLooks, UnknownNumberLogsAndGivesTheFirstShark) {
    // Unknown sharks do not wrap around as people do. Wrapping would turn 0 into the last shark,
    // but each number here has to give the first.
    for (int n : {0, 5, -3}) {
        log::Capture logs;
        apex::SharkLook look = apex::sharkLook(n);
        EXPECT_EQ(look.kind, 1) << n;
        EXPECT_TRUE(logs.contains("[error] sharkLook: there is no shark " + std::to_string(n))) << n;
    }
}

TEST(SharkLooks, BadSizesAndASecondBuildAreRefused) {
    Engine e;
    Engine::BuildScope scope(e);
    auto& root = e.createObject("PlayerShark_1");
    apex::SharkLook look = apex::sharkLook(1);
    // A negative length is replaced, not used with its sign removed: the model below comes out
    // about 3 long, not 2.
    look.length = -2;
    log::Capture logs;
    GameObject& model = apex::buildSharkModel(e, root, look);
    EXPECT_TRUE(logs.contains("length"));
    EXPECT_NEAR(modelkit::modelBounds(root).size().z, 3.f, 0.3f);
    // The second call asks for another species to show that nothing is rebuilt. It returns the
    // existing model, and the root still has a single rig.
    GameObject& again = apex::buildSharkModel(e, root, apex::sharkLook(2));
    EXPECT_EQ(&again, &model);
    EXPECT_TRUE(logs.contains("already has a shark model"));
    EXPECT_EQ(root.getComponents<SharkRig>().size(), 1u);
}

TEST(SharkEffects, BloodAndWaterStartHiddenAndLookRight) {
    Shark s(3);
    GameObject* blood = s.root->child("BloodEffect");
    GameObject* water = s.root->child("WaterEffect");
    ASSERT_NE(blood, nullptr);
    ASSERT_NE(water, nullptr);
    EXPECT_FALSE(blood->activeSelf());
    EXPECT_FALSE(water->activeSelf());
    EXPECT_EQ(s.rig->bloodEffect(), blood);
    EXPECT_EQ(s.rig->waterEffect(), water);
    // Hidden effects do not count in the model's size.
    float hidden = modelkit::modelBounds(*s.root).size().x;
    // The second argument counts inactive objects too. The model growing wider with it shows that
    // the effects have geometry and that the plain call leaves them out.
    EXPECT_GT(modelkit::modelBounds(*s.root, true).size().x, hidden);
    // Blood is red and see-through; foam white.
    auto blood_renderers = blood->getComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(blood_renderers.empty());
    // The renderers were fetched with inactive ones included, because the effects are still
    // switched off here.
    for (MeshRenderer* r : blood_renderers) {
        EXPECT_TRUE(r->material.transparent);
        EXPECT_GT(r->material.color.r, 2.f * r->material.color.g);
    }
    auto foam = water->getComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(foam.empty());
    for (MeshRenderer* r : foam) EXPECT_GT(r->material.color.g, 0.85f);
}

TEST(SharkEffects, FoamLiesFlatOnTheWaterWhateverTheSharkDoes) {
    Shark s(1);
    auto& sea = s.e.createObject("Sea").addComponent<WaterSurface>();
    // The sea is raised to 2 and the shark is pitched, turned and rolled, so foam that just kept
    // its place under the root would be at the wrong height and tilted.
    sea.gameObject().transform().setPosition({0, 2, 0});
    s.root->transform().setPosition({3, 2.4f, -1});
    s.root->transform().setEulerAngles({25, 70, 10});
    GameObject* water = s.root->child("WaterEffect");
    water->setActive(true);
    s.frames(3);
    glm::vec3 at = water->transform().position();
    // The height is asked for at the engine's present time, after the frames, because the waves
    // move.
    EXPECT_NEAR(at.y, sea.heightAt(3, -1, s.e.time().time()), 1e-3f);
    EXPECT_NEAR(glm::dot(water->transform().up(), glm::vec3(0, 1, 0)), 1.f, 1e-3f);
    // Its heading follows the shark's.
    glm::vec3 f = water->transform().forward();
    // Only the turn of 70 degrees may carry over: a level forward of (sin 70, 0, cos 70) gives
    // atan2 = 70, while the pitch of 25 and roll of 10 are dropped.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 70.f, 0.5f);
}

// Drops born on the waves showed their lower halves cut off by the water (a
// hard white block): the take-off spray rises from above the surface and
// fades in.
TEST(SharkEffects, TakeOffSprayIsThrownFromAboveTheWaves) {
    Shark s(1);
    auto& sea = s.e.createObject("Sea").addComponent<WaterSurface>();
    s.root->transform().setPosition({3, 0, -1});
    s.frames(2);
    s.animator->setTrigger("Jump");
    // The trigger is picked up during a frame, so the splash exists only after this one.
    s.frames(1);
    GameObject* spray = s.e.find("SharkSplash");
    ASSERT_NE(spray, nullptr);
    auto* fx = spray->getComponent<ParticleEffect>();
    ASSERT_TRUE(fx && fx->isPlaying());
    const float waves = sea.heightAt(3, -1, s.e.time().time());
    // A drop reaches half its size below its centre, so the source must sit at least that far
    // above the waves. A start size of 0.4 needs 0.2, less 0.02 of slack.
    EXPECT_GE(spray->transform().position().y, waves + 0.5f * fx->startSize - 0.02f);
    EXPECT_GT(fx->fadeIn, 0.f);
}

TEST(SharkRig, TailBeatsFasterAndWiderWithVertical) {
    std::vector<std::pair<float, int>> seen;
    for (float effort : {0.f, 0.5f, 1.f}) {
        Shark s(2);
        s.animator->setFloat("Vertical", effort);
        // Two seconds, so the change of effort does not blur the measurement.
        s.frames(100);  // settle into the new effort
        seen.push_back(s.tailOver(4.f));
        // The rig's reading is the tail joint's heading.
        float heading = s.part("TailPivot").transform().localEulerAngles().y;
        // Euler angles are read from 0 to 360 while the rig reports a signed angle, so 350 has to
        // become -10 before comparing.
        if (heading > 180) heading -= 360;
        EXPECT_NEAR(heading, s.rig->tailAngle(), 0.05f);
    }
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Each step of effort must add more than 4 degrees of swing and also raise the number of
        // beats.
        EXPECT_GT(seen[i].first, seen[i - 1].first + 4.f) << i;
        EXPECT_GT(seen[i].second, seen[i - 1].second) << i;
    }
    EXPECT_GT(seen[0].first, 3.f);  // even drifting, the tail moves
}

TEST(SharkRig, TakeHitSnapsTheJawOpenAndShut) {
    Shark s(2);
    s.frames(5);
    EXPECT_EQ(s.rig->jawAngle(), 0.f);
    s.animator->setTrigger("TakeHit");
    float widest = 0;
    for (int i = 0; i < 8; ++i) {  // 0.16 s
        s.frames(1);
        // The peak is kept because the jaw may already be closing again by the last of these
        // frames.
        widest = std::max(widest, s.rig->jawAngle());
    }
    // The rig has to clear the trigger itself, or one hit would start bite after bite.
    EXPECT_FALSE(s.animator->getTrigger("TakeHit"));  // consumed
    EXPECT_GT(widest, 25.f);
    EXPECT_NEAR(s.part("JawPivot").transform().localEulerAngles().x, s.rig->jawAngle(), 0.05f);
    // 18 frames since the trigger are 0.36 seconds, so the bite is over and the jaw must be shut
    // exactly, not nearly.
    s.frames(10);  // past 0.3 s
    EXPECT_EQ(s.rig->jawAngle(), 0.f);
    EXPECT_FALSE(s.rig->biting());
    // A second bite opens it again.
    s.animator->setTrigger("TakeHit");
    s.frames(4);
    EXPECT_GT(s.rig->jawAngle(), 20.f);
}

TEST(SharkRig, JumpArchesTheBodyForAboutASecond) {
    Shark s(4);
    s.frames(5);
    s.animator->setTrigger("Jump");
    // 25 frames are 0.5 seconds, the middle of the jump, where the arch is close to its full value
    // of 1.
    s.frames(25);  // half way
    EXPECT_GT(s.rig->arch(), 0.9f);
    EXPECT_TRUE(s.rig->jumping());
    float nose = s.part("SharkModel").transform().localEulerAngles().x;
    float tail = s.part("TailPivot").transform().localEulerAngles().x;
    EXPECT_GT(nose, 2.f);          // nose tipped down
    EXPECT_GT(tail, 180.f);        // tail bent down: a negative pitch, read as 360 - angle
    EXPECT_LT(tail, 358.f);
    // 55 frames since the trigger, 1.1 seconds in total, after which the arch must be back to
    // exactly 0.
    s.frames(30);
    EXPECT_EQ(s.rig->arch(), 0.f);
    EXPECT_NEAR(s.part("SharkModel").transform().localEulerAngles().x, 0.f, 1e-3f);
}

TEST(SharkRig, HoldsAtSpeedZeroAndIdlesWithoutAnAnimator) {
    Shark held(1);
    held.frames(10);
    held.animator->speed = 0;
    float before = held.rig->tailAngle();
    held.frames(10);
    // Exact equality, since at speed 0 the tail may not creep at all.
    EXPECT_EQ(held.rig->tailAngle(), before);

    Shark bare(1, false);
    float a = bare.rig->tailAngle();
    bare.frames(20);
    // Without an Animator the rig still beats its tail, and with no trigger to read the jaw stays
    // closed.
    EXPECT_NE(bare.rig->tailAngle(), a);
    EXPECT_EQ(bare.rig->jawAngle(), 0.f);
}

TEST(SharkRig, SameInputsSameMotion) {
    Shark a(3), b(3);
    for (Shark* s : {&a, &b}) {
        s->animator->setFloat("Vertical", 0.7f);
        s->frames(30);
        // Both triggers go in at once and the reading comes 0.14 seconds later, so tail, bite and
        // jump are compared while all three are under way.
        s->animator->setTrigger("TakeHit");
        s->animator->setTrigger("Jump");
        s->frames(7);
    }
    EXPECT_EQ(a.rig->tailAngle(), b.rig->tailAngle());
    EXPECT_EQ(a.rig->jawAngle(), b.rig->jawAngle());
    EXPECT_EQ(a.rig->arch(), b.rig->arch());
}

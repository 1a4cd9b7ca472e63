/*
 * These tests build people by number through personLook and buildPersonModel, run an engine in
 * fixed 0.02 s steps, and measure the joints. Person holds the engine, the root, the Animator that
 * takes the input and the PersonRig that turns it into a pose. Tests write the AnimCount integer
 * or the speed on the Animator, run frames, then read joint positions. Two poses are compared by
 * taking a snapshot of each and asking for the largest distance between matching entries. Frames
 * must be run before a snapshot, because the joints are posed while a frame is prepared for
 * drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "content/models/ModelKit.h"
#include "content/models/PersonModel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"

using namespace engine;
using apex::PersonLook;
using apex::PersonRig;
namespace modelkit = apex::modelkit;

namespace {

// One person alone in an engine of its own, so two Persons share no clock or scene. The three
// pointers refer to objects held by that engine and are valid only as long as this struct lives.
struct Person {
    Engine e;
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    PersonRig* rig = nullptr;

    explicit Person(int state = PersonRig::Idle, bool female = false, int n = 1) {
        Engine::BuildScope scope(e);
        root = &e.createObject(std::string(female ? "Char_FeMale_" : "Char_Male_") + std::to_string(n));
        animator = &root->addComponent<Animator>();
        // AnimCount is the input that selects the rig's state. Setting it before the first frame
        // makes a test begin in the wanted state rather than change into it.
        animator->setInteger("AnimCount", state);
        apex::buildPersonModel(e, *root, apex::personLook(female, n));
        rig = root->getComponent<PersonRig>();
    }
    void frames(int n, float dt = 0.02f) {  // drawn frames: the joints are posed
        // The comma keeps both calls inside the loop. Without prepareDraw the clock would advance
        // but the joints would not be posed. With the default step, 50 frames are one second.
        for (int i = 0; i < n; ++i) e.runFrame(dt), e.prepareDraw(nullptr);
    }
    GameObject& joint(const char* name) const {
        GameObject* o = root->findDescendant(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Where every joint is, in the root's space: a fingerprint of the pose.
    std::vector<glm::vec3> snapshot() const {
        // The order of entries is fixed, so index i means the same thing in each snapshot: ten
        // joints give a position and an up direction, then come one hand and one foot, 22 vectors
        // in total. The up directions catch a joint that turns without moving. They and the last
        // two positions are in world space, so snapshots are comparable only while the root stays
        // put.
        std::vector<glm::vec3> out;
        for (const char* name : {"Body", "Head", "ArmL", "ArmR", "ElbowL", "ElbowR", "LegL", "LegR", "KneeL", "KneeR"}) {
            GameObject& j = joint(name);
            out.push_back(root->transform().inverseTransformPoint(j.transform().position()));
            out.push_back(j.transform().up());
        }
        for (const char* name : {"Hand", "Foot"}) out.push_back(joint(name).transform().position());
        return out;
    }
};

// Returns the largest single change, not a sum, so a threshold such as 0.05 means that at least
// one entry moved that far. Both lists must have the same length. Identical snapshots give exactly
// 0.
float difference(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, glm::length(a[i] - b[i]));
    return d;
}

}  // namespace

TEST(PersonLooks, EveryoneStandsOnTheOriginAtAboutHumanSize) {
    for (bool female : {false, true})
        for (int n = 1; n <= (female ? 9 : 10); ++n) {
            SCOPED_TRACE((female ? "woman " : "man ") + std::to_string(n));
            Person p(PersonRig::Idle, female, n);
            p.frames(1);
            modelkit::Bounds b = modelkit::modelBounds(*p.root);
            // Stops the test here, since the size checks below mean nothing without geometry.
            ASSERT_FALSE(b.empty);
            EXPECT_NEAR(b.min.y, 0.f, 0.03f);  // feet on the ground
            // Life-size proportions, drawn larger by the show scale.
            const float S = apex::kPersonShowScale;
            // The limits are multiplied by the show scale because the bounds are measured on the
            // enlarged model. The look's own height is compared below without that factor, so it
            // must already include it.
            EXPECT_GT(b.max.y, 1.5f * S);
            EXPECT_LT(b.max.y, 1.95f * S);
            EXPECT_NEAR(b.max.y, apex::personLook(female, n).height, 0.08f * S);
            EXPECT_GT(b.size().x, 0.35f * S);
            EXPECT_LT(b.size().x, 0.8f * S);
            EXPECT_LT(b.size().z, 0.5f * S);
            EXPECT_LT(std::abs(b.center().x), 0.03f);
            // Facing +Z: the nose is in front of the head's middle.
            EXPECT_GT(p.joint("Nose").transform().position().z, p.joint("Face").transform().position().z);
        }
}

// The 19 looks are compared pair by pair, 171 pairs, so a copied entry in the table is caught and
// the message names both indices.
TEST(PersonLooks, TenMenAndNineWomenAllDifferent) {
    std::vector<PersonLook> all;
    for (int n = 1; n <= 10; ++n) all.push_back(apex::personLook(false, n));
    for (int n = 1; n <= 9; ++n) all.push_back(apex::personLook(true, n));
    auto key = [](const PersonLook& k) {
        // Tuples differ as soon as one entry does, so two people may share a shirt or a hairstyle
        // but not the whole set. The variant number is left out on purpose of the comparison, as
        // it would make the keys differ by itself.
        return std::make_tuple(k.female, k.skin.r, k.skin.g, k.hair.r, k.hair.g, k.shirt.r, k.shirt.g, k.shirt.b,
                               k.shorts.r, k.shorts.g, k.shorts.b, static_cast<int>(k.hairstyle),
                               static_cast<int>(k.top), k.height);
    };
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(key(all[i]), key(all[j])) << i << " vs " << j;
    int men = 0, skins = 0;
    std::vector<float> tones;
    for (const PersonLook& k : all) {
        if (!k.female) ++men;
        bool seen = false;
        // A tone counts as new when its red value is at least 0.001 away from those already
        // collected. Reds of 0.8, 0.8 and 0.6 would give two tones.
        for (float t : tones) seen = seen || std::abs(t - k.skin.r) < 1e-3f;
        if (!seen) tones.push_back(k.skin.r), ++skins;
    }
    EXPECT_EQ(men, 10);
    EXPECT_GE(skins, 5);  // a range of skin tones
}

TEST(PersonLooks, UnknownNumbersLogAndWrap) {
    struct Case {
        bool female;
        int n, expected;
    };
    // Numbers wrap within ten men or nine women, counted from 1. Man 11 becomes 1 and man 0
    // becomes 10; woman -1 lies two steps before 1 and so becomes 8.
    for (Case c : {Case{false, 11, 1}, Case{false, 0, 10}, Case{true, 10, 1}, Case{true, -1, 8}}) {
        // A fresh capture for each case keeps a message about one number from satisfying the check
        // for the next.
        log::Capture logs;
        PersonLook k = apex::personLook(c.female, c.n);
        EXPECT_EQ(k.variant, c.expected) << c.n;
        EXPECT_TRUE(logs.contains("personLook: there is no")) << c.n;
    }
    // A number in range must log nothing, so the message stays a sign of a wrong number.
    log::Capture logs;
    apex::personLook(false, 3);
    EXPECT_TRUE(logs.lines().empty());
}

TEST(PersonRig, EveryStateHasItsOwnPose) {
    std::vector<std::vector<glm::vec3>> poses;
    for (int state = 0; state <= 5; ++state) {
        Person p(state);
        // 0.8 seconds, so that the pose has settled before it is measured.
        p.frames(40);
        poses.push_back(p.snapshot());
        EXPECT_EQ(p.rig->state(), state);
        modelkit::Bounds b = modelkit::modelBounds(*p.root);
        glm::vec3 bodyUp = p.joint("Body").transform().up();
        float head = p.joint("Face").transform().position().y;
        switch (state) {
            case PersonRig::SwimIdle:
                // Upright, head out, the rest under the water line at the origin.
                EXPECT_GT(bodyUp.y, 0.9f);
                EXPECT_GT(head, 0.1f);
                // The water line is at y = 0 here, so the body joint has to sit below it while the
                // face stays above.
                EXPECT_LT(p.joint("Body").transform().position().y, -0.3f);
                EXPECT_LT(b.min.y, -1.2f * apex::kPersonShowScale);
                break;
            case PersonRig::Swim:
                EXPECT_LT(bodyUp.y, 0.3f);  // lying along the water
                EXPECT_GT(bodyUp.z, 0.9f);  // head first
                EXPECT_LT(b.max.y, 0.6f * apex::kPersonShowScale);
                break;
            case PersonRig::Dead:
                // The absolute value accepts a body tipped either way; 0.05 allows about 3 degrees
                // from level.
                EXPECT_LT(std::abs(bodyUp.y), 0.05f);  // flat
                EXPECT_LT(b.max.y, 0.45f * apex::kPersonShowScale);
                EXPECT_GT(b.min.y, -0.05f);
                break;
            default:  // standing
                EXPECT_GT(bodyUp.y, 0.95f);
                EXPECT_GT(b.max.y, 1.55f * apex::kPersonShowScale);
                EXPECT_NEAR(b.min.y, 0.f, 0.12f * apex::kPersonShowScale);
                break;
        }
    }
    // Each pair of the six poses must differ, which catches two states wired to the same pose.
    for (std::size_t i = 0; i < poses.size(); ++i)
        for (std::size_t j = i + 1; j < poses.size(); ++j)
            EXPECT_GT(difference(poses[i], poses[j]), 0.05f) << i << " vs " << j;
}

TEST(PersonRig, TheDeadLieStill) {
    Person p(PersonRig::Walk);
    p.frames(30);
    p.animator->setInteger("AnimCount", PersonRig::Dead);
    p.frames(20);  // the fall is over
    std::vector<glm::vec3> a = p.snapshot();
    p.frames(120);
    // Exact equality over 2.4 seconds: a dead body may not breathe, sway or go on settling by even
    // a rounding step.
    EXPECT_EQ(difference(a, p.snapshot()), 0.f);
}

TEST(PersonRig, LivingPosesMoveAndRunningSwingsWiderThanWalking) {
    std::vector<float> swing;
    // The order matters: swing is filled in this order and read by index below, with 2 for idle, 3
    // for walk and 4 for run.
    for (int state : {PersonRig::SwimIdle, PersonRig::Swim, PersonRig::Idle, PersonRig::Walk, PersonRig::Run}) {
        SCOPED_TRACE(state);
        Person p(state);
        p.frames(2);
        std::vector<glm::vec3> first = p.snapshot();
        float widest = 0, moved = 0;
        // Three seconds of frames, with the widest angle kept, so the result does not depend on
        // where in its cycle a stride happens to be.
        for (int i = 0; i < 150; ++i) {
            p.frames(1);
            // Forward is (0, 0, 1) for a leg hanging straight, which gives 0 degrees. A forward of
            // (0, -0.5, 0.87) gives about 30, and the absolute value treats swings to the front
            // and the back alike.
            glm::vec3 f = p.joint("LegL").transform().forward();  // its pitch seen from the side
            widest = std::max(widest, std::abs(glm::degrees(std::atan2(-f.y, f.z))));
            moved = std::max(moved, difference(first, p.snapshot()));
        }
        EXPECT_GT(moved, 0.02f);
        swing.push_back(widest);
    }
    EXPECT_GT(swing[4], swing[3] + 10.f);  // run vs walk
    EXPECT_GT(swing[3], swing[2] + 10.f);  // walk vs idle
}

TEST(PersonRig, PlaybackFollowsAnimatorSpeed) {
    // At double speed, 50 frames reach the pose 100 frames reach at normal speed.
    Person fast(PersonRig::Run), slow(PersonRig::Run);
    fast.animator->speed = 2.f;
    fast.frames(50);
    slow.frames(100);
    // Both have played 2 seconds of animation: 50 steps of 0.04 and 100 steps of 0.02. The small
    // tolerance is for rounding, which differs with the number of steps.
    EXPECT_LT(difference(fast.snapshot(), slow.snapshot()), 1e-4f);
    // Speed 0 holds the pose.
    fast.animator->speed = 0.f;
    // Taken after the speed is set but before another frame, so any movement during the next 30
    // frames shows up.
    std::vector<glm::vec3> held = fast.snapshot();
    fast.frames(30);
    EXPECT_EQ(difference(held, fast.snapshot()), 0.f);
    // People in a hurry run at 3.8: faster strides, same pose family.
    Person hurry(PersonRig::Run);
    hurry.animator->speed = 3.8f;
    // One frame first, then the change over the next frame is measured. The normal runner below
    // gets the same treatment, so the two distances cover the same stretch of real time.
    hurry.frames(1);
    std::vector<glm::vec3> a = hurry.snapshot();
    hurry.frames(1);
    Person normal(PersonRig::Run);
    normal.frames(1);
    std::vector<glm::vec3> b = normal.snapshot();
    normal.frames(1);
    EXPECT_GT(difference(a, hurry.snapshot()), 2.f * difference(b, normal.snapshot()));
}

TEST(PersonRig, ChangingStateBlendsInsteadOfJumping) {
    Person p(PersonRig::Idle);
    p.frames(20);
    std::vector<glm::vec3> before = p.snapshot();
    p.animator->setInteger("AnimCount", PersonRig::Dead);
    p.frames(1);
    std::vector<glm::vec3> step = p.snapshot();
    p.frames(30);
    std::vector<glm::vec3> after = p.snapshot();
    float whole = difference(before, after);
    EXPECT_GT(whole, 0.5f);
    // The upper limit rules out a jump to the new pose and the check below rules out a blend that
    // has not begun. For a whole change of 1.0, the first frame must move more than 0 and less
    // than 0.3.
    EXPECT_LT(difference(before, step), 0.3f * whole);  // one frame in, still near the old pose
    EXPECT_GT(difference(before, step), 0.f);
}

TEST(PersonRig, UnknownStatesStandIdleAndNoAnimatorIsFine) {
    Person odd(42);
    odd.frames(5);
    EXPECT_EQ(odd.rig->state(), PersonRig::Idle);

    // Built by hand because Person adds an Animator by itself, and this half needs a rig without
    // one.
    Engine e;
    GameObject* root;
    {
        Engine::BuildScope scope(e);
        root = &e.createObject("Char_Male_2");
        apex::buildPersonModel(e, *root, apex::personLook(false, 2));
    }
    for (int i = 0; i < 10; ++i) e.runFrame(0.02f);
    EXPECT_EQ(root->getComponent<PersonRig>()->state(), PersonRig::Idle);
}

TEST(PersonRig, SamePersonSameFramesSamePose) {
    Person a(PersonRig::Walk, true, 4), b(PersonRig::Walk, true, 4);
    for (Person* p : {&a, &b}) {
        p->frames(37);
        // Changing state in mid-stride brings the blend into the comparison as well, not just
        // steady walking.
        p->animator->setInteger("AnimCount", PersonRig::Run);
        p->frames(13);
    }
    EXPECT_EQ(difference(a.snapshot(), b.snapshot()), 0.f);
}

// Held across a shark's jaws the body hangs limp: hands and feet below the
// chest, not flung out level with it as on the sand.
TEST(PersonRig, ACaughtPersonHangsLimpInTheJaws) {
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried);
        Person p(PersonRig::Dead);
        if (carried) {
            Engine::BuildScope scope(p.e);
            // A parent called Shark with a BloodEffect child is enough to make the rig hang the
            // body. The setup is finished before the first frame, so no pose on the sand is
            // blended in.
            GameObject& shark = p.e.createObject("Shark");
            shark.transform().setPosition({0, 3, 0});
            p.e.createObject("BloodEffect").setParent(&shark, false);
            p.root->setParent(&shark, false);
        }
        p.frames(5);
        // Hand and foot are judged relative to the chest, so the height at which the shark carries
        // the body does not affect the result.
        const float chest = p.joint("Body").transform().position().y;
        const float hand = p.joint("Hand").transform().position().y;
        const float foot = p.joint("Foot").transform().position().y;
        if (carried) {
            EXPECT_LT(hand, chest - 0.2f * apex::kPersonShowScale);
            EXPECT_LT(foot, chest - 0.2f * apex::kPersonShowScale);
        } else {
            EXPECT_GT(hand, chest - 0.15f * apex::kPersonShowScale);  // lying flat, limbs on the ground
        }
    }
}

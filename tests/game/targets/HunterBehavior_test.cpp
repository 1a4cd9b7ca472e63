// Hunters in the real surface scene: when firing starts and what stops it,
// the bullets they fire, and a kill played and counted once.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/targets/BulletScript.h"
#include "platform/audio/AudioSource.h"
#include "game/targets/HunterBehavior.h"
#include "tests/game/targets/TargetFixture.h"

using apex::e_GamePlay;
using apex::e_HunterState;
using apex::HunterBehavior;

namespace {

// Puts one hunter at a chosen distance from the shark of a played surface level, runs frames by
// hand and reads the result from both sides: the shark's lost health, the live bullet components
// and the hunter's own flags. Firing is decided on a frame that finds the shark in range, and
// after that the shots follow a clock, so most tests here are sums of elapsed seconds set just
// before and just after a due moment.
class Hunters : public targets_test::TargetLevel {
public:
    void SetUp() override {
        TargetLevel::SetUp();
        play(e_GamePlay::Surface);
        // Hits cost 1 so a test can count them in health without reviving.
        shark().mf_DamageVal = 1;
    }
    // A hunter standing level with the shark, this far off along +X.
    HunterBehavior& hunter(float away, float range) {
        // The distance is taken from where the shark is now; it holds on later frames only while
        // time is frozen.
        const glm::vec3 at = sharkPosition() + glm::vec3(away, 0, 0);
        auto* h = spawn("Hunter", at).getComponent<HunterBehavior>();
        h->mf_DistncetoShoot = range;
        return *h;
    }
    float hitsTaken() { return shark().mf_HealthVal - shark().mf_CurrentHeath; }
    int bullets() { return static_cast<int>(e().findComponents<apex::BulletScript>().size()); }
};

}  // namespace

TEST_F(Hunters, FiringStartsAtTheRangeItselfAndNotBeyond) {
    struct Case {
        float past;  // beyond the range
        bool fires;
    } cases[] = {{0, true}, {0.01f, false}, {-3, true}};
    // The range is 12 less `past`: 12 fires because the limit is inclusive, 11.99 falls just
    // short, and 15 is well inside.
    for (auto c : cases) {
        SCOPED_TRACE(c.past);
        // With time stopped neither side can move before the hunter's frame, which a margin of
        // 0.01 would not survive.
        freeze();
        HunterBehavior& h = hunter(12, 12 - c.past);
        ASSERT_FLOAT_EQ(glm::distance(h.transform().position(), sharkPosition()), 12);
        e().runFrame(1.f / 60.f);
        EXPECT_EQ(h.mb_CanShoot, c.fires);
        EXPECT_EQ(h.m_HunterState, c.fires ? e_HunterState::Shoot : e_HunterState::Idle);
        thaw();
        e().destroy(h.gameObject());
        step();
    }
}

TEST_F(Hunters, ShotsLandOneSecondInThenEveryTwoWhereverTheSharkGoes) {
    // The frozen frame lets the hunter see the shark without using up any of its firing clock, so
    // the times below count from the thaw.
    freeze();
    HunterBehavior& h = hunter(10, 15);
    e().runFrame(1.f / 60.f);
    ASSERT_TRUE(h.mb_CanShoot);
    thaw();
    seconds(0.96);
    EXPECT_EQ(hitsTaken(), 0);
    seconds(0.06);
    EXPECT_EQ(hitsTaken(), 1) << "the hit is taken as the shot is fired";
    EXPECT_EQ(bullets(), 1);
    EXPECT_TRUE(h.Sound_Shot->isPlaying());
    // Far out of range: firing goes on.
    shark().transform().setPosition(sharkPosition() + glm::vec3(0, 0, -80));
    // 1.02 + 1.9 = 2.92 s is just short of the second shot at 3 s; the next 0.12 s passes it, and
    // 2 s more passes the third at 5 s.
    seconds(1.9);
    EXPECT_EQ(hitsTaken(), 1);
    seconds(0.12);
    EXPECT_EQ(hitsTaken(), 2);
    seconds(2);
    EXPECT_EQ(hitsTaken(), 3);
    EXPECT_EQ(h.shotsFired, 3);
    EXPECT_EQ(bullets(), 3);
    seconds(1);  // the first bullet is 5 s old
    EXPECT_EQ(bullets(), 2);
}

TEST_F(Hunters, ABulletHomesAtFiveHundredUnitsASecondAndRidesOnTheShark) {
    HunterBehavior& h = hunter(40, 50);
    seconds(1.02);
    auto bulletsNow = e().findComponents<apex::BulletScript>();
    ASSERT_EQ(bulletsNow.size(), 1u);
    apex::BulletScript& b = *bulletsNow[0];
    const glm::vec3 muzzle = h.mt_BulletPos->transform().position();
    EXPECT_LT(glm::distance(b.transform().position(), muzzle), 500 * shark_test::kStep + 1e-3f);
    const float before = glm::distance(b.transform().position(), sharkPosition());
    step();
    const float after = glm::distance(b.transform().position(), sharkPosition());
    // The gap shrinks by a full frame's travel only if the bullet flies straight at the shark; the
    // tolerance allows for small movements of the shark itself.
    EXPECT_NEAR(before - after, 500 * shark_test::kStep, 0.5f) << "closes in by one frame's travel";
    step(3);
    EXPECT_TRUE(b.arrived);
    EXPECT_LT(glm::distance(b.transform().position(), sharkPosition()), 1e-3f);
    shark().transform().setPosition(sharkPosition() + glm::vec3(3, 0, 0));
    step();
    EXPECT_LT(glm::distance(b.transform().position(), sharkPosition()), 1e-3f) << "and stays on it";
}

TEST_F(Hunters, AShotDueAfterTheHunterDiedDoesNothing) {
    HunterBehavior& h = hunter(10, 15);
    level().mi_HuntersCount = 1;
    step();
    ASSERT_TRUE(h.mb_CanShoot);
    seconds(1.5);
    ASSERT_EQ(hitsTaken(), 1);
    h.ApplyDamage();
    EXPECT_EQ(h.m_HunterState, e_HunterState::Die);
    // Stopping 1.9 s after the hit keeps the hunter alive as an object, so the missing shot is due
    // to its state and not to its removal, and `h` can still be read. The one bullet is about 2.4
    // s old and has not yet expired.
    seconds(1.9);  // the next shot was due at 3 s; the body goes at 2 s after the hit
    EXPECT_EQ(hitsTaken(), 1);
    EXPECT_EQ(h.shotsFired, 1);
    EXPECT_EQ(bullets(), 1);
}

TEST_F(Hunters, AHunterEatenBeforeFiringNeverFiresAndIsCarriedOff) {
    HunterBehavior& h = hunter(40, 15);
    level().mi_HuntersCount = 1;
    // The reference turns false once the object is gone, whereas `h` would dangle; after the last
    // step only `ref` may be used.
    engine::ObjectRef ref(&h.gameObject());
    step();
    ASSERT_FALSE(h.mb_CanShoot);
    const int score = gm().mi_DamageScore;
    shark().touchObject(h.gameObject());
    EXPECT_EQ(gm().mi_DamageScore - score, 100);
    EXPECT_EQ(h.gameObject().parent(), &shark().gameObject());
    EXPECT_EQ(h.m_HunterState, e_HunterState::Die);
    EXPECT_EQ(level().mi_CurrentHunters, 1);
    seconds(1.98);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(h.mb_CanShoot) << "in the jaws, in range, but dead";
    EXPECT_EQ(hitsTaken(), 0);
    EXPECT_LT(h.transform().localScale().x, 1.f) << "shrinking from 1.5 s";
    step(2);
    EXPECT_FALSE(ref) << "removed 2 s after the hit";
}

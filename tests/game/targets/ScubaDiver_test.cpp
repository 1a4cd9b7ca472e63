// Divers in the real underwater scene: their pace by distance to the shark
// and the turn-back latch.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/targets/ScubaDiver.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/targets/TargetFixture.h"

using apex::e_GamePlay;
using apex::ScubaDiver;

namespace {

// Drives single divers in the underwater scene and checks what they do to their rigid body,
// animator and heading. Pace is chosen from the distance to the shark on each tested frame, a
// trigger contact turns the diver round unless a recent turn still holds the latch, and a bite
// ends the steering but leaves the body moving until it is removed.
class Divers : public targets_test::TargetLevel {
public:
    void SetUp() override {
        TargetLevel::SetUp();
        play(e_GamePlay::UnderWater);
    }
    ScubaDiver& diver(glm::vec3 at) { return *spawn("ScubaDiver", at).getComponent<ScubaDiver>(); }
};

}  // namespace

TEST_F(Divers, SwimFasterWithinTenUnitsOfTheShark) {
    struct Case {
        float away, speed, anim;
    } cases[] = {{9, 2, 3}, {10, 2, 3}, {10.01f, 1.1f, 1}, {30, 1.1f, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.away);
        freeze();
        ScubaDiver& d = diver(sharkPosition() + glm::vec3(0, 0, c.away));
        ASSERT_FLOAT_EQ(glm::distance(d.transform().position(), sharkPosition()), c.away);
        // A frozen frame still sets velocity and animation speed, but the distance measured above
        // cannot change under it.
        e().runFrame(1.f / 60.f);
        EXPECT_NEAR(glm::length(d._rb->velocity()), c.speed, 1e-4f);
        EXPECT_GT(glm::dot(glm::normalize(d._rb->velocity()), d.transform().forward()), 0.999f);
        EXPECT_FLOAT_EQ(d.m_Animator->speed, c.anim);
        thaw();
        e().destroy(d.gameObject());
        step();
    }
}

TEST_F(Divers, TurnBackAtMostOnceInAnyOneAndAHalfSeconds) {
    struct Case {
        double apart;
        int turns;
    } cases[] = {{1.0, 1}, {1.5, 2}, {2.0, 2}};
    for (auto c : cases) {
        SCOPED_TRACE(c.apart);
        ScubaDiver& d = diver(sharkPosition() + glm::vec3(30, 0, 0));
        step();
        const glm::vec3 heading = d.transform().forward();
        // The diver's own collider serves as the other party, since the call only needs some
        // collider to pass.
        engine::Collider& something = *d.gameObject().getComponent<engine::Collider>();
        log.clear();
        d.onTriggerEnter(something);
        seconds(c.apart);
        d.onTriggerEnter(something);
        EXPECT_EQ(d.turns, c.turns);
        EXPECT_EQ(log.count("---Changed"), c.turns);
        // One turn leaves the diver facing opposite its first heading, a dot product of -1; a
        // second turn restores it to 1. The 1.5 s case shows that the latch is already open at
        // that moment.
        EXPECT_NEAR(glm::dot(d.transform().forward(), heading), c.turns == 1 ? -1 : 1, 1e-3f);
        e().destroy(d.gameObject());
        step();
    }
}

TEST_F(Divers, ABittenDiverDiesOnceKeepsDriftingAndIsGoneThreeSecondsLater) {
    ScubaDiver& d = diver(sharkPosition() + glm::vec3(30, 0, 0));
    engine::ObjectRef ref(&d.gameObject());
    step(5);
    level().mi_ScubaCount = 2;
    shark().touchObject(d.gameObject());
    EXPECT_EQ(d.m_ScubaState, apex::e_ScubaState::Die);
    EXPECT_EQ(d.m_Animator->getInteger("AnimCount"), 1);
    EXPECT_FALSE(d.gameObject().getComponent<engine::Collider>()->enabled());
    const glm::vec3 v = d._rb->velocity();
    seconds(1);
    EXPECT_LT(glm::distance(d._rb->velocity(), v), 1e-4f) << "nothing drives a dead diver";
    // 1 + 1.96 = 2.96 s, so the diver must still exist; 0.06 s more crosses the 3 s mark.
    seconds(1.96);
    ASSERT_TRUE(ref);
    seconds(0.06);
    EXPECT_FALSE(ref);
}

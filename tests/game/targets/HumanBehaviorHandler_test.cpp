// People in the real surface scene: their pace by distance to the shark,
// the swimmers' wandering, and a kill that is played and counted once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "game/targets/HumanBehaviorHandler.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/tween/Tweener.h"
#include "content/CreatureTemplates.h"
#include "tests/game/shark/PlayedLevel.h"

using apex::e_GamePlay;
using apex::e_Gamestate;
using apex::e_HumanState;
using apex::HumanBehaviorHandler;

namespace {

class HumanBehavior : public shark_test::PlayedLevel {
protected:
    void SetUp() override {
        PlayedLevel::SetUp();
        play(e_GamePlay::Surface);
    }
    // A person from a real template on the open water, given a starting
    // state the way a spawner gives it.
    HumanBehaviorHandler& spawn(e_HumanState state, glm::vec3 at = {0, 0, -10}) {
        engine::GameObject* o = e().instantiate("Char_Male_1", at);
        EXPECT_NE(o, nullptr);
        o->sendMessage("SetBehaviorState", static_cast<int>(state));
        return *o->getComponent<HumanBehaviorHandler>();
    }
    bool shaking() { return engine::Tweener::of(e())->isTweening(camera()); }
};

}  // namespace

TEST_F(HumanBehavior, HurriesWithinThirteenUnitsOfTheShark) {
    struct Case {
        float away, agentSpeed, animSpeed;
    } cases[] = {{0, 3, 3.8f}, {13, 3, 3.8f}, {13.01f, 1.5f, 1}, {40, 1.5f, 1}, {12.99f, 3, 3.8f}};
    HumanBehaviorHandler& man = person();
    // Frozen time: nobody moves between placing them and the person's look.
    e().time().setTimeScale(0);
    const glm::vec3 at{-8, 0, 2};
    for (auto c : cases) {
        SCOPED_TRACE(c.away);
        man.transform().setPosition(at);
        shark().transform().setPosition(at + glm::vec3(0, 0, c.away));
        ASSERT_FLOAT_EQ(glm::distance(man.transform().position(), shark().transform().position()), c.away);
        e().runFrame(1.f / 60.f);
        EXPECT_FLOAT_EQ(man.m_Agent->speed, c.agentSpeed);
        EXPECT_FLOAT_EQ(man.m_Animator->speed, c.animSpeed);
    }
}

TEST_F(HumanBehavior, OnlyASwimmerIsGivenADestination) {
    struct Case {
        e_HumanState state;
        bool wanders;
    } cases[] = {{e_HumanState::SwimIdle, false},
                 {e_HumanState::Swim, true},
                 {e_HumanState::Idle, false},
                 {e_HumanState::Walk, false}};
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        HumanBehaviorHandler& h = spawn(c.state);
        // The template's stroll walks walkers; the behaviour alone gives them nothing.
        h.gameObject().getComponent<apex::PersonStroll>()->setEnabled(false);
        step(10);
        EXPECT_EQ(h.m_Animator->getInteger("AnimCount"), static_cast<int>(c.state));
        ASSERT_TRUE(h.m_Agent->isOnNavMesh());
        // No destination reads as 0 still to go.
        EXPECT_EQ(h.m_Agent->remainingDistance() > 0, c.wanders);
        e().destroy(h.gameObject());
    }
}

TEST_F(HumanBehavior, ASwimmerPicksAgainOnceLessThanFiveUnitsRemain) {
    struct Case {
        glm::vec3 offset;
        bool replaced;
    } cases[] = {{{0, 0, -40}, false}, {{2, 0, 0}, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.offset.x);
        HumanBehaviorHandler& h = spawn(e_HumanState::Swim);
        step(5);
        ASSERT_TRUE(h.m_Agent->setDestination(h.transform().position() + c.offset));
        const glm::vec3 mine = h.m_Agent->destination();
        step(10);
        ASSERT_GT(h.m_Agent->remainingDistance(), 0);
        EXPECT_EQ(glm::distance(h.m_Agent->destination(), mine) > 1e-3f, c.replaced);
        e().destroy(h.gameObject());
    }
}

TEST_F(HumanBehavior, AKillIsPlayedOnceAndCountedWhilePeopleRemain) {
    struct Case {
        int remaining;  // the level's people count before the kill
        bool counted;
    } cases[] = {{7, true}, {0, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.remaining);
        play(e_GamePlay::Surface);
        apex::LevelInfo& tally = level();
        ASSERT_EQ(tally.mi_PeopleCount, 7);
        tally.mi_PeopleCount = c.remaining;
        HumanBehaviorHandler& man = person();
        engine::ObjectRef ref(&man.gameObject());
        ASSERT_FALSE(shaking());

        man.ApplyDamage();
        EXPECT_EQ(man.m_HumanState, e_HumanState::Dead);
        EXPECT_FALSE(man.m_Agent->enabled());
        EXPECT_TRUE(shaking());
        EXPECT_EQ(tally.mi_PeopleCount, c.remaining - (c.counted ? 1 : 0));
        EXPECT_EQ(tally.mi_CurrentPeoples, c.counted ? 1 : 0);
        EXPECT_EQ(tally._iTargetDoneCount, c.counted ? 1 : 0);
        // Nothing remains of any kind once the count is 0: a completion check would end the level.
        EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);

        seconds(0.6);  // the shake is over, the body not yet gone
        ASSERT_TRUE(ref);
        ASSERT_FALSE(shaking());
        EXPECT_FLOAT_EQ(man.transform().localScale().x, 1) << "the shrink waits 0.7 s";
        man.ApplyDamage();
        EXPECT_FALSE(shaking()) << "a second hit shakes nothing";
        EXPECT_EQ(tally.mi_CurrentPeoples, c.counted ? 1 : 0);
        EXPECT_EQ(tally._iTargetDoneCount, c.counted ? 1 : 0);

        // The dead only show their state: no pace band, whatever the distance.
        man.m_Animator->setInteger("AnimCount", 0);
        man.m_Animator->speed = 0.5f;
        seconds(0.16);  // 0.76 s after the hit
        ASSERT_TRUE(ref);
        EXPECT_EQ(man.m_Animator->getInteger("AnimCount"), 5);
        EXPECT_FLOAT_EQ(man.m_Animator->speed, 0.5f);
        EXPECT_LT(man.transform().localScale().x, 1.f);
        EXPECT_GT(man.transform().localScale().x, 0.8f);
        seconds(0.06);
        EXPECT_FALSE(ref) << "removed 0.8 s after the hit";
    }
}

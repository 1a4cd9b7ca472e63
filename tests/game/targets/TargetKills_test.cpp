// What the shark's bite does to each kind of target in the real surface
// scene: a kill is counted once and only while some of its kind remain, and
// the last one completes the level (a boat 2 s after it was rammed).
#include <gtest/gtest.h>

#include "tests/game/targets/TargetFixture.h"

using apex::e_GamePlay;
using apex::e_Gamestate;
using apex::TargetKind;

namespace {

struct Kind {
    const char* templ;
    TargetKind kind;
    bool checkLater;  // the completion check waits 2 s
};
const Kind kKinds[] = {{"Hunter", TargetKind::Hunters, false},
                       {"ScubaDiver", TargetKind::Scuba, false},
                       {"Boat_1", TargetKind::Boats, true},
                       {"Boat_2", TargetKind::Boats, true},
                       {"Star", TargetKind::Stars, false}};

class TargetKills : public targets_test::TargetLevel {};

}  // namespace

TEST_F(TargetKills, TheLastTargetCompletesTheLevelABoatTwoSecondsLater) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.templ);
        play(e_GamePlay::Surface);
        engine::GameObject& target = spawn(k.templ, sharkPosition() + glm::vec3(40, 0.f, 0));
        step();
        onlyLeft(k.kind, 1);
        const int score = gm().mi_DamageScore;
        shark().touchObject(target);
        EXPECT_EQ(gm().mi_DamageScore - score, k.kind == TargetKind::Stars ? 50 : 100);
        EXPECT_EQ(level().remaining(k.kind), 0);
        EXPECT_EQ(level().destroyed(k.kind), 1);
        EXPECT_EQ(level()._iTargetDoneCount, 1);
        if (k.checkLater) {
            EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
            seconds(1.96);
            EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
            seconds(0.06);
        }
        EXPECT_EQ(gm().m_GameState, e_Gamestate::LC);
    }
}

TEST_F(TargetKills, ASecondKillOrAKillWithNoneLeftChangesNoCounter) {
    for (const Kind& k : kKinds)
        for (int left : {2, 0}) {
            SCOPED_TRACE(std::string(k.templ) + " with " + std::to_string(left) + " left");
            play(e_GamePlay::Surface);
            engine::GameObject& target = spawn(k.templ, sharkPosition() + glm::vec3(40, 0.f, 0));
            step();
            onlyLeft(k.kind, left);
            shark().touchObject(target);
            const int counted = left > 0 ? 1 : 0;
            EXPECT_EQ(level().remaining(k.kind), left - counted);
            EXPECT_EQ(level()._iTargetDoneCount, counted);
            const int score = gm().mi_DamageScore;
            // Again by touch and by the target's own kill: nothing more.
            shark().touchObject(target);
            target.sendMessage("ApplyDamage");
            EXPECT_EQ(gm().mi_DamageScore, score);
            EXPECT_EQ(level().remaining(k.kind), left - counted);
            EXPECT_EQ(level().destroyed(k.kind), counted);
            EXPECT_EQ(level()._iTargetDoneCount, counted);
            // With nothing left of any kind a completion check would end the level.
            seconds(2.5);
            EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
        }
}

// What the shark's bite does to each kind of target in the real surface
// scene: a kill is counted once and only while some of its kind remain, and
// the last one completes the level (a boat 2 s after it was rammed).
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "game/targets/FishBehavior.h"
#include "platform/nav/NavAgent.h"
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

TEST_F(TargetKills, SwimmingIntoEachKindMeetsItAsItsContactExpects) {
    struct Case {
        const char* templ;
        float ahead, up;
        std::function<bool(TargetKills&, const engine::ObjectRef&)> met;
    } cases[] = {
        {"Star", 6, 0.5f, [](TargetKills& t, const engine::ObjectRef&) { return t.level().mi_CurrentStars == 1; }},
        {"Hunter", 6, -0.6f, [](TargetKills& t, const engine::ObjectRef&) { return t.level().mi_CurrentHunters == 1; }},
        {"Boat_1", 8, 0, [](TargetKills& t, const engine::ObjectRef&) { return t.level().mi_CurrentBoats == 1; }},
        {"FishSchool", 7, 0, [](TargetKills& t, const engine::ObjectRef&) { return t.level().mi_CurrentFish >= 1; }},
        {"SeaMine", 6, 0,
         [](TargetKills& t, const engine::ObjectRef& mine) {
             return t.shark().mf_CurrentHeath < t.shark().mf_HealthVal && !mine->child("MineBody");
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.templ);
        play(e_GamePlay::Surface);
        onlyLeft(TargetKind::People, 7);
        level().mi_StarsCount = level().mi_HuntersCount = level().mi_BoatsCount = level().mi_FishCount = 1;
        glm::vec3 ahead = shark().transform().forward();
        ahead = glm::normalize(glm::vec3(ahead.x, 0, ahead.z));  // the level's start looks down a little
        const glm::vec3 at = sharkPosition() + ahead * c.ahead + glm::vec3(0, c.up, 0);
        engine::ObjectRef target(&spawn(c.templ, at, 180));
        // Held still: a boat cruises as fast as the shark swims, a school roams.
        if (auto* school = target->getComponent<apex::FishBehavior>()) {
            school->setEnabled(false);
            // One of its fish right in the shark's way.
            const glm::vec3 fish = target->children().front()->transform().position();
            target->transform().setPosition(at + (at - fish) * glm::vec3(1, 1, 0));
        }
        step();  // the boat takes its speed on its first frame
        if (auto* agent = target->getComponent<engine::NavAgent>()) agent->speed = 0;
        stick().pressAt(0, 1);
        bool met = false;
        for (int i = 0; i < 150 && !met; ++i) {
            step();
            met = c.met(*this, target);
        }
        EXPECT_TRUE(met);
    }
}

// Schools of fish: where they swim, how their fish face, and when they hold still.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/targets/FishBehavior.h"
#include "tests/game/targets/TargetFixture.h"

using apex::e_GamePlay;
using apex::e_Gamestate;
using apex::FishBehavior;
using apex::FishBehavior1;

namespace {

class Schools : public targets_test::TargetLevel {
public:
    void SetUp() override {
        TargetLevel::SetUp();
        play(e_GamePlay::UnderWater);
    }
    engine::GameObject& point(glm::vec3 at) {
        auto& p = e().createObject("WayPoint");
        p.transform().setPosition(at);
        return p;
    }
    // The way-points are added after spawning but before any time passes, so the school finds them
    // in its first frame. With an empty list it has none at all.
    FishBehavior& school(glm::vec3 at, std::vector<glm::vec3> points) {
        auto* s = spawn("FishSchool", at).getComponent<FishBehavior>();
        for (glm::vec3 p : points) s->mt_MovePoints.emplace_back(&point(p));
        return *s;
    }
};

}  // namespace

TEST_F(Schools, SwimOneUnitASecondFacingTheWayPoint) {
    // Twenty units away, so at one unit a second the school is still under way after 2 s and
    // neither arrives nor turns.
    FishBehavior& s = school({0, -8, 0}, {{20, -8, 0}});
    seconds(2);
    EXPECT_NEAR(s.transform().position().x, 2, 0.05f);
    // The heading is read from the children, since each fish is turned by itself.
    for (engine::GameObject* fish : s.gameObject().children())
        EXPECT_GT(glm::dot(fish->transform().forward(), glm::vec3(1, 0, 0)), 0.99f);
}

TEST_F(Schools, AChildlessSchoolNeverMoves) {
    // The way-point is there, so only the missing fish can keep the school in place. They are
    // destroyed from the front until the list, read afresh each time, is empty.
    FishBehavior& s = school({0, -8, 0}, {{20, -8, 0}});
    while (!s.gameObject().children().empty()) e().destroyNow(*s.gameObject().children().front());
    seconds(2);
    EXPECT_EQ(s.transform().position(), glm::vec3(0, -8, 0));
}

TEST_F(Schools, HoldStillWheneverTheLevelIsNotInPlayAndResumeWhereTheyStopped) {
    // One school goes through all four states: 1 s and four half seconds of swimming take it 3
    // units, well short of its way-point.
    FishBehavior& s = school({0, -8, 0}, {{20, -8, 0}});
    seconds(1);
    for (e_Gamestate st : {e_Gamestate::Pause, e_Gamestate::LF, e_Gamestate::LC, e_Gamestate::Revive}) {
        SCOPED_TRACE(apex::gameStateName(st));
        gm().m_GameState = st;
        const glm::vec3 held = s.transform().position();
        seconds(1);
        EXPECT_EQ(s.transform().position(), held);
        gm().m_GameState = e_Gamestate::GamePlay;
        seconds(0.5);
        // Half a second of play gives half a unit. A school that made up for the second it was
        // held would cover 1.5.
        EXPECT_NEAR(glm::distance(s.transform().position(), held), 0.5f, 0.03f);
    }
}

TEST_F(Schools, ASchoolWithoutWayPointsStaysPutAndSaysSo) {
    FishBehavior& s = school({0, -8, 0}, {});
    seconds(1);
    EXPECT_EQ(s.transform().position(), glm::vec3(0, -8, 0));
    // One line after a whole second of frames, so the warning is not repeated in each of them.
    EXPECT_EQ(log.count("has no way-points"), 1);
}

TEST_F(Schools, TheSecondKindShuttlesBetweenItsFirstTwoWayPointsInAnyState) {
    auto& root = spawn("FishSchool", {0, -8, 0});
    // Both behaviours would move the same object, so the first is switched off before the second
    // is added.
    root.getComponent<FishBehavior>()->setEnabled(false);
    auto& s = root.addComponent<FishBehavior1>();
    s.speed = 4;
    s.mt_MovePoints = {&point({-4, -8, 0}), &point({4, -8, 0})};
    // A state in which the first kind holds still; the second is expected to go on swimming.
    gm().m_GameState = e_Gamestate::LF;
    // At speed 4 the way from 0 to the point at 4 takes 1 s. The way back is 8 units, so the
    // school is at 0 after 2 s and at -4 after 3 s.
    seconds(1);
    EXPECT_NEAR(root.transform().position().x, 4, 0.01f) << "first to the second way-point";
    seconds(1);
    EXPECT_NEAR(root.transform().position().x, 0, 0.1f) << "then back";
    seconds(1);
    EXPECT_NEAR(root.transform().position().x, -4, 0.1f);
}

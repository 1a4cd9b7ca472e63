// Boats in the real surface scene: cruising the open water, and what a ram
// does in a level, in a match and when no boats are left to count.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/targets/BoatHandler.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/targets/TargetFixture.h"

using apex::BoatHandler;
using apex::e_GamePlay;

namespace {

class Boats : public targets_test::TargetLevel {
public:
    // Steps once after spawning, so the boat has been through its first update before a test reads
    // its agent.
    BoatHandler& boat() {
        auto* b = spawn("Boat_2", {20, 0, -20}, 90).getComponent<BoatHandler>();
        step();
        return *b;
    }
};

}  // namespace

TEST_F(Boats, CruiseBetweenRandomPointsOfTheWaterAtSpeedFour) {
    play(e_GamePlay::Surface);
    BoatHandler& b = boat();
    // Off the mesh the agent could not travel, and the distance checks below would fail for a
    // reason that has nothing to do with cruising.
    ASSERT_TRUE(b.m_Agent->isOnNavMesh());
    EXPECT_FLOAT_EQ(b.m_Agent->speed, 4);
    EXPECT_EQ(b.m_Agent->areaMask, 1);
    const glm::vec3 start = b.transform().position();
    // A random point can miss the water; the boat draws again next frame.
    step(10);
    EXPECT_GT(b.m_Agent->remainingDistance(), 5);
    seconds(3);
    // Measured in a straight line, so a boat that turned on the way shows less than it sailed;
    // hence the low bound of 5.
    const float moved = glm::distance(b.transform().position(), start);
    EXPECT_GT(moved, 5);
    EXPECT_LT(moved, 12.01f);
    EXPECT_NEAR(b.transform().position().y, start.y, 0.05f) << "on the water";
}

TEST_F(Boats, ARammedBoatScoresIsRetaggedAndSinksUnlessNoneAreLeftToCount) {
    struct Case {
        const char* what;
        apex::e_GameMode mode;
        int boatsLeft;
        bool counted, sinks;
    } cases[] = {{"a level", apex::e_GameMode::Career, 3, true, true},
                 {"a match", apex::e_GameMode::Multiplayer, 3, false, true},
                 {"no boats left", apex::e_GameMode::Career, 0, false, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        play(e_GamePlay::Surface);
        BoatHandler& b = boat();
        // Needed for the end of the case, when the boat has been destroyed and the plain reference
        // can no longer be used.
        engine::ObjectRef ref(&b.gameObject());
        level().mi_BoatsCount = c.boatsLeft;
        // The mode is static and outlives the scene, so it is set just before the ram and put back
        // right after it. Otherwise the next case would start its level in the wrong mode.
        apex::StaticVariables::m_GameMode = c.mode;
        const int score = gm().mi_DamageScore;
        const float y = b.transform().position().y;
        shark().touchObject(b.gameObject());
        apex::StaticVariables::m_GameMode = apex::e_GameMode::Career;
        EXPECT_EQ(gm().mi_DamageScore - score, 100);
        EXPECT_EQ(b.gameObject().tag(), "Done");
        EXPECT_FALSE(b.markerActive()) << "off the minimap in every case";
        // Only the career ram with boats left lowers the count, from 3 to 2. The match leaves it
        // at 3, and 0 stays 0.
        EXPECT_EQ(level().mi_BoatsCount, c.boatsLeft - (c.counted ? 1 : 0));
        EXPECT_EQ(level().mi_CurrentBoats, c.counted ? 1 : 0);
        // Agent and collider go off together in a sinking, which frees the hull from the water's
        // surface and lets it fall.
        EXPECT_EQ(b.m_Agent->enabled(), !c.sinks);
        EXPECT_EQ(b.gameObject().getComponent<engine::Collider>()->enabled(), !c.sinks);
        EXPECT_EQ(b.mg_WaterEffect->activeSelf(), !c.counted) << "the wake goes out with a counted sinking";
        seconds(1.5);
        if (c.sinks)
            EXPECT_LT(b.transform().position().y, y - 2) << "under gravity, slowed by drag 3";
        else
            EXPECT_NEAR(b.transform().position().y, y, 0.05f) << "still cruising";
        // Together with the 1.5 s above this makes 3.96 s, and the next wait 4.02 s. The boat that
        // is still cruising is removed on the same schedule as the sunk ones.
        seconds(2.46);
        ASSERT_TRUE(ref);
        seconds(0.06);
        EXPECT_FALSE(ref) << "removed 4 s after the hit";
    }
}

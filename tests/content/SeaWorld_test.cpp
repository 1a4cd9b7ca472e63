// The surface world as the shark meets it: the beach's sand holds it back.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Driver.h"
#include "content/SeaWorld.h"
#include "game/targets/ScubaDiver.h"
#include "platform/render/Lighting.h"
#include "platform/render/WaterSurface.h"
#include "tests/support/GameHarness.h"
#include "tests/game/shark/PlayedLevel.h"

namespace {

class SeaWorld : public shark_test::PlayedLevel {
public:
    // Full stick ahead for a few seconds from rest at `at`, heading +Z (up the beach); the speed reached.
    float speedAfterPushing(glm::vec3 at) {
        body().setVelocity({0, 0, 0});
        shark().transform().setPosition(at);
        stick().pressAt(0, 1);
        seconds(3);
        glm::vec3 v = body().velocity();
        stick().releaseStick();
        return std::hypot(v.x, v.z);
    }
};

}  // namespace

TEST_F(SeaWorld, SandSlowsTheSharkWellBelowItsSwimmingSpeed) {
    play(apex::e_GamePlay::Surface);
    step(10);
    const float water = speedAfterPushing({0, apex::sea::kWaterFloor + 0.6f, -20});
    const float z = apex::sea::kShoreZ + 12;
    const float sand = speedAfterPushing({0, apex::sea::beachHeight(z) + 0.8f, z});
    EXPECT_GT(water, 3.f);
    EXPECT_LT(sand, water * 0.5f) << "water " << water << ", sand " << sand;
    EXPECT_GT(sand, 0.3f) << "the shark can still crawl back to the water";
}

// Each level's look is its own: the colours of its layout reach the scene,
// and its props stand in the world.
TEST(SeaWorldLooks, ALevelsLayoutSetsItsSkySeaAndLight) {
    testing_support::GameHarness game;
    std::string error;
    for (const char* line : {"store set-int SelectedLevelA 12", "scene GamePlay_Surface", "frames 1"})
        ASSERT_TRUE(game.driver().execute(line, error)) << error;
    engine::Engine& e = game.engine();
    auto* settings = engine::RenderSettings::active(e);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->atmosphere.skyHorizon, glm::vec3(1.0f, 0.56f, 0.32f));
    auto* water = e.findComponent<engine::WaterSurface>();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->shallowColor, glm::vec3(0.16f, 0.34f, 0.46f));
    EXPECT_FLOAT_EQ(engine::Light::sun(e)->transform().eulerAngles().x, 10.f);

    // Another level keeps the scene's own where its look says nothing.
    for (const char* line : {"store set-int SelectedLevelA 1", "scene GamePlay_Surface", "frames 1"})
        ASSERT_TRUE(game.driver().execute(line, error)) << error;
    EXPECT_EQ(engine::RenderSettings::active(e)->atmosphere.skyHorizon, engine::Atmosphere::daylight().skyHorizon);
}

// Divers swim straight on; the hunting ground's unseen edges send them back.
TEST(SeaWorldLooks, ADiverTurnsBackAtTheEdgeOfTheHuntingGround) {
    testing_support::GameHarness game;
    std::string error;
    for (const char* line : {"store set-int SelectedLevelA 2", "scene GamePlay_UnderWater", "frames 1"})
        ASSERT_TRUE(game.driver().execute(line, error)) << error;
    auto divers = game.engine().findComponents<apex::ScubaDiver>();
    ASSERT_FALSE(divers.empty());
    apex::ScubaDiver& diver = *divers.front();
    diver.transform().setPosition({40, -10, 0});
    diver.transform().setEulerAngles({0, 90, 0});  // heading +X, out of the ground
    ASSERT_TRUE(game.driver().execute("wait 12", error)) << error;
    EXPECT_GE(diver.turns, 1);
    EXPECT_LT(diver.transform().position().x, 48.f);
}

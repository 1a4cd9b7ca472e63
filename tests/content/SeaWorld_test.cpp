// The surface world as the shark meets it: the beach's sand holds it back.
#include <gtest/gtest.h>

#include <cmath>

#include "content/SeaWorld.h"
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

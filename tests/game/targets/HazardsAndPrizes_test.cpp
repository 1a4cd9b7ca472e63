// Sea mines, stars, spinning objects and moving caustics.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/targets/RotateObject.h"
#include "game/targets/ScrollUV_Caustics.h"
#include "game/targets/SeaMine.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/targets/TargetFixture.h"

using apex::e_GamePlay;

namespace {

class Hazards : public targets_test::TargetLevel {};

}  // namespace

TEST_F(Hazards, AMinesBlastHurtsTheSharkOnceAndTheMineIsGoneHalfASecondLater) {
    for (e_GamePlay where : {e_GamePlay::Surface, e_GamePlay::UnderWater}) {
        SCOPED_TRACE(apex::gamePlayName(where));
        play(where);
        // Thirty units off, so the shark does not run into the mine by itself and the call below
        // is the only contact.
        engine::GameObject& mine = spawn("SeaMine", sharkPosition() + glm::vec3(30, 0, 0));
        // Two references, because the parts go at different times: the body with the touch, the
        // whole mine half a second later.
        engine::ObjectRef mineRef(&mine), body(mine.child("MineBody"));
        step();
        const float health = shark().mf_CurrentHeath;
        shark().touchObject(*body.get());
        EXPECT_FLOAT_EQ(shark().mf_CurrentHeath, health - shark().mf_DamageVal);
        EXPECT_FALSE(body) << "the touched part is gone at once";
        EXPECT_TRUE(mine.getComponent<apex::SeaMine>()->mg_BlastEffect->activeSelf());
        EXPECT_EQ(gm().mi_DamageScore, 0) << "a mine scores nothing";
        // A second blast on a mine that has already gone off; the last check in the loop shows
        // that it took no more health.
        mine.getComponent<apex::SeaMine>()->CallBlast();
        // The waits of 0.46 s and 0.06 s end at 0.46 s and 0.52 s, on either side of the half
        // second.
        seconds(0.46);
        ASSERT_TRUE(mineRef);
        seconds(0.06);
        EXPECT_FALSE(mineRef);
        EXPECT_FLOAT_EQ(shark().mf_CurrentHeath, health - shark().mf_DamageVal) << "hurt once";
    }
}

TEST_F(Hazards, AStarIsTakenAtOnceWithASparkle) {
    play(e_GamePlay::Surface);
    engine::GameObject& star = spawn("Star", sharkPosition() + glm::vec3(30, 1, 0));
    engine::ObjectRef ref(&star);
    // Leaves one star to collect, so that this one can be counted.
    level().mi_StarsCount = 1;
    step();
    shark().touchObject(star);
    EXPECT_EQ(level().mi_CurrentStars, 1);
    EXPECT_NE(e().find("StarSparkle"), nullptr);
    // The tally and the sparkle are there as soon as the star is touched, while the star itself is
    // checked only after a step.
    step();
    EXPECT_FALSE(ref);
}

TEST(SpinAndScroll, SpinsAboutItsOwnUpAndScrollsWithTheClock) {
    engine::Engine e;
    auto& spinner = e.createObject("Spinner");
    spinner.addComponent<apex::RotateObject>().RoteationSpeed = 90;
    auto& bare = e.createObject("Bare");
    // This object has no renderer, so the scroller is expected to switch itself off and not to
    // fail.
    auto& idle = bare.addComponent<apex::ScrollUV_Caustics>();
    auto& sheet = e.createObject("Sheet");
    auto& r = sheet.addComponent<engine::MeshRenderer>();
    sheet.addComponent<apex::ScrollUV_Caustics>();
    // Fifty frames of 0.02 s make 1 s, so 90 degrees a second turns the spinner's forward
    // direction onto the x axis.
    for (int i = 0; i < 50; ++i) e.runFrame(0.02f);
    EXPECT_NEAR(glm::dot(spinner.transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-3f) << "a quarter turn in 1 s";
    EXPECT_FALSE(idle.enabled()) << "nothing to scroll";
    // Set in the last physics step, at the time of its frame.
    EXPECT_NEAR(r.material.textureOffset.x, 0.25f, 1e-4f);
    EXPECT_NEAR(r.material.textureOffset.y, 0.25f, 1e-4f);
}

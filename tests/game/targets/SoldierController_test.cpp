// A soldier on the surface scene's water: follows its target and halts
// within its stop distance, and aims along a ray that finds its quarry.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/targets/SoldierController.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "tests/game/targets/TargetFixture.h"

namespace {

// Builds a soldier from parts instead of from a template, gives it a target object and lets its
// controller run in the surface scene. One test follows the walk from start to halt through the
// movement flags and the animation number; the other fires by a direct call and reads whether the
// aiming ray recognised what it met.
class Soldiers : public targets_test::TargetLevel {
public:
    void SetUp() override {
        TargetLevel::SetUp();
        play(apex::e_GamePlay::Surface);
    }
    apex::SoldierController& soldier(glm::vec3 at, engine::GameObject& target, int stopDistance) {
        // The scope lasts until the return, so the muzzle, target and distances are assigned
        // before the build ends and the soldier starts up.
        engine::Engine::BuildScope scope(e());
        auto& o = e().createObject("Soldier");
        o.transform().setPosition(at);
        o.addComponent<engine::Animator>();
        auto& agent = o.addComponent<engine::NavAgent>();
        agent.areaMask = 1;
        auto& muzzle = e().createObject("Bullet_Pos", &o);
        muzzle.transform().setLocalPosition({0, 1.5f, 0.5f});
        auto& s = o.addComponent<apex::SoldierController>();
        s.mf_Walkspeed = 4;
        s.stopDistance = stopDistance;
        s.mg_CurrentTargetObj = &target;
        s.Bullet_Pos = &muzzle;
        return s;
    }
};

}  // namespace

TEST_F(Soldiers, FollowItsTargetAndHaltWithinTheStopDistance) {
    auto& target = e().createObject("Dino");
    target.transform().setPosition({20, 0, -40});
    // The two stand 40 apart and the soldier stops at 10, which leaves about 30 units to walk in
    // the 13 s the test runs.
    apex::SoldierController& s = soldier({-20, 0, -40}, target, 10);
    seconds(3);
    EXPECT_TRUE(s.CanFollow);
    EXPECT_TRUE(s.isMoving);
    EXPECT_GE(s.mf_ShootSpeed, 1.5f) << "raised when the soldier starts, 2 s in";
    // Halted on its first frame (no path yet reads as none to go), then set off.
    EXPECT_EQ(s._animator->getInteger("AnimCount"), 5);
    seconds(10);
    EXPECT_FALSE(s.isMoving);
    EXPECT_EQ(s._animator->getInteger("AnimCount"), 10);
    EXPECT_LE(glm::distance(s.transform().position(), target.transform().position()), 10.5f);
}

TEST_F(Soldiers, AShotSeesItsQuarryOnlyWhenTheRayMeetsIt) {
    struct Case {
        const char* name;
        bool visible;
    } cases[] = {{"Dino", true}, {"Crate", false}};
    // Both cases share the same place and box and differ only in the object's name, so the name
    // alone decides the result.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        auto& target = e().createObject(c.name);
        target.transform().setPosition({0, 6, -30});
        target.addComponent<engine::BoxCollider>(glm::vec3(0, 4, 0), glm::vec3(3, 12, 3));
        apex::SoldierController& s = soldier({0, 0, -45}, target, 80);
        s.IsFixedPostion = true;
        step(2);
        s.ShootPlayer();
        EXPECT_EQ(s.DinoVisible, c.visible);
        // The target must go as well as the soldier: the next one is put in the same spot, and a
        // leftover box there could catch its ray.
        e().destroy(s.gameObject());
        e().destroy(target);
        step();
    }
}

/*
 * Checks the directions, angles and parent-child composition of Transform. With no rotation
 * forward is +Z, and local position, turn and scale are applied through the chain of parents to
 * give the world pose.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace engine;

namespace {
void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, HeadingTurnsRightAndPitchTipsNoseDown) {
    Engine e;
    auto& t = e.createObject("A").transform();
    expectNear(t.forward(), {0, 0, 1});
    t.setEulerAngles({0, 90, 0});
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.right(), {0, 0, -1});
    t.setEulerAngles({30, 0, 0});
    EXPECT_LT(t.forward().y, 0);
    t.setEulerAngles({-15, 270, 0});
    // Angles read back in the range from 0 to 360, so a pitch of -15 returns as 345.
    expectNear(t.eulerAngles(), {345, 270, 0});
}

TEST(Transform, ParentingKeepsWorldPoseAndComposes) {
    Engine e;
    auto& p = e.createObject("P");
    auto& c = e.createObject("C");
    p.transform().setPosition({10, 0, 0});
    p.transform().setEulerAngles({0, 90, 0});
    p.transform().setLocalScale({2, 2, 2});
    c.transform().setPosition({10, 0, 5});
    c.setParent(&p);
    expectNear(c.transform().position(), {10, 0, 5});
    // The child lies 5 along world +Z from the parent. The parent's heading of 90 points its local
    // X along -Z, which makes that -5 on X, and its scale of 2 halves it to -2.5.
    expectNear(c.transform().localPosition(), {-2.5f, 0, 0});
    p.transform().translate({0, 1, 0}, Space::World);
    expectNear(c.transform().position(), {10, 1, 5});
    c.setParent(nullptr);
    expectNear(c.transform().position(), {10, 1, 5});
}

TEST(Transform, LookAtPointsForwardAtTarget) {
    Engine e;
    auto& t = e.createObject("A").transform();
    t.setPosition({0, 0, 0});
    t.lookAt({0, 10, 10});
    expectNear(t.forward(), glm::normalize(glm::vec3(0, 1, 1)));
    // Forward is tipped up by 45 degrees, so up leans back equally and its y is cos 45 =
    // sqrt(0.5).
    EXPECT_NEAR(t.up().y, std::sqrt(0.5f), 1e-4f);
}

// The world rotation is kept between queries: whatever turns on the chain
// (the object, its parent, a grandparent) or a new parent shows at once.
TEST(Transform, WorldRotationFollowsEveryTurnOnItsChain) {
    Engine e;
    auto& g = e.createObject("G");
    auto& p = e.createObject("P", &g);
    auto& c = e.createObject("C", &p);
    auto& other = e.createObject("Other");
    // All turns here are about Y, so headings simply add up along the chain: 10 + 20 + 40 = 70.
    auto heading = [&] { return c.transform().eulerAngles().y; };
    EXPECT_NEAR(heading(), 0, 1e-3f);
    c.transform().setLocalEulerAngles({0, 10, 0});
    EXPECT_NEAR(heading(), 10, 1e-3f);
    p.transform().setLocalEulerAngles({0, 20, 0});
    EXPECT_NEAR(heading(), 30, 1e-3f);
    g.transform().setLocalEulerAngles({0, 40, 0});
    EXPECT_NEAR(heading(), 70, 1e-3f);
    // A parent whose own history matches the old one's: the object still sees the new chain.
    other.transform().setLocalEulerAngles({0, 40, 0});
    // Passing false keeps the local rotation instead of the world one, so the new chain gives 40 +
    // 20 + 10 = 70, and 120 once the new parent turns to 90.
    p.setParent(&other, false);
    EXPECT_NEAR(heading(), 70, 1e-3f);
    other.transform().setLocalEulerAngles({0, 90, 0});
    EXPECT_NEAR(heading(), 120, 1e-3f);
    p.setParent(nullptr, false);
    EXPECT_NEAR(heading(), 30, 1e-3f);
}

/*
 * Checks the volumes that colliders put into the physics world, mainly by casting rays at them and
 * in places by letting bodies fall onto them. Objects get their transform and collider first, and
 * a ray then measures the result. Adding, enabling or reshaping a collider shows in the next ray
 * without a step, while the tests that change an object's scale run a step before measuring. Bad
 * input is checked through the captured log as well as through the missing volume.
 */
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "platform/core/Log.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using PhysicsVolumes = PhysicsTest;

// How far the volume reaches along +X, +Y and +Z, measured with rays from outside.
glm::vec3 reach(PhysicsWorld& w) {
    // -1 marks an axis whose ray hit nothing, which no real reach gives for a volume around the
    // origin.
    glm::vec3 out(-1.f);
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 from(0.f);
        from[axis] = 10;
        // The ray starts 10 out and aims at the origin, so the surface lies at 10 minus the
        // distance: a unit box is hit after 9.5 and reaches 0.5. The direction has length 10, but
        // the distance is in world units.
        if (auto hit = w.raycast(from, -from)) out[axis] = 10 - hit->distance;
    }
    return out;
}

struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> build;
    glm::vec3 reach;
};
// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsShapes, SizeAxisScaleAndRotationShapeTheVolume) {
    const ShapeCase& sc = GetParam();
    GameObject& o = engine.createObject("Shape");
    sc.build(o);
    // No step has run yet; the volume can be hit as soon as its component is added.
    glm::vec3 r = reach(world);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], sc.reach[i], 5e-3f) << "axis " << i;  // rays on round shapes are a little rough
}

// The expected reach is half the size along each axis. A capsule's height includes its round ends,
// so height 3 reaches 1.5, and a height below the width leaves a ball of the given radius.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsShapes,
    ::testing::Values(
        ShapeCase{"Box", [](GameObject& o) { o.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(1, 2, 3)); }, {0.5f, 1, 1.5f}},
        ShapeCase{"ScaledBox",
                  [](GameObject& o) {
                      o.transform().setLocalScale({2, 1, 1});
                      o.addComponent<BoxCollider>();
                  },
                  {1, 0.5f, 0.5f}},
        ShapeCase{"TurnedBox",
                  [](GameObject& o) {
                      // A quarter turn about Y swaps the X and Z half sizes, from 0.5 and 1.5 to
                      // 1.5 and 0.5.
                      o.transform().setEulerAngles({0, 90, 0});
                      o.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(1, 2, 3));
                  },
                  {1.5f, 1, 0.5f}},
        ShapeCase{"Sphere", [](GameObject& o) { o.addComponent<SphereCollider>(glm::vec3(0.f), 1.f); }, {1, 1, 1}},
        ShapeCase{"SphereTakesTheLargestScale",
                  [](GameObject& o) {
                      // A sphere cannot stretch, so the largest factor applies on all axes: the
                      // default radius 0.5 times 3 gives 1.5.
                      o.transform().setLocalScale({1, 3, 1});
                      o.addComponent<SphereCollider>();
                  },
                  {1.5f, 1.5f, 1.5f}},
        ShapeCase{"CapsuleAlongY",
                  [](GameObject& o) { o.addComponent<CapsuleCollider>(glm::vec3(0.f), 0.5f, 3.f); },
                  {0.5f, 1.5f, 0.5f}},
        ShapeCase{"CapsuleAlongX",
                  [](GameObject& o) { o.addComponent<CapsuleCollider>(glm::vec3(0.f), 0.5f, 3.f, CapsuleAxis::X); },
                  {1.5f, 0.5f, 0.5f}},
        ShapeCase{"ScaledCapsuleAlongZ",
                  [](GameObject& o) {
                      // The scale works on radius and height alike: 0.25 * 2 = 0.5 across, and 2 *
                      // 2 / 2 = 2 along Z.
                      o.transform().setLocalScale(glm::vec3(2.f));
                      o.addComponent<CapsuleCollider>(glm::vec3(0.f), 0.25f, 2.f, CapsuleAxis::Z);
                  },
                  {0.5f, 0.5f, 2}},
        ShapeCase{"CapsuleShorterThanItsWidthIsABall",
                  [](GameObject& o) { o.addComponent<CapsuleCollider>(glm::vec3(0.f), 0.5f, 0.5f); },
                  {0.5f, 0.5f, 0.5f}},
        ShapeCase{"NegativeBoxSizeUsesItsMagnitude",
                  [](GameObject& o) { o.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(-1, 1, 1)); },
                  {0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

class PhysicsCenterAndParentScale : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsCenterAndParentScale, ApplyAlikeToStaticAndBodyVolumes) {
    GameObject& root = engine.createObject("Root");
    root.transform().setLocalScale(glm::vec3(2.f));
    // Both runs expect the same numbers; the parameter decides whether the box is a static volume
    // or part of the root's body.
    if (GetParam()) root.addComponent<RigidBody>().setUseGravity(false);
    GameObject& leaf = engine.createObject("Leaf", &root);
    leaf.transform().setLocalPosition({1, 0, 0});
    auto& box = leaf.addComponent<BoxCollider>(glm::vec3(0.5f, 0, 0), glm::vec3(1.f));
    // Leaf at x = 2, its centre 0.5 * 2 further, half size 1: from 2 to 4.
    auto hit = world.raycast({10, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    EXPECT_NEAR(hit->distance, 6.f, 1e-3f);
    // Without a body getComponent gives null, so this one line also checks that the static box is
    // attached to nothing.
    EXPECT_EQ(box.attachedRigidBody(), root.getComponent<RigidBody>());
}

INSTANTIATE_TEST_SUITE_P(StaticOrBody, PhysicsCenterAndParentScale, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InBody" : "Static"; });

TEST_F(PhysicsVolumes, ScaleChangedByCodeResizesTheVolume) {
    GameObject& o = box("Shrinking", {0, 0, 0}, false, 2.f);
    EXPECT_NEAR(reach(world).x, 1.f, 1e-3f);
    o.transform().setLocalScale(glm::vec3(0.5f));
    // The new scale reaches the volume during a step, so the ray has to wait for one.
    steps(1);
    EXPECT_NEAR(reach(world).x, 0.5f, 1e-3f);
    o.transform().setLocalScale(glm::vec3(0.f));  // a shrink tween's last frame
    steps(1);
    // A miss would read -1, so this also shows that a scale of zero leaves something tiny to hit.
    EXPECT_NEAR(reach(world).x, 0.f, 2e-3f);
}

TEST_F(PhysicsVolumes, TriggerFlagChangesAtRunTime) {
    GameObject& wall = box("Wall", {0, 0, 5}, false);
    auto& c = *wall.getComponent<Collider>();
    c.setTrigger(true);
    // Rays pass through triggers. The flag takes effect without a step, both here and when it is
    // cleared.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}));
    c.setTrigger(false);
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}));
}

// Two triangles making a 10 x 10 floor at y = 0.
MeshCollider& floorMesh(GameObject& o) {
    // Both triangles are wound so that their normals point up, the side from which the ball and
    // the rays arrive. They share the diagonal from (-5, -5) to (5, 5).
    return o.addComponent<MeshCollider>(std::vector<glm::vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                        std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
}

TEST_F(PhysicsVolumes, MeshFloorCarriesABall) {
    GameObject& floor = engine.createObject("Floor");
    floorMesh(floor);
    // x equals z, so the ball lands on the edge the two triangles share and still has to report a
    // single begin.
    GameObject& b = ball("Ball", {1, 2, 1});
    auto& log = b.addComponent<ContactLog>();
    steps(100);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(log.changes(), std::vector<std::string>{"begin Floor"});
    auto hit = world.raycast({3, 5, 3}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &floor);
    EXPECT_NEAR(hit->distance, 5.f, 1e-3f);
}

struct BadMeshCase {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    // A fragment of the expected message, enough to tell the reasons apart.
    const char* logged;
};
void PrintTo(const BadMeshCase& c, std::ostream* os) { *os << c.name; }

class PhysicsBadMesh : public PhysicsTest, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(PhysicsBadMesh, IsLoggedOnceAndLeftOutUntilFixed) {
    const BadMeshCase& bc = GetParam();
    log::Capture capture;
    GameObject& o = engine.createObject("Bad");
    auto& mesh = o.addComponent<MeshCollider>(bc.vertices, bc.indices);
    ball("Ball", {0, 2, 0});
    steps(60);
    // One line for the whole run: the 60 steps must not repeat the error.
    EXPECT_EQ(capture.count("[error] MeshCollider on \"Bad\": "), 1) << ::testing::PrintToString(capture.lines());
    EXPECT_TRUE(capture.contains(bc.logged));
    EXPECT_LT(engine.find("Ball")->transform().position().y, -1.f) << "nothing to land on";
    EXPECT_FALSE(world.raycast({1, 5, 1}, {0, -1, 0}));

    mesh.setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}}, {0, 2, 1});
    // The new triangle covers the half of the floor where z is at most x, so the ray moves from z
    // = 1, which is on its edge, to z = -1, which is inside.
    EXPECT_TRUE(world.raycast({1, 5, -1}, {0, -1, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadMesh,
    ::testing::Values(BadMeshCase{"Empty", {}, {}, "needs three indices a triangle (got 0)"},
                      BadMeshCase{"NotWholeTriangles", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0}, "(got 4)"},
                      BadMeshCase{"IndexPastTheEnd", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, "index 3 is past the 3 vertices"},
                      BadMeshCase{"NotFinite", {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}, {0, 1, 2}, "vertices must be finite"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsVolumes, MeshOnAMovingBodyUsesItsHull) {
    ground();
    GameObject& rock = engine.createObject("Rock");
    rock.transform().setPosition({0, 2, 0});
    log::Capture capture;
    rock.addComponent<MeshCollider>(std::vector<glm::vec3>{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}},
                                    std::vector<std::uint32_t>{0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3});
    // The body comes after the collider, so a mesh that began as static has to switch to its hull.
    // The capture starts before both and sees the message whichever step logs it.
    rock.addComponent<RigidBody>();
    steps(150);
    EXPECT_TRUE(capture.contains("MeshCollider on \"Rock\": a moving body cannot use a triangle mesh; using its convex hull"));
    // The flat face lies at y = 0 in the rock's own space, so at rest its origin is level with the
    // ground's top.
    EXPECT_NEAR(rock.transform().position().y, 0.f, 0.05f) << "rests on its flat face";
}

TEST_F(PhysicsVolumes, BadShapeNumbersAreLoggedAndLeftOut) {
    log::Capture capture;
    GameObject& o = engine.createObject("Odd");
    o.addComponent<SphereCollider>(glm::vec3(0.f), std::nanf(""));
    EXPECT_FALSE(world.raycast({0, 0, 10}, {0, 0, -1}));
    EXPECT_TRUE(capture.contains("[error] SphereCollider on \"Odd\": radius must be finite"));
}

TEST_F(PhysicsVolumes, ReparentedVolumeJoinsItsNewBodyAndLeavesIt) {
    GameObject& body = box("Body", {0, 0, 0});
    auto& rb = *body.getComponent<RigidBody>();
    rb.setUseGravity(false);
    GameObject& fin = box("Fin", {3, 0, 0}, false);
    auto& finBox = *fin.getComponent<Collider>();
    steps(1);
    EXPECT_EQ(finBox.attachedRigidBody(), nullptr);

    fin.setParent(&body);
    rb.setVelocity({0, 0, 5});
    // 20 steps of 0.02 s at speed 5. The fin's centre is then at z = 2 and its near face at 1.5,
    // where the ray meets it.
    steps(20);  // two units along z
    EXPECT_EQ(finBox.attachedRigidBody(), &rb);
    auto hit = world.raycast({3, 0, -10}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &finBox);
    EXPECT_EQ(hit->rigidBody, &rb);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-3f);

    // Letting go keeps the world position: the fin stays at z = 2 while the body travels on to 4.
    fin.setParent(nullptr);
    steps(20);
    EXPECT_EQ(finBox.attachedRigidBody(), nullptr);
    EXPECT_NEAR(world.raycast({3, 0, -10}, {0, 0, 1})->point.z, 1.5f, 1e-3f) << "left behind, static again";
    EXPECT_NEAR(body.transform().position().z, 4.f, 1e-3f);
}

TEST_F(PhysicsVolumes, DeactivatedChildVolumeLeavesTheCompound) {
    GameObject& body = box("Body", {0, 0, 0});
    body.getComponent<RigidBody>()->setUseGravity(false);
    GameObject& fin = engine.createObject("Fin", &body);
    fin.transform().setLocalPosition({3, 0, 0});
    fin.addComponent<BoxCollider>();
    EXPECT_TRUE(world.raycast({3, 0, -10}, {0, 0, 1}));
    fin.setActive(false);
    // The child's volume goes at once, without a step, and the next ray shows that the body's own
    // box is still there.
    EXPECT_FALSE(world.raycast({3, 0, -10}, {0, 0, 1}));
    EXPECT_TRUE(world.raycast({0, 0, -10}, {0, 0, 1}));
    fin.setActive(true);
    EXPECT_TRUE(world.raycast({3, 0, -10}, {0, 0, 1}));
}

}  // namespace

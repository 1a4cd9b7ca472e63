/*
 * Runs rigid bodies through the physics world in fixed steps and checks the velocity, position,
 * sleep state, contacts and log lines that result. Most tests build a body with floating() or a
 * fixture helper, set it up, add pushes, advance the world and only then read the state back.
 * Expected values are worked out from kStep, which is 0.02 s going by the tests' own figures (50
 * steps to one second). Table-driven cases cover drag, instant pushes and rejected input, each
 * with its own fixture class so that its table can be instantiated separately.
 */
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "platform/core/Log.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using PhysicsBodies = PhysicsTest;

// A lone body far from everything, with gravity off unless asked.
RigidBody& floating(PhysicsTest& t, float mass = 1.f, bool gravity = false) {
    // The name "Body" matters: the ZeroMass case below expects it inside the logged message.
    GameObject& o = t.engine.createObject("Body");
    o.addComponent<SphereCollider>();
    auto& rb = o.addComponent<RigidBody>();
    rb.setMass(mass);
    rb.setUseGravity(gravity);
    return rb;
}

TEST_F(PhysicsBodies, GravitySwitchesOnAndOffWhileRunning) {
    RigidBody& rb = floating(*this);
    steps(10);
    EXPECT_EQ(rb.velocity(), glm::vec3(0.f));
    // Exact comparison is deliberate: with no force acting, nothing may be added to the zeros, not
    // even rounding noise.
    EXPECT_EQ(rb.transform().position(), glm::vec3(0.f));

    rb.setUseGravity(true);
    steps(25);
    // 25 steps of 0.02 s are half a second, so the speed is about -4.905.
    EXPECT_NEAR(rb.velocity().y, -9.81f * kStep * 25, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 0.f, 1e-6f);

    rb.setUseGravity(false);
    glm::vec3 v = rb.velocity();
    steps(25);
    EXPECT_NEAR(rb.velocity().y, v.y, 1e-5f) << "no gravity, no drag: the speed holds";

    // A world gravity change reaches bodies that use gravity only.
    world.setGravity({0, 0, -2});
    // Gravity now has no y part, so ten steps add -0.4 along z while the earlier falling speed in
    // v.y must carry on untouched.
    rb.setUseGravity(true);
    steps(10);
    EXPECT_NEAR(rb.velocity().z, -2.f * kStep * 10, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, v.y, 1e-5f);
}

struct DragCase {
    const char* name;
    glm::vec3 push;  // added every step with `mode`; zero: gravity does the pushing
    ForceMode mode;
    float mass;
    float drag;
    int steps;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// DragCase; failures then show the case name instead of raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class PhysicsDrag : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

// With drag applied before each step's forces, v(n+1) = v(n) / (1 + d*dt) + a*dt,
// so from rest v(n) = a*dt * (1 - r^n) / (1 - r) with r = 1 / (1 + d*dt).
TEST_P(PhysicsDrag, SpeedFollowsTheAnalyticCurve) {
    const DragCase& dc = GetParam();
    const bool gravity = dc.push == glm::vec3(0.f);
    RigidBody& rb = floating(*this, dc.mass, gravity);
    rb.setDrag(dc.drag);
    // Force is divided by mass, so {0, 0, 10} on 2 gives 5, while Acceleration and gravity are
    // used as they stand. An impulse mode would not fit here, because the formula below multiplies
    // by the step time.
    glm::vec3 a = gravity ? world.gravity() : dc.mode == ForceMode::Force ? dc.push / dc.mass : dc.push;
    for (int i = 0; i < dc.steps; ++i) {
        // The push is added again before each step, as the expected curve counts exactly one a*dt
        // per step.
        if (!gravity) rb.addForce(dc.push, dc.mode);
        world.physicsStep(kStep);
    }
    const double r = 1.0 / (1.0 + dc.drag * kStep);
    // Sum of the geometric series. Without drag r is 1 and the quotient would be 0/0, so the plain
    // step count stands in. ForceHeavyDrag: r = 1/1.2, k comes to about 6, a = 5/0.5 = 10, so each
    // pushed axis levels off near 10 * 0.02 * 6 = 1.2.
    const double k = dc.drag > 0 ? (1 - std::pow(r, dc.steps)) / (1 - r) : dc.steps;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rb.velocity()[i], a[i] * kStep * k, 1e-4) << "axis " << i;
}

// The lambda turns each name into part of the test's name, so names must be unique within the
// table and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsDrag,
    ::testing::Values(DragCase{"ForceNoDrag", {3, 0, 0}, ForceMode::Force, 2.f, 0.f, 50},
                      DragCase{"ForceLightDrag", {0, 0, 10}, ForceMode::Force, 2.f, 0.3f, 100},
                      DragCase{"ForceHeavyDrag", {5, 0, 5}, ForceMode::Force, 0.5f, 10.f, 80},
                      DragCase{"AccelerationIgnoresMass", {0, 0, 4}, ForceMode::Acceleration, 7.f, 1.f, 60},
                      DragCase{"SinkingUnderGravityAndDrag", {0, 0, 0}, ForceMode::Force, 3.f, 3.f, 150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodies, DragSetWhileMovingSlowsFromThatStep) {
    RigidBody& rb = floating(*this);
    rb.setVelocity({0, 0, 4});
    world.physicsStep(kStep);
    EXPECT_NEAR(rb.velocity().z, 4.f, 1e-5f);
    // With a 0.02 s step this is 1 + 9 * 0.1 = 1.9, and one step then takes the speed from 4 to 4
    // / 1.038, about 3.854.
    rb.setDrag(1 + 9.f * std::min(1.f, kStep * 5));  // the stick let go
    world.physicsStep(kStep);
    EXPECT_NEAR(rb.velocity().z, 4.f / (1 + rb.drag() * kStep), 1e-5f);
}

struct ImpulseCase {
    const char* name;
    ForceMode mode;
    glm::vec3 push;
    float mass;
    glm::vec3 expect;
};
void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }

class PhysicsImpulse : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(PhysicsImpulse, ChangesVelocityAtOnceAndKeepsIt) {
    const ImpulseCase& ic = GetParam();
    RigidBody& rb = floating(*this, ic.mass);
    rb.setAngularDrag(0);
    rb.addForce(ic.push, ic.mode);
    // Read before any step has run: these modes must change the velocity inside the call, not at
    // the next step.
    EXPECT_NEAR(glm::length(rb.velocity() - ic.expect), 0.f, 1e-5f);
    steps(10);
    EXPECT_NEAR(glm::length(rb.velocity() - ic.expect), 0.f, 1e-5f);
    // Ten steps are 0.2 s, so the Impulse case, at {2, 0, -1}, ends at {0.4, 0, -0.2}.
    EXPECT_NEAR(glm::length(rb.transform().position() - ic.expect * (10 * kStep)), 0.f, 1e-4f);
}

// Both cases use the same push and mass, so only the mode differs: Impulse divides by the mass of
// 2, VelocityChange ignores it.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsImpulse,
                         ::testing::Values(ImpulseCase{"Impulse", ForceMode::Impulse, {4, 0, -2}, 2.f, {2, 0, -1}},
                                           ImpulseCase{"VelocityChange", ForceMode::VelocityChange, {4, 0, -2}, 2.f, {4, 0, -2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodies, ValuesSetOutsideAWorldAreKept) {
    GameObject& o = engine.createObject("Body");
    // Deactivated before the components are added, so the body is configured while it is outside
    // the world.
    o.setActive(false);
    o.addComponent<SphereCollider>();
    auto& rb = o.addComponent<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 0});
    rb.addForce({2, 0, 0}, ForceMode::VelocityChange);
    // The push adds to the velocity set before it, 1 + 2 = 3, although no step has run.
    EXPECT_EQ(rb.velocity(), glm::vec3(3, 0, 0));
    o.setActive(true);
    steps(5);
    EXPECT_NEAR(rb.velocity().x, 3.f, 1e-5f);
    EXPECT_NEAR(o.transform().position().x, 3.f * 5 * kStep, 1e-4f);
    o.setActive(false);  // and the other way
    EXPECT_NEAR(rb.velocity().x, 3.f, 1e-5f);
}

TEST_F(PhysicsBodies, TeleportByCodeKeepsVelocity) {
    RigidBody& rb = floating(*this);
    rb.setVelocity({3, 0, 0});
    steps(5);
    // Written straight to the transform, not through movePosition. The next step must start from
    // the new place and must not read the jump as speed, so x ends at 10.06.
    rb.transform().setPosition({10, 5, 0});
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 3.f, 1e-5f);
    EXPECT_NEAR(rb.transform().position().x, 10 + 3 * kStep, 1e-4f);
    EXPECT_NEAR(rb.transform().position().y, 5.f, 1e-5f);
}

// Steers the way the shark does: sets its heading every step and pushes forward.
class Steerer : public Component {
public:
    // In degrees; the test reads it afterwards to rebuild the rotation it expects.
    float heading = 0;
    // Needs a RigidBody on the same object, since the pointer is used without a check. The heading
    // is set before the push so that forward() already points the new way.
    void onPhysicsStep() override {
        heading += 3;
        transform().setEulerAngles({0, heading, 0});
        gameObject().getComponent<RigidBody>()->addForce(transform().forward() * 2.f);
    }
};

TEST_F(PhysicsBodies, FrozenRotationKeepsTheHeadingCodeSets) {
    RigidBody& rb = floating(*this);
    rb.setFreezeRotation(true);
    rb.setVelocity({0, 0, 5});
    EXPECT_TRUE(rb.freezeRotation());
    // Half a unit to the side of the body's path, so the hit would set a free body spinning.
    GameObject& wall = box("Wall", {0.5f, 0, 3}, false);  // struck off-centre
    auto& steer = rb.gameObject().addComponent<Steerer>();
    steps(40);
    EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.f));
    glm::quat want = Transform::fromEuler({0, steer.heading, 0});
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(rb.transform().rotation(), want)), 1.f, 1e-6f);
    rb.addTorque({0, 50, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.f));
    (void)wall;
}

TEST_F(PhysicsBodies, FrozenPositionAxisStaysPut) {
    GameObject& g = ground();
    GameObject& b = ball("Ball", {0, 3, 0});
    auto& rb = *b.getComponent<RigidBody>();
    // Only y is locked: the ball must hang at 3 above the ground while x still travels 2 * 0.4 s =
    // 0.8.
    rb.setConstraints(constraints::FreezePositionY);
    rb.addForce({2, 0, 0}, ForceMode::VelocityChange);
    steps(20);
    EXPECT_NEAR(b.transform().position().y, 3.f, 1e-5f);
    EXPECT_NEAR(b.transform().position().x, 2.f * 20 * kStep, 1e-3f);
    (void)g;
}

TEST_F(PhysicsBodies, TorqueSpinsAFreeBody) {
    RigidBody& rb = floating(*this);
    // Angular drag would slow the spin and leave the angle short of one radian, about 57.3
    // degrees.
    rb.setAngularDrag(0);
    rb.addTorque({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.angularVelocity().y, 1.f, 1e-6f);
    steps(50);  // one second at 1 rad/s
    EXPECT_NEAR(rb.transform().eulerAngles().y, glm::degrees(1.f), 0.05f);
}

TEST_F(PhysicsBodies, KinematicBodyMovedByCodePushesAndHits) {
    GameObject& ballObj = ball("Ball", {0, 0, 3});
    auto& ballBody = *ballObj.getComponent<RigidBody>();
    ballBody.setUseGravity(false);
    GameObject& pusher = box("Pusher", {0, 0, 0});
    auto& kb = *pusher.getComponent<RigidBody>();
    kb.setKinematic(true);
    auto& ballLog = ballObj.addComponent<ContactLog>();
    auto& pusherLog = pusher.addComponent<ContactLog>();
    for (int i = 0; i < 40; ++i) {
        // Each target is the current position plus 0.1, so one step has to follow each call; 40
        // rounds bring the pusher to z = 4.
        kb.movePosition(pusher.transform().position() + glm::vec3(0, 0, 0.1f));  // 5 units a second
        steps(1);
    }
    // Exactly one begin on each side: the contact may not be reported as new again while the
    // pusher keeps driving the ball.
    EXPECT_EQ(pusherLog.count("begin Ball"), 1);
    EXPECT_EQ(ballLog.count("begin Pusher"), 1);
    EXPECT_NEAR(pusher.transform().position().z, 4.f, 1e-4f) << "nothing pushes a kinematic body back";
    EXPECT_GT(ballObj.transform().position().z, 4.5f);
    // The ball can only get near 5 units a second if the contact sees the pusher's motion as
    // velocity; a series of teleports would merely shove it aside.
    EXPECT_GT(ballBody.velocity().z, 4.f);
    EXPECT_FALSE(kb.isSleeping());
}

TEST_F(PhysicsBodies, KinematicSwitchAtRunTime) {
    GameObject& g = ground();
    GameObject& b = box("Box", {0, 3, 0});
    auto& rb = *b.getComponent<RigidBody>();
    rb.setKinematic(true);
    steps(20);
    EXPECT_NEAR(b.transform().position().y, 3.f, 1e-6f) << "a kinematic body does not fall";
    rb.setKinematic(false);  // sunk: the boat falls from here
    // Falling 2.5 units takes about 0.71 s, so 1.2 s leaves time to settle at half the box's
    // height.
    steps(60);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    // Added after the landing, so the log holds no begin and the switch to kinematic accounts for
    // its single change.
    auto& log = g.addComponent<ContactLog>();
    rb.setKinematic(true);
    steps(5);
    // A kinematic body against a static solid reports nothing, so the contact ends.
    EXPECT_EQ(log.changes(), std::vector<std::string>{"end Box"});
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBodies, RestingBodyFallsAsleepAndWakesWhenPushed) {
    ground();
    GameObject& b = box("Box", {0, 0.5f, 0});
    auto& rb = *b.getComponent<RigidBody>();
    // Four seconds, enough for the resting box to be put to sleep.
    steps(200);
    EXPECT_TRUE(rb.isSleeping());
    auto& log = b.addComponent<ContactLog>();
    steps(5);
    EXPECT_EQ(log.lines, std::vector<std::string>(5, "stay Ground")) << "asleep, still touching";
    rb.addForce({0, 0, 50}, ForceMode::Impulse);
    // Checked before stepping: the impulse itself must wake the body.
    EXPECT_FALSE(rb.isSleeping());
    steps(5);
    EXPECT_GT(b.transform().position().z, 0.1f);
}

// One wrong call and a piece of the message it must log. The text is matched as a substring, so
// most cases leave out the prefix with level and object name.
struct BadInputCase {
    const char* name;
    std::function<void(RigidBody&)> act;
    const char* logged;
};
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class PhysicsBadBodyInput : public PhysicsTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(PhysicsBadBodyInput, IsLoggedAndChangesNothing) {
    const BadInputCase& bc = GetParam();
    RigidBody& rb = floating(*this, 2.f);
    rb.setVelocity({1, 0, 0});
    // Capturing starts after the setup, so a matching line can only come from the call under test.
    log::Capture capture;
    bc.act(rb);
    EXPECT_TRUE(capture.contains(bc.logged)) << ::testing::PrintToString(capture.lines());
    EXPECT_EQ(rb.mass(), 2.f);
    EXPECT_EQ(rb.drag(), 0.f);
    // Stepping shows that the bad value was not stored: a NaN or infinity kept in the body would
    // spread into velocity and position here.
    steps(3);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-6f);
    EXPECT_TRUE(std::isfinite(rb.transform().position().x));
}

// NanMass expects its own message. NaN also fails a test such as m > 0, so the check for a finite
// number has to come first or the wrong text is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadBodyInput,
    ::testing::Values(
        BadInputCase{"ZeroMass", [](RigidBody& r) { r.setMass(0); }, "[error] RigidBody on \"Body\": mass must be above 0"},
        BadInputCase{"NegativeMass", [](RigidBody& r) { r.setMass(-3); }, "mass must be above 0"},
        BadInputCase{"NanMass", [](RigidBody& r) { r.setMass(std::nanf("")); }, "mass must be a finite number"},
        BadInputCase{"NanDrag", [](RigidBody& r) { r.setDrag(std::nanf("")); }, "drag must be a finite number"},
        BadInputCase{"InfiniteForce",
                     [](RigidBody& r) { r.addForce({INFINITY, 0, 0}, ForceMode::Impulse); }, "force must be finite"},
        BadInputCase{"NanVelocity", [](RigidBody& r) { r.setVelocity({0, std::nanf(""), 0}); }, "velocity must be finite"},
        BadInputCase{"NanTorque", [](RigidBody& r) { r.addTorque({0, std::nanf(""), 0}); }, "torque must be finite"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodies, SecondBodyOnOneObjectIsRefused) {
    GameObject& o = engine.createObject("Twice");
    o.addComponent<RigidBody>();
    log::Capture capture;
    // A mistake in the code: debug builds stop, release builds say so and go on.
    EXPECT_DEBUG_DEATH(o.addComponent<RigidBody>(), "two RigidBody");
#ifdef NDEBUG
    // Release builds only: there the second addComponent runs in this process, while in debug
    // builds it runs in a child process whose log this capture never sees.
    EXPECT_TRUE(capture.contains("\"Twice\" has two RigidBody components"));
#endif
    // Holds in both builds: the refused component adds no body, and the first one counts even
    // without a collider.
    EXPECT_EQ(world.bodyCount(), 1);
}

}  // namespace

/*
 * Runs small scenes through PhysicsWorld and checks the contact and trigger events it sends and
 * the answers its queries give. Objects and their ContactLogs are set up first, steps() then runs
 * frames of 0.02 s, and the world calls the components on both sides of a pair, whose recorded
 * lines are compared. Several tests remove, disable or reparent objects, some from inside a
 * callback while further pairs of the same step are waiting. Queries are called directly between
 * steps; they notice a disabled volume at once, but a moved one after a step or syncTransforms().
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/core/Log.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using PhysicsContacts = PhysicsTest;

TEST_F(PhysicsContacts, BeginOnceThenStayEveryStepThenEnd) {
    GameObject& g = ground();
    GameObject& b = box("Box", {0, 2, 0});
    auto& gl = g.addComponent<ContactLog>();
    auto& bl = b.addComponent<ContactLog>();

    int firstStep = -1;
    // Steps one at a time and stops at the landing, so that the stays counted below start from a
    // known step. firstStep keeps -1 if the box never lands.
    for (int i = 0; i < 150 && firstStep < 0; ++i) {
        steps(1);
        if (!bl.lines.empty()) firstStep = i;
    }
    ASSERT_GE(firstStep, 0) << "the box never landed";
    steps(60);  // resting, and asleep part of the time
    EXPECT_EQ(bl.changes(), std::vector<std::string>{"begin Ground"});
    // The step that begins a contact sends no stay, and each of the 60 steps after it sends
    // exactly one, also while the body sleeps.
    EXPECT_EQ(bl.count("stay Ground"), 60);
    EXPECT_EQ(gl.changes(), std::vector<std::string>{"begin Box"});
    EXPECT_EQ(gl.count("stay Box"), 60);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);

    // Lifted by code: the contact ends on the next step, and begins again on landing.
    b.transform().setPosition({0, 1.5f, 0});
    steps(1);
    EXPECT_EQ(bl.lines.back(), "end Ground");
    EXPECT_EQ(gl.lines.back(), "end Box");
    steps(60);
    EXPECT_EQ(bl.changes(), (std::vector<std::string>{"begin Ground", "end Ground", "begin Ground"}));
}

// The contact pools are sized for play (a dozen pairs); a pile of bodies
// beyond them still has every contact, each begun once and kept.
TEST_F(PhysicsContacts, MoreTouchingPairsThanThePoolsHoldAllReport) {
    ground(40.f);
    std::vector<ContactLog*> logs;
    // Rows of 30, two units apart, with boxes one unit wide: they touch the ground but not each
    // other, which makes 600 pairs. x runs from -30 to 28 and z from -20 to 18, inside the
    // ground's half width of 40.
    for (int i = 0; i < 600; ++i)
        logs.push_back(&box("Box" + std::to_string(i), {static_cast<float>(i % 30) * 2.f - 30.f, 0.6f,
                                                        static_cast<float>(i / 30) * 2.f - 20.f})
                            .addComponent<ContactLog>());
    steps(40);
    int landed = 0;
    // Adds one for a box that has begun once, has not ended and has had a stay. A pair that was
    // dropped and found again would show a second begin and not be counted.
    for (ContactLog* l : logs) landed += l->changes() == std::vector<std::string>{"begin Ground"} && l->count("stay Ground") > 0;
    EXPECT_EQ(landed, 600);
}

TEST_F(PhysicsContacts, ContactCarriesPointNormalAndImpactVelocity) {
    GameObject& g = ground();
    GameObject& b = ball("Ball", {0, 1.0f, 0});
    // The ball's underside is 0.5 above the ground, and at speed 5 it covers at least 0.1 a step,
    // so 10 steps are enough to land.
    b.getComponent<RigidBody>()->setVelocity({0, -5, 0});
    auto& gl = g.addComponent<ContactLog>();
    auto& bl = b.addComponent<ContactLog>();
    steps(10);
    // Guards the indexing below, and shows that the landing was reported once.
    ASSERT_EQ(bl.begins.size(), 1u);
    ASSERT_EQ(gl.begins.size(), 1u);
    const Contact& mine = bl.begins[0];
    EXPECT_EQ(mine.other, &g);
    EXPECT_EQ(mine.otherCollider, g.getComponent<Collider>());
    EXPECT_EQ(mine.ownCollider, b.getComponent<Collider>());
    EXPECT_NEAR(mine.point.y, 0.f, 0.05f);
    EXPECT_NEAR(mine.normal.y, 1.f, 1e-3f);  // from the ground towards the ball
    EXPECT_LT(mine.relativeVelocity.y, -5.f);  // falling onto it, before the bounce was solved
    EXPECT_NEAR(gl.begins[0].normal.y, -1.f, 1e-3f);
    // Both sides get the same impact seen from their own end, so the normal and the velocity
    // change sign between them.
    EXPECT_FLOAT_EQ(gl.begins[0].relativeVelocity.y, -mine.relativeVelocity.y);
}

struct TriggerCase {
    const char* name;
    // Builds the moving object in the scene it is given. The name has to be "Mover", because the
    // volume's expected lines contain it.
    std::function<GameObject&(PhysicsTest&)> mover;  // called "Mover"; crosses "Volume"
    bool volumeIsTrigger;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class PhysicsTriggers : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysicsTriggers, EnterOnceAndExitOnceWithoutContactsOrPushing) {
    const TriggerCase& tc = GetParam();
    // Size 2 around z = 3 spans 2 to 4, so a mover of radius 0.5 that starts at 0 overlaps it from
    // about 1.5 to 4.5.
    GameObject& volume = box("Volume", {0, 0, 3}, false, 2.f);
    volume.getComponent<BoxCollider>()->setTrigger(tc.volumeIsTrigger);
    GameObject& mover = tc.mover(*this);
    auto& vl = volume.addComponent<ContactLog>();
    auto& ml = mover.addComponent<ContactLog>();
    for (int i = 0; i < 60; ++i) {
        // A kinematic body is carried along by code: 0.2 a step matches the speed of 10 that the
        // dynamic movers are given, so both kinds travel about 12 units in 60 steps.
        if (RigidBody* rb = mover.getComponent<RigidBody>(); rb && rb->isKinematic())
            rb->movePosition(mover.transform().position() + glm::vec3(0, 0, 0.2f));
        steps(1);
    }
    // Compares the full lines, not changes(), so a stray stay, begin or end would fail the test
    // too.
    EXPECT_EQ(ml.lines, (std::vector<std::string>{"enter Volume", "exit Volume"}));
    EXPECT_EQ(vl.lines, (std::vector<std::string>{"enter Mover", "exit Mover"}));
    EXPECT_GT(mover.transform().position().z, 6.f) << "a trigger pushes nothing";
}

// The trigger flag sits on the volume in two cases and on the mover in the other two. The
// kinematic cases matter because a kinematic solid gets no contacts from a static one, as a later
// test shows, yet triggers do report for that pairing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsTriggers,
    ::testing::Values(
        TriggerCase{"StaticTriggerDynamicBall",
                    [](PhysicsTest& t) -> GameObject& {
                        GameObject& m = t.engine.createObject("Mover");
                        m.transform().setPosition({0, 0, 0});
                        m.addComponent<SphereCollider>(glm::vec3(0.f), 0.5f);
                        auto& rb = m.addComponent<RigidBody>();
                        rb.setUseGravity(false);
                        rb.setVelocity({0, 0, 10});
                        return m;
                    },
                    true},
        TriggerCase{"DynamicTriggerThroughSolid",
                    [](PhysicsTest& t) -> GameObject& {
                        GameObject& m = t.engine.createObject("Mover");
                        // The mover is the trigger here and the volume stays solid, which is why
                        // the case ends with false.
                        m.addComponent<SphereCollider>(glm::vec3(0.f), 0.5f).setTrigger(true);
                        auto& rb = m.addComponent<RigidBody>();
                        rb.setUseGravity(false);
                        rb.setVelocity({0, 0, 10});
                        return m;
                    },
                    false},
        TriggerCase{"KinematicTriggerThroughStatic",
                    [](PhysicsTest& t) -> GameObject& {
                        GameObject& m = t.engine.createObject("Mover");
                        m.addComponent<SphereCollider>(glm::vec3(0.f), 0.5f).setTrigger(true);
                        m.addComponent<RigidBody>().setKinematic(true);
                        return m;
                    },
                    false},
        TriggerCase{"KinematicSolidThroughStaticTrigger",
                    [](PhysicsTest& t) -> GameObject& {
                        GameObject& m = t.engine.createObject("Mover");
                        m.addComponent<SphereCollider>(glm::vec3(0.f), 0.5f);
                        m.addComponent<RigidBody>().setKinematic(true);
                        return m;
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, TriggerOnABodyWithSolidsRidesAlong) {
    GameObject& mover = box("Mover", {0, 0, 0});
    mover.addComponent<SphereCollider>(glm::vec3(0.f), 2.f).setTrigger(true);  // a sense of smell
    auto& rb = *mover.getComponent<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 5});
    GameObject& wall = box("Wall", {0, 0, 10}, false);
    auto& ml = mover.addComponent<ContactLog>();
    auto& wl = wall.addComponent<ContactLog>();
    // 70 steps at 0.1 each put the centre at 7. The wall's near face is at 9.5, so neither volume
    // has reached it.
    steps(70);  // nose at 7.5, smell reaching 9
    EXPECT_TRUE(ml.lines.empty());
    // Rays pass through the trigger to the body's solid volume.
    EXPECT_NEAR(world.raycast({0, 0, -10}, {0, 0, 1})->distance, 10 + mover.transform().position().z - 0.5f, 1e-3f);
    steps(10);
    // With the centre at 8 the trigger reaches 10 and is inside the wall, while the box's front at
    // 8.5 has not touched it yet.
    EXPECT_EQ(ml.changes(), std::vector<std::string>{"enter Wall"});
    steps(20);
    EXPECT_EQ(ml.changes(), (std::vector<std::string>{"enter Wall", "begin Wall"}));
    EXPECT_EQ(wl.changes(), (std::vector<std::string>{"enter Mover", "begin Mover"}));
    // The solid box stops with its front at 9.5, half a unit ahead of its centre.
    EXPECT_NEAR(mover.transform().position().z, 9.f, 0.02f);
}

TEST_F(PhysicsContacts, StaticAndKinematicSolidsDoNotReportAgainstStatics) {
    GameObject& g = ground();
    GameObject& wall = box("Wall", {0, 0, 0}, false);  // overlapping the ground, both static
    GameObject& k = box("Kinematic", {3, 0, 0});
    // The box overlaps the ground from the start, so the silence comes from the kind of pair and
    // not from distance.
    k.getComponent<RigidBody>()->setKinematic(true);
    auto& gl = g.addComponent<ContactLog>();
    auto& wl = wall.addComponent<ContactLog>();
    auto& kl = k.addComponent<ContactLog>();
    steps(5);
    EXPECT_TRUE(gl.lines.empty());
    EXPECT_TRUE(wl.lines.empty());
    EXPECT_TRUE(kl.lines.empty());
}

struct SwitchOffCase {
    const char* name;
    std::function<void(GameObject& ground, GameObject& box)> switchOff;
    std::vector<std::string> groundTail;  // what the ground receives after the switch
};
void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSwitchOff : public PhysicsTest, public ::testing::WithParamInterface<SwitchOffCase> {};

// The switch happens in a settled contact. The box must hear its end either way; what the ground
// hears depends on whether its volume alone or its whole object was turned off.
TEST_P(PhysicsSwitchOff, LiveContactEndsAndStops) {
    const SwitchOffCase& sc = GetParam();
    GameObject& g = ground();
    GameObject& b = box("Box", {0, 0.5f, 0});
    auto& gl = g.addComponent<ContactLog>();
    auto& bl = b.addComponent<ContactLog>();
    steps(20);
    ASSERT_EQ(bl.changes(), std::vector<std::string>{"begin Ground"});
    // Clears the begin and the stays, so that the comparisons below see just what follows the
    // switch.
    gl.lines.clear();
    bl.lines.clear();

    sc.switchOff(g, b);
    // Queries stop seeing it at once: from below, the box is the first thing hit.
    auto hit = world.raycast({0, -5, 0}, {0, 1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &b);
    steps(20);
    EXPECT_EQ(bl.lines, std::vector<std::string>{"end Ground"});
    EXPECT_EQ(gl.lines, sc.groundTail);
    EXPECT_LT(b.transform().position().y, 0.f) << "with the ground gone the box falls";
}

// With its volume disabled the ground is still active and hears the end. Deactivated as a whole it
// hears nothing, hence the empty list.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsSwitchOff,
    ::testing::Values(
        SwitchOffCase{"DisableGroundVolume",
                      [](GameObject& g, GameObject&) { g.getComponent<Collider>()->setEnabled(false); },
                      {"end Box"}},
        SwitchOffCase{"DeactivateGround", [](GameObject& g, GameObject&) { g.setActive(false); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, DisabledVolumeComesBackWhenEnabled) {
    GameObject& g = ground();
    GameObject& b = box("Box", {0, 0.5f, 0});
    auto& bl = b.addComponent<ContactLog>();
    steps(5);
    b.getComponent<Collider>()->setEnabled(false);
    // This step lets the world notice the missing volume and send the end before it is enabled
    // again.
    steps(1);
    b.getComponent<Collider>()->setEnabled(true);
    // During that step the box had nothing to rest on, so its place and speed are restored before
    // it is checked for a new contact.
    b.transform().setPosition({0, 0.5f, 0});
    b.getComponent<RigidBody>()->setVelocity({0, 0, 0});
    steps(5);
    EXPECT_EQ(bl.changes(), (std::vector<std::string>{"begin Ground", "end Ground", "begin Ground"}));
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    (void)g;
}

// Removes the object it touches, now or at the end of the frame.
class Remover : public Component {
public:
    explicit Remover(bool now) : now_(now) {}
    int begins = 0;
    void onContactBegin(const Contact& c) override {
        ++begins;
        // Nothing may read c.other after this call, since the object is gone when it returns.
        if (now_) engine().destroyNow(*c.other);
        else engine().destroy(*c.other);
    }

private:
    bool now_;
};

class PhysicsRemovalInCallback : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsRemovalInCallback, OtherPairsOfTheStepAreStillDelivered) {
    const bool now = GetParam();
    GameObject& g = ground();
    auto& remover = g.addComponent<Remover>(now);
    // Sized up front, because the logs keep pointers to the elements and a growing vector would
    // move them.
    std::vector<std::vector<std::string>> heard(3);  // the boxes do not outlive the test
    std::vector<unsigned> ids;
    for (int i = 0; i < 3; ++i) {
        // Same height and three units apart: the boxes fall alike and do not touch, so their three
        // pairs begin in one step.
        GameObject& b = box("Box" + std::to_string(i), {3.f * i, 0.6f, 0});
        b.addComponent<ContactLog>(&heard[i]);
        // The ids are kept instead of references, which would dangle once the boxes are removed.
        ids.push_back(b.id());
    }
    for (int i = 0; i < 100 && remover.begins == 0; ++i) steps(1);
    EXPECT_EQ(remover.begins, 3);  // all three land on the same step
    for (unsigned id : ids) EXPECT_FALSE(engine.isLive(id));
    for (auto& lines : heard)
        if (now)  // the ground hears first and removes the box before it hears
            EXPECT_TRUE(lines.empty());
        else  // removal at the end of the frame: each box heard its landing
            EXPECT_EQ(lines, std::vector<std::string>{"begin Ground"});
    // Further steps show that no late event arrives for the removed boxes; afterwards the ground's
    // collider is the one left.
    steps(5);
    EXPECT_EQ(remover.begins, 3);
    EXPECT_EQ(world.contactPairCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(NowOrLater, PhysicsRemovalInCallback, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DestroyNow" : "Destroy"; });

// Removes the ground when its object lands, and counts what it hears.
class GroundBreaker : public Component {
public:
    int begins = 0;
    void onContactBegin(const Contact& c) override {
        ++begins;
        // find() gives null once the ground is gone, and that is tested before the comparison, so
        // a later call removes nothing twice.
        if (GameObject* g = engine().find("Ground"); g && c.other == g) engine().destroyNow(*g);
    }
};

TEST_F(PhysicsContacts, RemovingTheSharedOtherSkipsItsRemainingPairs) {
    GameObject& g = ground();
    std::vector<std::string> groundLines;
    // The ground dies during the test and takes its own log along, so the lines are written to a
    // vector outside it as well.
    g.addComponent<ContactLog>(&groundLines);
    std::vector<GroundBreaker*> breakers;
    for (int i = 0; i < 3; ++i) breakers.push_back(&box("Box" + std::to_string(i), {3.f * i, 0.6f, 0}).addComponent<GroundBreaker>());
    for (int i = 0; i < 100 && groundLines.empty(); ++i) steps(1);
    // The ground hears the first landing, then is gone; nobody hears of it again.
    ASSERT_EQ(groundLines.size(), 1u);
    // Which pair comes first is left open. The test looks for the one box that heard its landing
    // and matches it with the name the ground recorded.
    int heard = 0;
    for (int i = 0; i < 3; ++i)
        if (breakers[i]->begins) {
            ++heard;
            EXPECT_EQ(groundLines[0], "begin Box" + std::to_string(i));
        }
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(engine.find("Ground"));
    // All three boxes lose their support, also those that were told nothing about it.
    steps(20);
    EXPECT_LT(engine.find("Box1")->transform().position().y, 0.f);
}

class PhysicsRemoval : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsRemoval, BodyWithLiveContactsCanBeRemoved) {
    const bool removeGround = GetParam();
    GameObject& g = ground();
    GameObject& a = box("A", {0, 0.5f, 0});
    GameObject& b = box("B", {0, 1.5f, 0});  // resting on A
    steps(10);
    // Ground with A and A with B; B does not reach the ground.
    ASSERT_EQ(world.contactPairCount(), 2);
    GameObject& survivor = removeGround ? a : g;
    // Added after the contacts have begun, so the log holds only what happens from here on.
    auto& log = survivor.addComponent<ContactLog>();
    GameObject& doomed = removeGround ? g : a;
    // Copied now, because the object no longer exists when the name is compared.
    const std::string goner = doomed.name();
    engine.destroy(doomed);
    steps(1);  // removed at the end of the frame, its memory freed
    steps(30);
    // A removed object sends no end; the rest goes on.
    EXPECT_EQ(log.count("end " + goner), 0);
    if (removeGround) {
        EXPECT_LT(a.transform().position().y, -1.f);
    } else {
        // B was held up by A, so its contact with the ground can begin only after A is gone.
        EXPECT_EQ(log.count("begin B"), 1);
        EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "B drops onto the ground";
    }
}

INSTANTIATE_TEST_SUITE_P(Which, PhysicsRemoval, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ground" : "MiddleBox"; });

// Picks up what it touches the way the shark carries its prey.
class Carrier : public Component {
public:
    void onContactBegin(const Contact& c) override {
        if (c.other->name() != "Prey") return;
        // Switched off before the reparenting: an enabled collider would join the carrier's body
        // as part of its solid shape.
        c.otherCollider->setEnabled(false);
        c.other->setParent(&gameObject());
        // Set after the parent, so that the offset is measured from the carrier: one unit below
        // its centre.
        c.other->transform().setLocalPosition({0, -1, 0});
    }
};

TEST_F(PhysicsContacts, CallbackMayDisableAndReparentWhatItTouched) {
    GameObject& carrier = ball("Carrier", {0, 0, 0});
    auto& rb = *carrier.getComponent<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 5});
    carrier.addComponent<Carrier>();
    auto& cl = carrier.addComponent<ContactLog>();
    GameObject& prey = box("Prey", {0, 0, 2}, false);
    auto& pl = prey.addComponent<ContactLog>();
    steps(30);
    // The volumes meet when the carrier's centre is near z = 1, well within the 3 units that 30
    // steps at speed 5 allow.
    ASSERT_EQ(prey.parent(), &carrier);
    // The carrier hears first and switches the prey's volume off before the
    // prey hears anything, so the prey hears no end either.
    EXPECT_EQ(cl.changes(), (std::vector<std::string>{"begin Prey", "end Prey"}));
    EXPECT_TRUE(pl.lines.empty());
    // The prey rides along and no longer stands in the way.
    rb.setVelocity({0, 0, 5});
    steps(20);
    EXPECT_GT(carrier.transform().position().z, 2.5f);
    EXPECT_NEAR(prey.transform().position().z, carrier.transform().position().z, 1e-4f);
    EXPECT_NEAR(prey.transform().position().y, carrier.transform().position().y - 1.f, 1e-4f);
}

TEST_F(PhysicsContacts, ChildVolumeReportsToItsObjectAndItsBody) {
    ground();
    GameObject& body = engine.createObject("Body");
    body.transform().setPosition({0, 2, 0});
    body.addComponent<RigidBody>();
    body.addComponent<BoxCollider>();
    GameObject& arm = engine.createObject("Arm", &body);
    // The arm's underside is at -0.25 - 0.25 = -0.5, level with that of the body's box, so both
    // volumes come down on the ground together.
    arm.transform().setLocalPosition({2, -0.25f, 0});
    auto& armSphere = arm.addComponent<SphereCollider>(glm::vec3(0.f), 0.25f);
    auto& bodyLog = body.addComponent<ContactLog>();
    auto& armLog = arm.addComponent<ContactLog>();
    steps(100);
    EXPECT_EQ(armSphere.attachedRigidBody(), body.getComponent<RigidBody>());
    EXPECT_EQ(armLog.changes(), std::vector<std::string>{"begin Ground"});
    // The body's object hears both of its volumes.
    EXPECT_EQ(bodyLog.count("begin Ground"), 2);
    bool armBegin = false;
    // ownCollider tells which volume of the compound was touched.
    for (auto& c : armLog.begins) armBegin |= c.ownCollider == &armSphere;
    EXPECT_TRUE(armBegin);
    EXPECT_NEAR(arm.transform().position().x, 2.f, 0.2f) << "the arm moved with the body";
}

// ----- queries

struct RayCase {
    const char* name;
    glm::vec3 direction;
    float maxDistance;
    std::uint32_t mask;
    const char* expect;  // null: no hit
    float distance;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRaycast : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
protected:
    // Lines the boxes up along +Z, with near faces at 0.5 for Disabled, 1.5 for Trigger, 3.5 for
    // Layered and 5.5 for Wall. The first two must let the ray through.
    void SetUp() override {
        box("Trigger", {0, 0, 2}, false).getComponent<Collider>()->setTrigger(true);
        box("Layered", {0, 0, 4}, false).setLayer(2);
        box("Wall", {0, 0, 6}, false);
        GameObject& off = box("Disabled", {0, 0, 1}, false);
        off.getComponent<Collider>()->setEnabled(false);
    }
};

TEST_P(PhysicsRaycast, NearestSolidOnTheMaskWithinReach) {
    const RayCase& rc = GetParam();
    auto hit = world.raycast({0, 0, 0}, rc.direction, rc.maxDistance, rc.mask);
    if (!rc.expect) {
        // The name is read only if the check fails, and then there is a hit to read it from.
        EXPECT_FALSE(hit) << hit->object->name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), rc.expect);
    EXPECT_EQ(hit->collider, hit->object->getComponent<Collider>());
    EXPECT_NEAR(hit->distance, rc.distance, 1e-3f);
    // The ray starts at the origin and runs along +Z, so the hit's z equals its distance.
    EXPECT_NEAR(hit->point.z, rc.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
}

// All bits set but bit 2, the layer that the Layered box is on.
constexpr std::uint32_t kNotLayer2 = ~(1u << 2);

// The limits sit just beside the faces: 3.4 falls short of 3.5, and 5.4 and 5.6 lie on either side
// of 5.5. The direction of length 10 still gives 3.5, so limit and distance are in world units and
// not in multiples of the direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycast,
    ::testing::Values(RayCase{"SkipsTriggerAndDisabled", {0, 0, 1}, 100.f, kAllLayers, "Layered", 3.5f},
                      RayCase{"EndlessRay", {0, 0, 1}, std::numeric_limits<float>::infinity(), kAllLayers, "Layered", 3.5f},
                      RayCase{"DirectionNeedNotBeUnit", {0, 0, 10}, 100.f, kAllLayers, "Layered", 3.5f},
                      RayCase{"MaskSkipsLayer", {0, 0, 1}, 100.f, kNotLayer2, "Wall", 5.5f},
                      RayCase{"ShortOfTheFirstSolid", {0, 0, 1}, 3.4f, kAllLayers, nullptr, 0},
                      RayCase{"ShortOfTheWall", {0, 0, 1}, 5.4f, kNotLayer2, nullptr, 0},
                      RayCase{"ExactReach", {0, 0, 1}, 5.6f, kNotLayer2, "Wall", 5.5f},
                      RayCase{"NothingThatWay", {0, 0, -1}, 100.f, kAllLayers, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, RaycastReportsTheBodyOfAHitVolume) {
    GameObject& body = engine.createObject("Body");
    body.addComponent<RigidBody>().setUseGravity(false);
    GameObject& arm = engine.createObject("Arm", &body);
    arm.transform().setLocalPosition({0, 0, 5});
    auto& armBox = arm.addComponent<BoxCollider>();
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &armBox);
    // The object is the one that owns the collider, while rigidBody names the parent's body that
    // carries it.
    EXPECT_EQ(hit->object, &arm);
    EXPECT_EQ(hit->rigidBody, body.getComponent<RigidBody>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsContacts, BadRayInputIsLoggedAndHitsNothing) {
    box("Wall", {0, 0, 6}, false);
    log::Capture capture;
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, std::nanf(""), 1}));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, -1.f));
    // Three rays are refused, but two lines with this beginning are expected.
    EXPECT_EQ(capture.count("[error] PhysicsWorld: ray cast"), 2);
}

TEST_F(PhysicsContacts, StaticVolumeMovedByCodeIsFollowed) {
    GameObject& wall = box("Wall", {0, 0, 6}, false);
    steps(1);
    wall.transform().setPosition({0, 0, 3});
    // Queries see poses of the last step until asked to catch up.
    EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, 5.5f, 1e-3f);
    // Brings the moved wall up to date without running a step: its near face goes from 5.5 to 2.5.
    world.syncTransforms();
    EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, 2.5f, 1e-3f);
    wall.transform().setPosition({0, 0, 8});
    steps(1);
    EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, 7.5f, 1e-3f);
}

TEST_F(PhysicsContacts, OverlapSphereFindsEachVolumeOnce) {
    GameObject& solid = box("Solid", {1, 0, 0}, false);
    GameObject& trig = ball("Trigger", {-1, 0, 0}, 0.5f, false);
    trig.getComponent<Collider>()->setTrigger(true);
    GameObject& layered = ball("Layered", {0, 1, 0}, 0.5f, false);
    layered.setLayer(5);
    GameObject& body = engine.createObject("Body");
    body.transform().setPosition({0, -1, 0});
    body.addComponent<RigidBody>().setUseGravity(false);
    body.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(0.5f));
    GameObject& part = engine.createObject("Part", &body);
    // The part spans -1.6 to -1.2 in y. That is outside the unit sphere of the first three queries
    // but inside the small one of the last, which in turn misses the body's box, whose underside
    // is at -1.25.
    part.transform().setLocalPosition({0, -0.4f, 0});
    part.addComponent<SphereCollider>(glm::vec3(0.f), 0.2f);
    ball("Far", {0, 0, 5}, 0.5f, false);

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    // The comparison is ordered, so the volumes are expected in the order in which they were
    // created.
    EXPECT_EQ(names(world.overlapSphere({0, 0, 0}, 1.f)), (std::vector<std::string>{"Solid", "Trigger", "Layered", "Body"}));
    EXPECT_EQ(names(world.overlapSphere({0, 0, 0}, 1.f, kAllLayers, false)), (std::vector<std::string>{"Solid", "Layered", "Body"}));
    EXPECT_EQ(names(world.overlapSphere({0, 0, 0}, 1.f, ~(1u << 5))), (std::vector<std::string>{"Solid", "Trigger", "Body"}));
    EXPECT_EQ(names(world.overlapSphere({0, -1.5f, 0}, 0.15f)), (std::vector<std::string>{"Part"}));
    (void)solid;
}

TEST_F(PhysicsContacts, WorldAddedLaterTakesInWhatIsThere) {
    // The fixture's engine has a world from the start, so a second engine is needed to add one
    // after the objects.
    Engine other;
    GameObject& wall = other.createObject("Wall");
    wall.transform().setPosition({0, 0, 6});
    wall.addComponent<BoxCollider>();
    GameObject& off = other.createObject("Off");
    off.addComponent<BoxCollider>().setEnabled(false);
    auto& w = other.addSystem<PhysicsWorld>(other);
    // The disabled collider is not counted, and the ray below starts inside its place without
    // hitting it.
    EXPECT_EQ(w.colliderCount(), 1);
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &wall);
}

}  // namespace

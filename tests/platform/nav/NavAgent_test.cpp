/*
 * Walks agents over flat ground and checks where they end up, how they move and which requests
 * they refuse. The fixture builds a 40 by 40 mesh around the origin before each test; a test then
 * spawns an agent, gives it a destination and runs frames at 50 a second. A request is accepted or
 * refused at once, but its path is planned in the next frame, so tests run frames before reading
 * distances. Tests that need another mesh, or none at first, make their own engine.
 */
#include "platform/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Navigation.h"

using namespace engine;

namespace {

const float kFrame = 1.f / 50;

class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ground(e, {0, 0, 0}, {40, 40}, 0);
        // The mesh is made from the surfaces present at this call, so the ground has to come
        // first.
        nav.rebuild();
        ASSERT_TRUE(nav.hasMesh());
    }

    // A flat box whose top is at y = 0.
    static void ground(Engine& en, glm::vec3 center, glm::vec2 size, int area) {
        Engine::BuildScope scope(en);
        auto& o = en.createObject("Ground");
        // The box is 1 high, so lowering its centre by 0.5 puts the top at center.y.
        o.transform().setPosition(center - glm::vec3(0, 0.5f, 0));
        auto& s = o.addComponent<NavSurface>();
        s.size = {size.x, 1, size.y};
        s.area = area;
    }

    // The scope closes on return, so the caller gets an agent already placed on the mesh, with its
    // speed and acceleration set.
    NavAgent& spawn(glm::vec3 at, float speed = 5) {
        Engine::BuildScope scope(e);
        auto& o = e.createObject("Agent");
        o.transform().setPosition(at);
        auto& a = o.addComponent<NavAgent>();
        a.speed = speed;
        // Speed 5 is reached in 5 / 20 = 0.25 seconds, so the run-up hardly counts in the
        // distances below.
        a.acceleration = 20;
        return a;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(kFrame);
    }

    static glm::vec3 at(const NavAgent& a) { return a.gameObject().transform().position(); }

    // Must stay above nav: members are initialised in the order they are declared, and nav is
    // added to this engine.
    Engine e;
    Navigation& nav = e.addSystem<Navigation>(e);
};

}  // namespace

TEST_F(NavAgentTest, ReachesItsDestinationWithAFallingRemainingDistance) {
    NavAgent& a = spawn({-10, 0, 0});
    EXPECT_EQ(a.remainingDistance(), 0.f);  // nothing asked yet
    EXPECT_FALSE(a.hasPath());
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    EXPECT_TRUE(std::isinf(a.remainingDistance()));  // planned on the next update
    EXPECT_TRUE(a.pathPending());
    EXPECT_NEAR(a.destination().x, 10, 1e-3f);

    std::vector<float> remaining;
    // Six seconds; 20 units at speed 5 take about four, plus run-up and braking.
    for (int i = 0; i < 300; ++i) {
        e.runFrame(kFrame);
        remaining.push_back(a.remainingDistance());
    }
    EXPECT_NEAR(remaining.front(), 20, 0.1f);
    for (std::size_t i = 1; i < remaining.size(); ++i) ASSERT_LE(remaining[i], remaining[i - 1] + 1e-4f) << "frame " << i;
    EXPECT_LT(remaining.back(), 0.1f);
    EXPECT_NEAR(glm::length(at(a) - glm::vec3(10, 0, 0)), 0, 0.1f);
    EXPECT_NEAR(glm::length(a.velocity()), 0, 0.01f);
    // It turned to face the way it walked (+X) from facing +Z.
    EXPECT_GT(a.transform().forward().x, 0.99f);
}

TEST_F(NavAgentTest, TurnsAtItsAngularSpeed) {
    NavAgent& a = spawn({0, 0, 0});
    a.angularSpeed = 90;
    a.acceleration = 1000;  // full speed at once: the heading is all that lags
    ASSERT_TRUE(a.setDestination({-15, 0, 0}));  // due left: a quarter turn
    frames(25);  // half a second: no more than 45 degrees
    const glm::vec3 f = a.transform().forward();
    // atan2(x, z) measures the heading from +Z towards +X, so a turn to the left is negative: 90
    // degrees a second for 0.5 seconds gives -45.
    EXPECT_NEAR(std::atan2(f.x, f.z), -glm::radians(45.f), glm::radians(2.f));
    frames(50);
    EXPECT_LT(a.transform().forward().x, -0.99f);
}

TEST_F(NavAgentTest, StoppedAgentKeepsItsDestinationAndResumes) {
    NavAgent& a = spawn({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    frames(30);
    const float before = a.remainingDistance();
    // 0.6 seconds with a quarter second of run-up covers about 2.4 units, leaving roughly 17.6 of
    // the 20.
    ASSERT_LT(before, 19);  // it was under way
    a.setStopped(true);
    EXPECT_TRUE(a.isStopped());
    const glm::vec3 held = at(a);
    frames(50);
    // Compared exactly: a stopped agent must not drift at all.
    EXPECT_EQ(at(a), held);
    EXPECT_EQ(glm::length(a.velocity()), 0.f);
    EXPECT_NEAR(a.destination().x, 10, 1e-3f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.remainingDistance(), before, 1e-3f);

    // A new destination while stopped is kept but not walked to.
    ASSERT_TRUE(a.setDestination({10, 0, 5}));
    frames(10);
    EXPECT_EQ(at(a), held);

    // The destination given during the stop is the one walked to; it need not be set again.
    a.setStopped(false);
    frames(300);
    EXPECT_NEAR(glm::length(at(a) - glm::vec3(10, 0, 5)), 0, 0.1f);
}

TEST_F(NavAgentTest, StopsWithinItsStoppingDistance) {
    NavAgent& a = spawn({-10, 0, 0});
    a.stoppingDistance = 3;
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    frames(300);
    // The distance still counts to the destination itself, not to the edge of the stopping circle,
    // so the agent rests with up to 3 left.
    EXPECT_LE(a.remainingDistance(), 3.f);
    EXPECT_GT(a.remainingDistance(), 1.5f);  // it brakes, it does not carry on to the point
    EXPECT_NEAR(glm::length(a.velocity()), 0, 0.01f);
}

TEST_F(NavAgentTest, WithoutAutoBrakingKeepsFullSpeedLonger) {
    // The two walk parallel lanes 10 units apart, so they do not have to steer round each other.
    NavAgent& braking = spawn({-10, 0, -5});
    NavAgent& coasting = spawn({-10, 0, 5});
    braking.radius = coasting.radius = 1;  // the crowd brakes over two radii
    coasting.autoBraking = false;
    ASSERT_TRUE(braking.setDestination({10, 0, -5}));
    ASSERT_TRUE(coasting.setDestination({10, 0, 5}));
    float brakingSpeed = 0, coastingSpeed = 0;
    for (int i = 0; i < 300; ++i) {
        e.runFrame(kFrame);
        // Zero means not sampled yet, so the speed is taken in the first frame with less than 1
        // unit to go. Braking over 2 units from speed 5 leaves about half of it there, below the
        // limit of 3.
        if (brakingSpeed == 0 && braking.remainingDistance() < 1) brakingSpeed = glm::length(braking.velocity());
        if (coastingSpeed == 0 && coasting.remainingDistance() < 1) coastingSpeed = glm::length(coasting.velocity());
    }
    EXPECT_LT(brakingSpeed, 3.f);
    EXPECT_GT(coastingSpeed, 4.f);
    // Arrival without braking is less exact, hence 0.3 here instead of 0.1.
    EXPECT_NEAR(glm::length(at(coasting) - glm::vec3(10, 0, 5)), 0, 0.3f);
}

TEST_F(NavAgentTest, RejectsDestinationsItCannotUse) {
    NavAgent& a = spawn({0, 0, 0});
    ASSERT_TRUE(a.setDestination({5, 0, 5}));
    // Lets the path be planned, so the refusals below are checked against a real distance.
    frames(2);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Not-a-number and infinite values on different axes, then a finite point far beyond the
    // ground, which ends at 20.
    const glm::vec3 bad[] = {{nan, 0, 0}, {0, nan, 0}, {inf, 0, 0}, {0, 0, -inf}, {200, 0, 200}};
    for (const glm::vec3& p : bad) {
        const float remaining = a.remainingDistance();
        EXPECT_FALSE(a.setDestination(p)) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_NEAR(a.destination().x, 5, 1e-3f);
        // No frame runs in this loop, so the distance has to be exactly unchanged: a refused
        // request leaves the earlier one in force.
        EXPECT_EQ(a.remainingDistance(), remaining);
    }
}

TEST_F(NavAgentTest, WarpMovesAndKeepsTheDestination) {
    NavAgent& a = spawn({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    frames(5);
    ASSERT_TRUE(a.warp({5, 0, 5}));
    EXPECT_NEAR(glm::length(at(a) - glm::vec3(5, 0, 5)), 0, 1e-3f);
    EXPECT_TRUE(a.isOnNavMesh());
    const glm::vec3 warped = at(a);
    EXPECT_FALSE(a.warp({100, 0, 100}));  // no mesh there: stays put
    EXPECT_EQ(at(a), warped);
    frames(3);
    // The path now starts from the new place: from (5, 0, 5) that is about 7.07 units, and on open
    // ground the path is as long as the straight line.
    EXPECT_NEAR(a.remainingDistance(), glm::length(glm::vec3(10, 0, 0) - at(a)), 0.05f);
    frames(200);
    EXPECT_NEAR(glm::length(at(a) - glm::vec3(10, 0, 0)), 0, 0.1f);
}

TEST_F(NavAgentTest, ObjectMovedByCodeTakesTheAgentAlong) {
    NavAgent& a = spawn({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({-10, 0, 10}));
    frames(2);
    // Written to the transform directly, without warp(); the agent has to notice it in the next
    // frame.
    a.transform().setPosition({10, 0, 0});
    frames(1);
    // An agent that kept its own position would put the object back near x = -10. One frame of
    // walking covers at most 0.1, within the tolerance.
    EXPECT_NEAR(at(a).x, 10, 0.2f);
    frames(300);
    EXPECT_NEAR(glm::length(at(a) - glm::vec3(-10, 0, 10)), 0, 0.1f);
}

TEST_F(NavAgentTest, DisabledAgentStaysAndReturnsWithoutADestination) {
    NavAgent& a = spawn({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    frames(10);
    a.setEnabled(false);
    const glm::vec3 left = at(a);
    frames(50);
    EXPECT_EQ(at(a), left);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({0, 0, 10}));
    // Disabling takes the agent out of the crowd, which is why it also refuses destinations and
    // reports no mesh.
    EXPECT_EQ(nav.agentCount(), 0);

    a.transform().setPosition({0, 0, -10});  // moved while off
    a.setEnabled(true);
    // Enabling places the agent at once, from where its object stands now, without waiting for a
    // frame.
    EXPECT_TRUE(a.isOnNavMesh());
    // Zero means nothing is asked: the destination from before the disabling is not brought back.
    EXPECT_EQ(a.remainingDistance(), 0.f);
    frames(20);
    EXPECT_NEAR(glm::length(at(a) - glm::vec3(0, 0, -10)), 0, 1e-3f);  // no destination: it waits where it was put
}

TEST_F(NavAgentTest, OffTheMeshItSnapsOrStaysIdle) {
    // Has to exist before the agents are spawned, since they are placed, and errors logged, as
    // spawn() returns.
    log::Capture logs;
    NavAgent& near = spawn({3, 1.5f, 3});  // above the ground, within reach
    EXPECT_TRUE(near.isOnNavMesh());
    EXPECT_NEAR(at(near).y, 0, 0.25f);
    EXPECT_EQ(logs.count("[error]"), 0);

    // The ground ends at x = 20, so this agent is 40 units away from it, far beyond the reach of
    // 3.
    NavAgent& far = spawn({60, 0, 0});
    EXPECT_FALSE(far.isOnNavMesh());
    EXPECT_EQ(logs.count("[error] NavAgent on \"Agent\": no navigation mesh within 3 units of (60.00, 0.00, 0.00)"),
              1);
    // The target lies on the mesh; the call is refused because the agent itself does not.
    EXPECT_FALSE(far.setDestination({0, 0, 0}));
    frames(10);
    EXPECT_EQ(at(far), glm::vec3(60, 0, 0));
    EXPECT_EQ(logs.count("[error]"), 1);  // one line, not one a frame
}

TEST_F(NavAgentTest, AgentsWaitForTheMeshAndKeepTheirWayOverARebuild) {
    // The fixture's engine already has a mesh, and this agent has to exist before there is one.
    Engine fresh;
    auto& freshNav = fresh.addSystem<Navigation>(fresh);
    GameObject* o;
    NavAgent* a;
    {
        Engine::BuildScope scope(fresh);
        o = &fresh.createObject("Early");
        o->transform().setPosition({-5, 0, 0});
        a = &o->addComponent<NavAgent>();
    }
    EXPECT_FALSE(a->isOnNavMesh());
    // Refused, not put off: the destination has to be asked for again once the mesh is there.
    EXPECT_FALSE(a->setDestination({5, 0, 0}));
    ground(fresh, {0, 0, 0}, {20, 20}, 0);
    freshNav.rebuild();
    // rebuild() itself places the waiting agent; no frame has run.
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination({5, 0, 0}));
    for (int i = 0; i < 40; ++i) fresh.runFrame(kFrame);
    const glm::vec3 mid = o->transform().position();
    // Rebuilt in mid-walk, after 0.8 seconds. The agent must keep its place and destination, and
    // arrive without being asked again.
    freshNav.rebuild();
    EXPECT_NEAR(glm::length(o->transform().position() - mid), 0, 0.05f);
    EXPECT_NEAR(a->destination().x, 5, 1e-3f);
    for (int i = 0; i < 300; ++i) fresh.runFrame(kFrame);
    EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(5, 0, 0)), 0, 0.1f);
}

TEST_F(NavAgentTest, AreaMaskKeepsTheAgentOnItsAreas) {
    // Water (area 0) on the left half, sand (area 3) on the right.
    Engine mixed;
    auto& mixedNav = mixed.addSystem<Navigation>(mixed);
    ground(mixed, {-10, 0, 0}, {20, 20}, 0);
    ground(mixed, {10, 0, 0}, {20, 20}, 3);
    mixedNav.rebuild();
    GameObject* o;
    NavAgent* swimmer;
    {
        Engine::BuildScope scope(mixed);
        o = &mixed.createObject("Swimmer");
        o->transform().setPosition({-10, 0, 0});
        swimmer = &o->addComponent<NavAgent>();
        // One bit for each area: 1 is bit 0, water only; sand would need 1 << 3 = 8.
        swimmer->areaMask = 1;
        swimmer->speed = 8;
    }
    EXPECT_FALSE(swimmer->setDestination({15, 0, 0}));  // deep in the sand: no water within reach
    ASSERT_TRUE(swimmer->setDestination({3, 0, 0}));     // just onto the sand: the water's edge instead
    // The areas meet at x = 0; the margin allows for the mesh border not lying exactly on the
    // seam.
    EXPECT_LT(swimmer->destination().x, 0.4f);
    for (int i = 0; i < 300; ++i) mixed.runFrame(kFrame);
    EXPECT_LT(o->transform().position().x, 0.4f);
    EXPECT_GT(o->transform().position().x, -1.f);
}

TEST_F(NavAgentTest, ManyAgentsGrowTheCrowd) {
    Engine big;
    NavSettings s;
    // Room for four at first, so adding ten agents has to enlarge the crowd while it is in use.
    s.maxAgents = 4;
    auto& bigNav = big.addSystem<Navigation>(big, s);
    ground(big, {0, 0, 0}, {40, 40}, 0);
    bigNav.rebuild();
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        // A scope for each agent, so they join one by one and the crowd grows with agents already
        // in it.
        Engine::BuildScope scope(big);
        auto& o = big.createObject("Agent");
        // Starts run from x = -15 to 12 in steps of 3, giving each agent its own lane along z.
        o.transform().setPosition({-15.f + 3.f * static_cast<float>(i), 0, -10});
        agents.push_back(&o.addComponent<NavAgent>());
    }
    // Includes the agents added before the crowd grew; they must still take orders afterwards.
    for (NavAgent* a : agents) ASSERT_TRUE(a->setDestination(a->transform().position() + glm::vec3(0, 0, 20)));
    EXPECT_GE(bigNav.crowdCapacity(), 10);
    for (int i = 0; i < 400; ++i) big.runFrame(kFrame);
    for (NavAgent* a : agents) EXPECT_LT(a->remainingDistance(), 0.2f);
}

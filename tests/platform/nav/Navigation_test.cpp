/*
 * Builds navigation meshes from surfaces and obstacles and checks them through nearest-point
 * queries and walking agents. The fixture supplies only an engine and its navigation system; a
 * test adds surfaces and then calls rebuild(), as later changes to them show in the mesh only
 * after another rebuild. Loading a scene does this step by itself. Surfaces that cannot be used
 * are logged during the rebuild and left out.
 */
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"

using namespace engine;

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// A flat box whose top is at y = 0.
NavSurface& addGround(Engine& e, glm::vec3 center, glm::vec2 size, int area = 0, std::string name = "Ground") {
    Engine::BuildScope scope(e);
    auto& o = e.createObject(std::move(name));
    // Half the box height of 1, so that the top lies at center.y.
    o.transform().setPosition(center - glm::vec3(0, 0.5f, 0));
    auto& s = o.addComponent<NavSurface>();
    s.setBox({size.x, 1.f, size.y});
    s.area = area;
    return s;
}

// A miss shows in the flag and in the position, so a caller reading only the position cannot take
// it for a real point. isinf also accepts minus infinity, hence the extra sign test on x.
bool isMiss(const NavHit& h) {
    return !h.hit && std::isinf(h.position.x) && std::isinf(h.position.y) && std::isinf(h.position.z) &&
           h.position.x > 0;
}

class NavigationTest : public ::testing::Test {
protected:
    Engine e;
    // Needs e to be declared first, since members are initialised in that order.
    Navigation& nav = e.addSystem<Navigation>(e);
};

}  // namespace

TEST_F(NavigationTest, NearestPointIsMeasuredAsASphere) {
    addGround(e, {0, 0, 0}, {20, 20});
    nav.rebuild();
    ASSERT_TRUE(nav.hasMesh());
    // The walkable top stops about 0.6 inside the 10-unit half size (agent
    // radius). From (12, y, 12) the mesh corner is ~3.7 away: a box of half
    // size 3 reaches it, a sphere of radius 3 does not.
    struct Case {
        glm::vec3 point;
        float maxDistance;
        bool hit;
    };
    const Case cases[] = {
        {{1, 2, 1}, 5, true},        // straight above
        {{1, 2, 1}, 1.5f, false},     // above, but farther than asked
        {{12, 0, 12}, 3, false},      // the box corner holds mesh, the sphere not
        {{12, 0, 12}, 4.5f, true},
        {{0, -3, 0}, 3.5f, true},     // from below
        {{0, 0, 0}, 0.01f, true},     // on the mesh itself
        {{500, 0, 0}, 100, false},    // nowhere near
    };
    for (const Case& c : cases) {
        const NavHit h = nav.nearestPoint(c.point, c.maxDistance);
        SCOPED_TRACE(testing::Message() << "point (" << c.point.x << ", " << c.point.y << ", " << c.point.z
                                        << ") within " << c.maxDistance);
        EXPECT_EQ(h.hit, c.hit);
        if (c.hit) {
            EXPECT_LE(glm::length(h.position - c.point), c.maxDistance + 1e-3f);
            // The mesh may lie slightly above or below the surface it was made from, so heights
            // are compared loosely throughout.
            EXPECT_NEAR(h.position.y, 0, 0.25f);
        } else {
            EXPECT_TRUE(isMiss(h));
        }
    }
    const NavHit corner = nav.nearestPoint({12, 0, 12}, 4.5f);
    // 10 minus the inset of about 0.6 gives 9.4 on both axes.
    EXPECT_NEAR(corner.position.x, 9.4f, 0.35f);
    EXPECT_NEAR(corner.position.z, 9.4f, 0.35f);
    // Straight above the mesh, the nearest point keeps the query's x.
    EXPECT_NEAR(nav.nearestPoint({1, 2, 1}, 5).position.x, 1, 1e-3f);
}

TEST_F(NavigationTest, NearestPointRejectsBadQueriesAndAnEmptyMesh) {
    EXPECT_TRUE(isMiss(nav.nearestPoint({0, 0, 0}, 10)));  // no mesh yet
    addGround(e, {0, 0, 0}, {20, 20});
    nav.rebuild();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(isMiss(nav.nearestPoint({nan, 0, 0}, 10)));
    EXPECT_TRUE(isMiss(nav.nearestPoint({kInf, 0, 0}, 10)));
    EXPECT_TRUE(isMiss(nav.nearestPoint({0, 0, 0}, -1)));
    // Comparisons with not-a-number are false, so a check for a negative range alone would let
    // this one through.
    EXPECT_TRUE(isMiss(nav.nearestPoint({0, 0, 0}, nan)));
    // A huge range is cut down to the mesh rather than walking empty tiles.
    EXPECT_TRUE(nav.nearestPoint({0, 0, 0}, 1e30f).hit);
}

TEST_F(NavigationTest, AreaMaskSelectsPolygons) {
    // Water covers x from -10 to 0 and sand from 0 to 10, so they touch at x = 0.
    addGround(e, {-5, 0, 0}, {10, 20}, 0, "Water");
    addGround(e, {5, 0, 0}, {10, 20}, 3, "Sand");
    nav.rebuild();
    const glm::vec3 onSand(5, 0, 0);
    EXPECT_NEAR(nav.nearestPoint(onSand, 20).position.x, 5, 1e-3f);             // every area
    // The mask has one bit for each area: 1 << 3 admits area 3, and 1 admits area 0.
    EXPECT_NEAR(nav.nearestPoint(onSand, 20, 1 << 3).position.x, 5, 1e-3f);     // sand
    const NavHit water = nav.nearestPoint(onSand, 20, 1);                        // area 0 only
    ASSERT_TRUE(water.hit);
    // The water nearest to x = 5 is at the seam, so the answer lies close to 0.
    EXPECT_LT(water.position.x, 0.4f);
    EXPECT_GT(water.position.x, -1.f);
    EXPECT_TRUE(isMiss(nav.nearestPoint(onSand, 20, 1 << 5)));                   // an area not in the mesh
    EXPECT_TRUE(isMiss(nav.nearestPoint(onSand, 3, 1)));                         // water is 5 away
}

TEST_F(NavigationTest, ObstacleIsCarvedOutAndWalkedAround) {
    addGround(e, {0, 0, 0}, {30, 30});
    {
        Engine::BuildScope scope(e);
        auto& rock = e.createObject("Rock");
        // With a height of 2 the box stands on the ground, from y = 0 to 2.
        rock.transform().setPosition({0, 1, 0});
        rock.transform().setEulerAngles({0, 45, 0});  // a turned box still cuts its own footprint
        rock.addComponent<NavObstacle>().size = {4, 2, 4};
    }
    nav.rebuild();
    // Turned 45 degrees the box reaches 2.83 along the axes; radius 0.5 more is cut.
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 2.2f).hit);
    EXPECT_FALSE(nav.nearestPoint({2.5f, 0, 0}, 0.4f).hit);
    // The flat sides are 2 from the centre, 2.5 with the radius added. This point is 2.2 * 1.41 =
    // 3.1 out along the diagonal, so it is clear of the cut, while the same distance along an axis
    // would not be.
    EXPECT_TRUE(nav.nearestPoint({2.2f, 0, 2.2f}, 0.3f).hit);  // beyond a flat side of the turned box
    const NavHit edge = nav.nearestPoint({0, 0, 0}, 5);
    ASSERT_TRUE(edge.hit);
    EXPECT_GT(glm::length(glm::vec2(edge.position.x, edge.position.z)), 2.f);

    GameObject* walker;
    NavAgent* agent;
    {
        Engine::BuildScope scope(e);
        walker = &e.createObject("Walker");
        // The straight line to the goal runs through the box, so a detour is needed. Being 0.2 off
        // centre makes one way round shorter than the other.
        walker->transform().setPosition({-8, 0, 0.2f});
        agent = &walker->addComponent<NavAgent>();
        agent->speed = 6;
    }
    ASSERT_TRUE(agent->setDestination({8, 0, 0.2f}));
    bool entered = false;
    for (int i = 0; i < 400; ++i) {
        e.runFrame(1.f / 50);
        const glm::vec3 p = walker->transform().position();
        // The footprint of the turned box: |x| + |z| < 2.83.
        entered = entered || std::abs(p.x) + std::abs(p.z) < 2.8f;
    }
    EXPECT_FALSE(entered);
    EXPECT_NEAR(walker->transform().position().x, 8, 0.2f);
}

TEST_F(NavigationTest, SurfacesUseTheirWorldTransformAndScale) {
    {
        Engine::BuildScope scope(e);
        auto& parent = e.createObject("Island");
        parent.transform().setPosition({100, 5, 0});
        parent.transform().setLocalScale({2, 1, 2});
        auto& top = e.createObject("Top", &parent);
        top.transform().setLocalPosition({0, -0.5f, 0});
        // The parent's scale of 2 makes the half size 10, so x runs from 90 to 110 and z from -10
        // to 10. The box centre is at y = 5 - 0.5, which puts the top at 5.
        top.addComponent<NavSurface>().setBox({10, 1, 10});  // 20 x 20 in the world
    }
    nav.rebuild();
    // Tells whether the scale is used: unscaled, the surface would end at x = 105, 3 units away
    // and out of range.
    const NavHit h = nav.nearestPoint({108, 6, 8}, 2);
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(h.position.y, 5, 0.25f);
    EXPECT_FALSE(nav.nearestPoint({88, 5, 0}, 1.5f).hit);  // the island starts at x = 90
}

TEST_F(NavigationTest, TrianglesBuildAndWindingIsChecked) {
    log::Capture logs;
    NavSurface* quad;
    {
        Engine::BuildScope scope(e);
        quad = &e.createObject("Quad").addComponent<NavSurface>();
        // The order decides which way a triangle faces. For 0, 3, 2 the edges (0, 0, 10) and (10,
        // 0, 10) have a cross product of (0, 100, 0), which points up.
        quad->setTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 3, 2, 0, 2, 1});
    }
    nav.rebuild();
    EXPECT_TRUE(nav.nearestPoint({0, 1, 0}, 2).hit);
    EXPECT_EQ(logs.count("[error]"), 0);

    quad->indices = {0, 1, 2, 0, 2, 3};  // wound the other way: faces down
    nav.rebuild();
    // The only surface is refused, and the mesh from the earlier rebuild is not kept in its place.
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(logs.contains("NavSurface on \"Quad\": no triangle faces up"));
}

TEST_F(NavigationTest, BadSurfacesAreLoggedAndLeftOut) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*setUp)(NavSurface&);
        const char* line;
    };
    const Case cases[] = {
        {"AreaTooBig", [](NavSurface& s) { s.area = 40; }, "NavSurface on \"AreaTooBig\": area 40 is not in 0..31"},
        {"Negative", [](NavSurface& s) { s.area = -1; }, "NavSurface on \"Negative\": area -1 is not in 0..31"},
        {"BadIndex", [](NavSurface& s) { s.setTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}); },
         "NavSurface on \"BadIndex\": triangle indices"},
        {"NotThrees", [](NavSurface& s) { s.setTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}); },
         "NavSurface on \"NotThrees\": triangle indices"},
        {"NanSize", [](NavSurface& s) { s.size.x = std::numeric_limits<float>::quiet_NaN(); },
         "NavSurface on \"NanSize\": the box size is not a number"},
    };
    addGround(e, {0, 0, 0}, {10, 10});
    for (const Case& c : cases) {
        // Closes after setUp has run, so the bad values are in place before the surface awakes.
        Engine::BuildScope scope(e);
        auto& o = e.createObject(c.name);
        // Far from the good ground, which ends at x = 5, so the last query can tell whether a bad
        // surface got into the mesh.
        o.transform().setPosition({50, 0, 0});
        c.setUp(o.addComponent<NavSurface>());
    }
    log::Capture logs;
    nav.rebuild();
    // One line for each bad surface, found by the object name it contains; the rebuild goes on
    // after each.
    for (const Case& c : cases) EXPECT_EQ(logs.count(c.line), 1) << c.line;
    EXPECT_TRUE(nav.nearestPoint({0, 0, 0}, 1).hit);  // the good ground is still there
    EXPECT_FALSE(nav.nearestPoint({50, 0, 0}, 5).hit);
}

TEST_F(NavigationTest, DisabledOrInactiveSurfacesAreLeftOut) {
    NavSurface& off = addGround(e, {0, 0, 0}, {10, 10}, 0, "Off");
    NavSurface& hidden = addGround(e, {30, 0, 0}, {10, 10}, 0, "Hidden");
    addGround(e, {60, 0, 0}, {10, 10}, 0, "On");
    // Two ways to be left out: here the component is disabled, below its whole object is inactive.
    off.setEnabled(false);
    hidden.gameObject().setActive(false);
    nav.rebuild();
    // The boxes span -5 to 5, 25 to 35 and 55 to 65, so a query with range 3 cannot be answered by
    // a neighbour.
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 3).hit);
    EXPECT_FALSE(nav.nearestPoint({30, 0, 0}, 3).hit);
    EXPECT_TRUE(nav.nearestPoint({60, 0, 0}, 3).hit);
}

TEST_F(NavigationTest, LargeAreaBuildsInTilesThatJoin) {
    addGround(e, {0, 0, 0}, {120, 120});
    nav.rebuild();
    // With a single tile the rest of the test would say nothing about joins.
    EXPECT_GT(nav.tileCount(), 1);
    GameObject* o;
    NavAgent* a;
    {
        Engine::BuildScope scope(e);
        o = &e.createObject("Runner");
        o->transform().setPosition({-50, 0, -50});
        a = &o->addComponent<NavAgent>();
        a->speed = 20;
        a->acceleration = 40;
    }
    ASSERT_TRUE(a->setDestination({50, 0, 50}));
    // Allows up to a second for the path to be planned, and stops as soon as it is there.
    for (int i = 0; i < 50 && !a->hasPath(); ++i) e.runFrame(1.f / 50);
    // One straight line across every tile boundary it meets.
    ASSERT_TRUE(a->hasPath());
    // About 141 units, or 100 times the root of 2; a detour at a tile boundary would make the path
    // longer.
    EXPECT_NEAR(a->remainingDistance(), glm::length(glm::vec3(50, 0, 50) - o->transform().position()), 0.5f);
    // Twelve seconds, for a run of about seven at speed 20.
    for (int i = 0; i < 600; ++i) e.runFrame(1.f / 50);
    EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(50, 0, 50)), 0, 0.1f);
}

TEST_F(NavigationTest, SceneLoadBuildsTheMeshAndUnloadDropsIt) {
    e.registerScene("Beach", 1, [](Engine& en) {
        auto& g = en.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<NavSurface>().size = {20, 1, 20};
        auto& p = en.createObject("Person");
        p.transform().setPosition({3, 0, 3});
        p.addComponent<NavAgent>();
    });
    e.registerScene("Menu", 2, [](Engine&) {});
    e.loadSceneNow("Beach");
    // Nothing here calls rebuild(): the load built the mesh from the scene's surfaces before it
    // returned.
    ASSERT_TRUE(nav.hasMesh());
    auto* person = e.find("Person")->getComponent<NavAgent>();
    // The agent was created by the same function as its ground, before there was a mesh, and is
    // placed by the end of the load.
    EXPECT_TRUE(person->isOnNavMesh());
    EXPECT_EQ(nav.agentCount(), 1);
    // This scene has no surfaces, so the old mesh has to go along with the old objects. person
    // belongs to the scene left behind and is not used after this.
    e.loadSceneNow("Menu");
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_EQ(nav.agentCount(), 0);
}

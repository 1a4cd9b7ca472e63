/*
 * Builds beach props in small engines of their own and checks the resulting object trees without
 * drawing them. A table drives the common checks of place, size, layer and scale, measured through
 * the model bounds. Separate tests cover what the table can't: meshes shared between props, bad
 * arguments replaced and logged, and floating parts that move while their root stays put. The
 * floating tests advance the engine frame by frame, since the heights they compare change with
 * engine time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "content/models/BeachProps.h"
#include "content/models/ModelKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterSurface.h"

using namespace engine;
namespace modelkit = apex::modelkit;

namespace {

using Builder = std::function<GameObject&(Engine&, glm::vec3, float, float)>;

// One row of the table. The sizes are compared with bounds taken in the root's own space, so the
// yaw and position a test picks don't affect them.
struct PropCase {
    const char* name;
    Builder build;
    glm::vec3 minSize, maxSize;  // at scale 1, in the prop's own axes
    int layer;
};

// The lambdas fix each call to four arguments. Some builders take more, such as a variant or a
// length, and default arguments are not carried through a std::function. The pier's 15 to 17 range
// on z therefore holds for its default length only.
const PropCase kProps[] = {
    {"Palm", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildPalm(e, p, y, s); },
     {3, 5, 3}, {8, 8, 8}, apex::kSceneryLayer},
    {"Umbrella", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildUmbrella(e, p, y, s); },
     {2, 2.2f, 2}, {3, 3, 3}, apex::kSceneryLayer},
    {"Towel", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildTowel(e, p, y, s); },
     {0.7f, 0.01f, 1.5f}, {1.1f, 0.1f, 2.1f}, apex::kSceneryLayer},
    {"DeckChair", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildDeckChair(e, p, y, s); },
     {0.5f, 0.7f, 0.8f}, {0.9f, 1.2f, 1.6f}, apex::kSceneryLayer},
    {"Rocks", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildRocks(e, p, y, s); },
     {1.5f, 0.5f, 1.5f}, {4, 2, 4}, apex::kSceneryLayer},
    {"Buoy", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildBuoy(e, p, y, s); },
     {0.6f, 1.2f, 0.6f}, {1.2f, 2.f, 1.2f}, apex::kSceneryLayer},
    {"Pier", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildPier(e, p, y, s); },
     {2, 3, 15}, {3.5f, 6, 17}, 0},
    {"LifeguardTower",
     [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildLifeguardTower(e, p, y, s); },
     {2.2f, 4, 4}, {4, 6.5f, 7}, 0},
    {"Tube", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildTube(e, p, y, s); },
     {1, 0.25f, 1}, {1.4f, 0.5f, 1.4f}, apex::kSceneryLayer},
    {"SandCastle", [](Engine& e, glm::vec3 p, float y, float s) -> GameObject& { return apex::buildSandCastle(e, p, y, s); },
     {1, 1.2f, 1}, {2.2f, 1.8f, 2.2f}, apex::kSceneryLayer},
};

// Walks the whole tree, because a single child left on another layer would not show on the root.
// The name in the message tells which part failed.
void expectLayer(const GameObject& o, int layer) {
    EXPECT_EQ(o.layer(), layer) << o.name();
    for (const GameObject* c : o.children()) expectLayer(*c, layer);
}

}  // namespace

TEST(BeachProps, EachPropBuildsAtItsPlaceSizeAndLayer) {
    for (const PropCase& c : kProps) {
        SCOPED_TRACE(c.name);
        Engine e;
        GameObject& o = c.build(e, {3, 0.5f, -2}, 40, 1);
        e.runFrame(0.02f);
        EXPECT_EQ(o.name(), c.name);
        EXPECT_NEAR(glm::length(o.transform().position() - glm::vec3(3, 0.5f, -2)), 0.f, 1e-4f);
        EXPECT_NEAR(o.transform().eulerAngles().y, 40.f, 1e-3f);
        modelkit::Bounds b = modelkit::modelBounds(o);
        // A fatal check: an empty model ends the whole test here, leaving later rows unchecked.
        ASSERT_FALSE(b.empty);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(b.size()[a], c.minSize[a]) << "axis " << a;
            EXPECT_LE(b.size()[a], c.maxSize[a]) << "axis " << a;
        }
        expectLayer(o, c.layer);
        // Looks only.
        EXPECT_TRUE(o.getComponentsInChildren<Collider>(true).empty());
        EXPECT_FALSE(o.getComponentsInChildren<MeshRenderer>().empty());

        // Scaled, the same shape in its own space, twice as big in the world.
        Engine big;
        GameObject& twice = c.build(big, {0, 0, 0}, 0, 2);
        big.runFrame(0.02f);
        // The bounds leave out the root's scale, so the height should stay the same, not double.
        // The fixed 0.02 gives very flat props some slack: a height of 0.05 allows 0.025, while
        // one of 5 allows 0.52.
        EXPECT_NEAR(modelkit::modelBounds(twice).size().y, b.size().y, 0.1f * b.size().y + 0.02f);
        EXPECT_EQ(twice.transform().lossyScale(), glm::vec3(2));
    }
}

TEST(BeachProps, ManyPropsShareAFewMeshes) {
    Engine e;
    for (int i = 0; i < 5; ++i) {
        apex::buildPalm(e, {i * 5.f, 0, 0}, i * 30.f);
        apex::buildUmbrella(e, {i * 5.f, 0, 5}, 0, 1, i);
        apex::buildRocks(e, {i * 5.f, 0, 10}, 0, 1, i);
    }
    std::set<unsigned> meshes;
    int renderers = 0;
    // Fifteen props feed this loop. The set keeps one entry per mesh id, so renderers sharing a
    // mesh add to the count but not to the set.
    for (MeshRenderer* r : e.findComponents<MeshRenderer>()) {
        meshes.insert(r->mesh.id());
        ++renderers;
    }
    // Guards the next check: few meshes would prove no sharing if there were few renderers.
    EXPECT_GT(renderers, 100);
    EXPECT_LT(meshes.size(), 20u);
}

TEST(BeachProps, TheTubeIsKnownByItsName) {
    Engine e;
    GameObject& tube = apex::buildTube(e, {0, 0, 0}, 0);
    EXPECT_EQ(e.find("Tube"), &tube);
    // Round and flat: a torus lying on the water.
    modelkit::Bounds b = modelkit::modelBounds(tube);
    EXPECT_NEAR(b.size().x, b.size().z, 0.05f);  // the valve sticks out a little
    EXPECT_LT(b.size().y, 0.4f * b.size().x);
}

TEST(BeachProps, BadScaleAndLengthAreLoggedAndReplaced) {
    Engine e;
    log::Capture logs;
    GameObject& palm = apex::buildPalm(e, {0, 0, 0}, 0, -1);
    EXPECT_EQ(palm.transform().localScale(), glm::vec3(1));
    EXPECT_TRUE(logs.contains("[error] Beach prop Palm: scale"));
    // NaN fails every ordered comparison, so a plain "length <= 0" test would let it through. The
    // replacement is expected to give a pier about 16 long.
    GameObject& pier = apex::buildPier(e, {0, 0, 0}, 0, 1, std::nanf(""));
    EXPECT_TRUE(logs.contains("[error] buildPier: length"));
    EXPECT_NEAR(modelkit::modelBounds(pier).size().z, 16.f, 0.5f);
}

TEST(FloatOnWater, RidesTheWavesOfTheSea) {
    Engine e;
    auto& sea = e.createObject("Sea").addComponent<WaterSurface>();
    sea.waveHeight = 0.5f;
    GameObject& buoy = apex::buildBuoy(e, {6, 0, 4}, 0);
    GameObject* body = buoy.child("Float");
    ASSERT_NE(body, nullptr);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 200; ++i) {
        e.runFrame(0.02f);
        float y = body->transform().position().y;
        // Sampled at the buoy's own x and z and at the time the frame has just reached; another
        // point or moment would give a different wave.
        float wave = sea.heightAt(6, 4, e.time().time());
        EXPECT_NEAR(y, wave - body->getComponent<apex::FloatOnWater>()->draft, 1e-4f);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // An up.y of 0.8 is a lean of about 37 degrees.
        EXPECT_GT(body->transform().up().y, 0.8f);  // leaning, never capsized
    }
    // Without this, a flat sea would satisfy the height check on each frame.
    EXPECT_GT(highest - lowest, 0.1f);
    EXPECT_EQ(buoy.transform().position(), glm::vec3(6, 0, 4));  // the root stays put
}

TEST(FloatOnWater, BobsGentlyWithoutASeaAndStaysWithItsParent) {
    Engine e;
    GameObject& tube = apex::buildTube(e, {0, 3, 0}, 0);
    GameObject* ring = tube.child("TubeRing");
    ASSERT_NE(ring, nullptr);
    auto* f = ring->getComponent<apex::FloatOnWater>();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 300; ++i) {
        e.runFrame(0.02f);
        float y = ring->transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // Over these 6 seconds a full swing would span twice bob, so half of bob asks only for clear
    // movement.
    EXPECT_GT(highest - lowest, 0.5f * f->bob);
    EXPECT_LT(highest, 3.f + f->bob + 1e-3f);
    // The lower limit also allows for draft, which lets the ring sit below its parent's height of
    // 3.
    EXPECT_GT(lowest, 3.f - f->bob - f->draft - 1e-3f);
    // Carried off (a swimmer with a tube), it follows.
    tube.transform().setPosition({10, 3, -4});
    // The float gets a frame to update after the move, which would reveal it returning to its old
    // place. Only x and z are compared, as y keeps bobbing.
    e.runFrame(0.02f);
    glm::vec3 at = ring->transform().position();
    EXPECT_NEAR(at.x, 10.f, 1e-4f);
    EXPECT_NEAR(at.z, -4.f, 1e-4f);
}

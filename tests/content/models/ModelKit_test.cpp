#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/models/ModelKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
namespace modelkit = apex::modelkit;

namespace {

// Front faces wind clockwise seen from outside, so the outward face normal
// is the reversed cross product. Counts faces whose winding disagrees with
// their vertex normals, or (given a centre) faces turned inwards.
int badFaces(const Mesh& m, const std::function<glm::vec3(glm::vec3)>& insidePoint = {}) {
    const MeshData* d = m.data();
    if (!d) return -1;
    int bad = 0;
    for (std::size_t i = 0; i + 2 < d->indices.size(); i += 3) {
        const Vertex &a = d->vertices[d->indices[i]], &b = d->vertices[d->indices[i + 1]],
                     &c = d->vertices[d->indices[i + 2]];
        glm::vec3 n = -glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-9f) continue;  // a sliver at a pole
        glm::vec3 normals = a.normal + b.normal + c.normal;
        bool wrong = glm::dot(n, normals) <= 0;
        if (insidePoint) {
            glm::vec3 mid = (a.position + b.position + c.position) / 3.f;
            wrong = wrong || glm::dot(n, mid - insidePoint(mid)) <= 0;
        }
        if (wrong) ++bad;
    }
    return bad;
}

}  // namespace

TEST(ModelKit, EveryMeshFacesOutwards) {
    // A spindle with a flat cap at its back end.
    auto section = [](float u) {
        float r = 0.4f * std::sin(3.14159f * std::min(u, 0.9f));
        return modelkit::Section{1.f - 2.f * u, r, 0.7f * r, 0.1f * u};
    };
    Mesh body = modelkit::sweptBody(20, 16, section, [](float, float) { return glm::vec4(1); });
    ASSERT_FALSE(body.empty());
    // Inside: on the axis, pulled a little towards the middle so the end cap counts too.
    EXPECT_EQ(badFaces(body, [](glm::vec3 p) { return glm::vec3(0, 0.05f * (1.f - p.z), 0.97f * p.z); }), 0);

    Mesh torus = modelkit::torusMesh(1.f, 0.25f, 32, 10, 6, glm::vec4(1), glm::vec4(0.5f));
    EXPECT_EQ(badFaces(torus, [](glm::vec3 p) {
                  float t = std::atan2(p.z, p.x);
                  return glm::vec3(std::cos(t), 0, std::sin(t));
              }),
              0);
    EXPECT_EQ(badFaces(modelkit::rockMesh(3), [](glm::vec3) { return glm::vec3(0, -0.05f, 0); }), 0);
    // Open and flat shapes: the winding agrees with their normals.
    EXPECT_EQ(badFaces(modelkit::stripedCone(1.f, 0.4f, 8, 3, glm::vec4(1), glm::vec4(0.f), true)), 0);
    EXPECT_EQ(badFaces(modelkit::frondMesh(12)), 0);
    EXPECT_EQ(badFaces(modelkit::stripedSlab({2, 0.1f, 1}, {glm::vec4(1), glm::vec4(0.2f)}, 5),
                       [](glm::vec3) { return glm::vec3(0); }),
              0);
    // A concave fin outline, either way round.
    std::vector<glm::vec2> fin = {{0, 0}, {-0.2f, 0.6f}, {-0.6f, 1.f}, {-0.55f, 0.5f}, {-0.8f, 0.1f}, {-0.7f, 0}};
    for (int flip = 0; flip < 2; ++flip) {
        if (flip) std::reverse(fin.begin(), fin.end());
        Mesh m = modelkit::finMesh(fin, {-0.35f, 0}, 0.06f, 0.01f);
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(badFaces(m), 0) << flip;
        // Thick at the root, thin at the tip.
        float rootWidth = 0, tipWidth = 0;
        for (const Vertex& v : m.data()->vertices) {
            if (glm::length(glm::vec2(v.position.z, v.position.y) - glm::vec2(-0.6f, 1.f)) < 1e-4f)
                tipWidth = std::max(tipWidth, 2.f * std::abs(v.position.x));
            if (glm::length(glm::vec2(v.position.z, v.position.y) - glm::vec2(-0.7f, 0.f)) < 1e-4f)
                rootWidth = std::max(rootWidth, 2.f * std::abs(v.position.x));
        }
        EXPECT_NEAR(tipWidth, 0.01f, 1e-4f);
        EXPECT_GT(rootWidth, 0.04f);
    }
}

TEST(ModelKit, TriangulatesConcaveOutlinesWithoutOverlap) {
    struct Case {
        std::vector<glm::vec2> outline;
        float area;
        std::size_t triangles;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.f, 2},
        {{{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}, 2.5f, 3},              // a notch from the top
        {{{0, 0}, {0, 2}, {1, 0.5f}, {2, 2}, {2, 0}}, 2.5f, 3},              // the same the other way round
        {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5.f, 4},          // an L
        {{{0, 0}, {1, 0}}, 0.f, 0},                                           // not a polygon
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> t = modelkit::triangulate(c.outline);
        ASSERT_EQ(t.size(), 3 * c.triangles);
        float area = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            glm::vec2 a = c.outline[t[i]], b = c.outline[t[i + 1]], d = c.outline[t[i + 2]];
            float signedArea = 0.5f * ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
            EXPECT_GT(signedArea, 0.f);  // all wound alike
            area += signedArea;
        }
        EXPECT_NEAR(area, c.area, 1e-4f);  // no overlap, no hole
    }
}

TEST(ModelKit, BadOutlinesLogAndGiveNothing) {
    log::Capture logs;
    EXPECT_TRUE(modelkit::finMesh({{0, 0}, {1, 1}}, {0, 0}, 0.1f, 0.1f).empty());
    EXPECT_TRUE(logs.contains("[error] finMesh: an outline needs at least 3 points"));
}

TEST(ModelKit, CachedMeshesAreMadeOnce) {
    int made = 0;
    auto make = [&] {
        ++made;
        return modelkit::rockMesh(1);
    };
    Mesh a = modelkit::cachedMesh("test-rock-once", make);
    Mesh b = modelkit::cachedMesh("test-rock-once", make);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == modelkit::cachedMesh("test-rock-other", make));
}

TEST(ModelKit, BoundsAreInTheRootsSpaceAndSkipHiddenParts) {
    Engine e;
    auto& root = e.createObject("Root");
    root.transform().setPosition({10, 0, 0});
    root.transform().setEulerAngles({0, 90, 0});
    root.transform().setLocalScale(glm::vec3(3));
    auto& arm = modelkit::addPivot(e, root, "Arm", {0, 1, 0});
    modelkit::addPart(e, arm, "Box", Mesh::box(), glm::vec3(1), {0, 0, 2}, {0, 0, 0}, {1, 2, 4});
    auto& hidden = modelkit::addPart(e, root, "Far", Mesh::box(), glm::vec3(1), {0, 0, -50});
    hidden.setActive(false);
    modelkit::Bounds b = modelkit::modelBounds(root);
    EXPECT_NEAR(glm::length(b.min - glm::vec3(-0.5f, 0, 0)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(b.max - glm::vec3(0.5f, 2, 4)), 0.f, 1e-4f);
    EXPECT_NEAR(modelkit::modelBounds(root, true).min.z, -50.5f, 1e-3f);
    EXPECT_TRUE(modelkit::modelBounds(hidden).empty);
    // Parts take their parent's layer; setLayerRecursive reaches every one.
    modelkit::setLayerRecursive(root, 9);
    EXPECT_EQ(arm.child("Box")->layer(), 9);
    EXPECT_EQ(hidden.layer(), 9);
}

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

using namespace engine;

namespace {

// The half extent is the greatest distance from the origin along each axis. A closed shape
// surrounds the origin, which is what lets the tests take "away from the origin" as outward.
struct Shape {
    const char* name;
    Mesh mesh;
    glm::vec3 halfExtent;
    bool closed;
};

std::vector<Shape> shapes() {
    return {
        {"box", Mesh::box(), {0.5f, 0.5f, 0.5f}, true},
        {"tall box", Mesh::box({1, 3, 2}), {0.5f, 1.5f, 1.f}, true},
        {"sphere", Mesh::sphere(), {0.5f, 0.5f, 0.5f}, true},
        {"capsule", Mesh::capsule(), {0.5f, 1.f, 0.5f}, true},
        {"cylinder", Mesh::cylinder(), {0.5f, 1.f, 0.5f}, true},
        {"cone", Mesh::cone(), {0.5f, 0.5f, 0.5f}, true},
        {"plane", Mesh::plane({10, 10}, 4, 3), {5.f, 0.f, 5.f}, false},
    };
}

}  // namespace

// The world is left-handed, so a face seen from outside winds clockwise: the
// plain cross product of its edges points into the shape.
TEST(Mesh, ShapesAreClosedOutwardAndSized) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const MeshData* d = s.mesh.data();
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(s.mesh.empty());
        ASSERT_EQ(d->indices.size() % 3, 0u);
        // Collects the largest absolute coordinate on each axis. It is compared with the half
        // extent, so a shape of the right size that is too small on both sides of the origin
        // fails.
        glm::vec3 hi(0.f);
        for (const Vertex& v : d->vertices) {
            hi = glm::max(hi, glm::abs(v.position));
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
            if (s.closed) {
                EXPECT_GT(glm::dot(v.normal, v.position), 0.f);
            }
        }
        EXPECT_NEAR(hi.x, s.halfExtent.x, 1e-4f);
        EXPECT_NEAR(hi.y, s.halfExtent.y, 1e-4f);
        EXPECT_NEAR(hi.z, s.halfExtent.z, 1e-4f);
        // The bounding sphere has to hold every vertex.
        for (const Vertex& v : d->vertices) EXPECT_LE(glm::length(v.position - d->boundsCenter), d->boundsRadius + 1e-4f);
        int wrong = 0, faces = 0;
        for (std::size_t i = 0; i < d->indices.size(); i += 3) {
            ASSERT_LT(d->indices[i + 2], d->vertices.size());
            glm::vec3 a = d->vertices[d->indices[i]].position, b = d->vertices[d->indices[i + 1]].position,
                      c = d->vertices[d->indices[i + 2]].position;
            glm::vec3 cross = glm::cross(b - a, c - a);
            // A triangle without area has no direction to check, so it is passed over.
            if (glm::length(cross) < 1e-8f) continue;
            ++faces;
            // For a solid round the origin the triangle's centre points outward; the flat plane
            // has no inside and has to face up.
            glm::vec3 outward = s.closed ? (a + b + c) / 3.f : glm::vec3(0, 1, 0);
            if (glm::dot(cross, outward) >= 0) ++wrong;
        }
        // Without this a mesh made of nothing but empty triangles would pass the winding check.
        EXPECT_GT(faces, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Mesh, EqualArgumentsShareOneMesh) {
    EXPECT_TRUE(Mesh::box() == Mesh::box());
    // Spelling out the default radius and divisions gives the same mesh as leaving them out.
    EXPECT_EQ(Mesh::sphere(0.5f, 20, 12).id(), Mesh::sphere().id());
    EXPECT_FALSE(Mesh::box() == Mesh::box({2, 1, 1}));
    EXPECT_NE(Mesh::plane({10, 10}, 1, 1).id(), Mesh::plane({10, 10}, 2, 2).id());
    EXPECT_TRUE(Mesh().empty());
    EXPECT_EQ(Mesh().id(), 0u);
}

TEST(Mesh, CustomTrianglesGetNormalsFromTheirWinding) {
    // Seen from below this triangle winds clockwise, so it faces down.
    std::vector<Vertex> v(3);
    v[0].position = {0, 0, 0};
    v[1].position = {0, 0, 1};
    v[2].position = {1, 0, 0};
    v[1].color = {1, 0, 0, 1};
    // The edges are (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1, 0). In this left-handed
    // world the face looks the other way, so the normals come out as (0, -1, 0). Swapping the last
    // two indices turns the face up.
    Mesh down = Mesh::custom(v, {0, 1, 2}, true);
    ASSERT_FALSE(down.empty());
    for (const Vertex& x : down.data()->vertices) EXPECT_NEAR(x.normal.y, -1.f, 1e-5f);
    EXPECT_EQ(down.data()->vertices[1].color, glm::vec4(1, 0, 0, 1));
    Mesh up = Mesh::custom(v, {0, 2, 1}, true);
    EXPECT_NEAR(up.data()->vertices[0].normal.y, 1.f, 1e-5f);
    EXPECT_NE(up.id(), down.id());
    // The triangle's bounds are centred on (0.5, 0, 0.5), and its three corners all lie sqrt(0.5)
    // from there.
    EXPECT_NEAR(up.data()->boundsRadius, std::sqrt(0.5f), 1e-5f);
}

TEST(Mesh, BadCustomTrianglesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        const char* line;
    } cases[] = {
        {"not whole triangles", {0, 1}, "not a whole number of triangles"},
        {"index past the end", {0, 1, 3}, "index 3 is out of range of 3 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In place before the mesh is built, because the line it looks for is logged during that
        // call.
        log::Capture capture;
        Mesh m = Mesh::custom(std::vector<Vertex>(3), c.indices);
        EXPECT_TRUE(m.empty());
        EXPECT_TRUE(capture.contains(c.line));
    }
}

// The rounded shapes carry a stand-in for when they are a few pixels across:
// the same shape and size with fewer triangles, and no stand-in of its own.
TEST(Mesh, RoundedShapesHaveACoarseStandIn) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const MeshData& d = *s.mesh.data();
        const std::string name = s.name;
        if (name != "sphere" && name != "capsule" && name != "cylinder") {
            EXPECT_EQ(d.coarse, nullptr);
            continue;
        }
        ASSERT_NE(d.coarse, nullptr);
        const MeshData& c = *d.coarse;
        EXPECT_LT(c.indices.size() * 2, d.indices.size());
        // It has an id of its own, so it counts as a different mesh from the full shape.
        EXPECT_NE(c.id, d.id);
        EXPECT_EQ(c.coarse, nullptr);
        EXPECT_NEAR(c.boundsRadius, d.boundsRadius, 1e-4f);
        EXPECT_NEAR(glm::length(c.boundsCenter - d.boundsCenter), 0.f, 1e-4f);
    }
    EXPECT_EQ(Mesh::sphere(0.5f, 8, 4).data()->coarse, nullptr);  // already coarse
    EXPECT_EQ(Mesh::sphere().data()->coarse, Mesh::sphere().data()->coarse);
}

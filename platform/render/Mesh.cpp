/*
 * Generates and stores triangle meshes. A shape function such as sphere() clamps its counts, forms
 * a text key and hands a generator to cached(), which runs it only when the key is new. The result
 * goes through custom(), which checks the indices, and finish(), which stamps an id, measures
 * bounds and freezes the data behind a shared pointer to const. Spheres, capsules and cylinders
 * with many segments also carry a coarser version of themselves, made by the same route.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/Log.h"

namespace engine {
namespace {

std::atomic<unsigned> g_nextMeshId{1};

// Procedural shapes are made once per set of arguments and shared.
std::map<std::string, Mesh>& shapeCache() {
    // Nothing erases entries, so a cached shape stays in memory until the program ends.
    static std::map<std::string, Mesh> cache;
    return cache;
}

// Every argument that changes the geometry must be part of the key, or two different shapes would
// share one mesh. A sphere of radius 0.5 with 20 segments and 10 rings gives
// "sphere|0.5|0|0|20|10". Sizes keep six significant digits, so values that differ only beyond
// those share an entry.
std::string shapeKey(const char* kind, float a, float b, float c, int i, int j) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s|%.6g|%.6g|%.6g|%d|%d", kind, a, b, c, i, j);
    return buf;
}

// Returns the new vertex's index. The normal may have any length except zero, because it is
// normalised here; the cone relies on that.
std::uint32_t addVertex(MeshData& d, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    d.vertices.push_back(Vertex{p, glm::normalize(n), glm::vec4(1.f), uv});
    return static_cast<std::uint32_t>(d.vertices.size() - 1);
}

// Adds a triangle wound as a front face of the side its vertex normals point
// to, so the shapes below need not track winding by hand.
void addTriangle(MeshData& d, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex &va = d.vertices[a], &vb = d.vertices[b], &vc = d.vertices[c];
    glm::vec3 cross = glm::cross(vb.position - va.position, vc.position - va.position);
    glm::vec3 n = va.normal + vb.normal + vc.normal;
    // Front faces are clockwise, so a cross product that agrees with the normals means the order
    // is reversed. With normals up, a=(0,0,0), b=(0,0,1) and c=(1,0,0) give a cross product of
    // (0,1,0), and b and c swap.
    if (glm::dot(cross, n) > 0) std::swap(b, c);
    d.indices.insert(d.indices.end(), {a, b, c});
}

// The corners must follow the outline in either direction, since the quad is split along the
// diagonal from a to c.
void addQuad(MeshData& d, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t e) {
    addTriangle(d, a, b, c);
    addTriangle(d, a, c, e);
}

// A disc cap of a round shape at height y facing up or down.
void addCap(MeshData& d, float radius, float y, bool up, int segments) {
    glm::vec3 n(0, up ? 1.f : -1.f, 0);
    // The cap has its own vertices instead of reusing the rim of the side, because its normals
    // point along y and the edge has to look sharp.
    std::uint32_t centre = addVertex(d, {0, y, 0}, n, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(d.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        glm::vec3 p(std::cos(a) * radius, y, std::sin(a) * radius);
        addVertex(d, p, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        addTriangle(d, centre, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>(s + 1));
}

Mesh cached(const std::string& key, const std::function<MeshData()>& make,
            const std::function<Mesh()>& coarse = nullptr);

}  // namespace

// The sphere is centred on the bounding box, so it encloses every vertex but is not always the
// smallest possible. Vertices at x = 0 and x = 2 give centre 1 and radius 1.
void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsCenter = glm::vec3(0.f);
        boundsRadius = 0;
        return;
    }
    glm::vec3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCenter = (lo + hi) * 0.5f;
    // Squared distances are compared so that a single square root at the end is enough.
    float r2 = 0;
    for (const Vertex& v : vertices) {
        glm::vec3 dlt = v.position - boundsCenter;
        r2 = std::max(r2, glm::dot(dlt, dlt));
    }
    boundsRadius = std::sqrt(r2);
}

// Overwrites the existing normals. Each cross product is left unnormalised, its length being twice
// the triangle's area, so large triangles weigh more in a shared vertex. Indices are used
// unchecked and must be in range.
void MeshData::computeNormals() {
    for (Vertex& v : vertices) v.normal = glm::vec3(0.f);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        // Front faces wind clockwise: the outward normal is the reversed cross product.
        glm::vec3 n = -glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        float len = glm::length(v.normal);
        // A vertex used by no triangle, or whose face normals cancel out, would divide by zero; it
        // gets an upward normal instead.
        v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0, 1, 0);
    }
}

// The id and bounds must be set before the move, since the data is const afterwards.
Mesh Mesh::finish(MeshData&& d) {
    d.id = g_nextMeshId.fetch_add(1);
    d.computeBounds();
    return Mesh(std::make_shared<const MeshData>(std::move(d)));
}

// The fine mesh, same id, with its stand-in attached (made once per shape).
Mesh withCoarse(Mesh fine, const Mesh& coarse) {
    // Without both meshes, or when the two are the same data, there is nothing to attach.
    if (!fine.data_ || !coarse.data_ || coarse.data_ == fine.data_) return fine;
    // The finished data is const, so the link goes into a copy, which keeps the id and bounds.
    auto d = std::make_shared<MeshData>(*fine.data_);
    d->coarse = coarse.data_;
    return Mesh(std::move(d));
}

namespace {
// Far people's eyes and joints are a few pixels across: eight sides
// draw them as well as twenty, at a fraction of the triangles.
constexpr int kCoarseSegments = 8;

// The key must already hold the clamped arguments. An empty mesh from a failed check is cached
// like any other, so the generator is not tried again for that key.
Mesh cached(const std::string& key, const std::function<MeshData()>& make, const std::function<Mesh()>& coarse) {
    auto& cache = shapeCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    MeshData d = make();
    Mesh m = Mesh::custom(std::move(d.vertices), std::move(d.indices));
    // For the round shapes coarse() calls back into this function and stores its own entry first.
    // That nesting stops after one level, because a shape with kCoarseSegments segments passes no
    // coarse maker.
    if (coarse) m = withCoarse(std::move(m), coarse());
    cache.emplace(key, m);
    return m;
}
}  // namespace

Mesh Mesh::box(glm::vec3 size) {
    return cached(shapeKey("box", size.x, size.y, size.z, 0, 0), [size] {
        MeshData d;
        glm::vec3 h = size * 0.5f;
        const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        // Each face gets four vertices of its own, 24 in all, so that normals stay flat across a
        // face. The top and bottom faces take x as their first axis, because y would be parallel
        // to n and make the cross product zero.
        for (const glm::vec3& n : normals) {
            // Two axes spanning the face.
            glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            glm::vec3 v = glm::cross(n, u);
            std::uint32_t base = static_cast<std::uint32_t>(d.vertices.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (auto& c : corners) {
                // The sum is a corner of a cube from -1 to 1, which h then scales. For size
                // (2,4,6), the first corner of the +x face is (1,-1,-1) * (1,2,3) = (1,-2,-3).
                glm::vec3 p = (n + u * c[0] + v * c[1]) * h;
                addVertex(d, p, n, {c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f});
            }
            addQuad(d, base, base + 1, base + 2, base + 3);
        }
        return d;
    });
}

Mesh Mesh::sphere(float radius, int segments, int rings) {
    // Clamping before the key is built lets sphere(1, 2, 1) and sphere(1, 3, 2) share one entry.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    return cached(shapeKey("sphere", radius, 0, 0, segments, rings), [=] {
        MeshData d;
        for (int r = 0; r <= rings; ++r) {
            float theta = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
            // The last column repeats the first position with u = 1 instead of 0, so the texture
            // does not run backwards across the seam. This is why a row holds segments + 1
            // vertices.
            for (int s = 0; s <= segments; ++s) {
                float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
                glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                addVertex(d, n * radius, n,
                          {static_cast<float>(s) / static_cast<float>(segments),
                           1.f - static_cast<float>(r) / static_cast<float>(rings)});
            }
        }
        const auto row = static_cast<std::uint32_t>(segments + 1);
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
                // All vertices of a pole row lie on one point, so the first and last bands need
                // one triangle per segment; the other would have no area. 20 segments and 10 rings
                // make 360 triangles instead of 400.
                if (r > 0) addTriangle(d, a, a + 1, a + row + 1);
                if (r < rings - 1) addTriangle(d, a, a + row + 1, a + row);
            }
        return d;
    }, segments > kCoarseSegments ? std::function<Mesh()>([=] {
        // Rings shrink in proportion to the segments but stay at four or more: 40 segments and 40
        // rings become 8 and 8.
        return sphere(radius, kCoarseSegments, std::max(4, rings * kCoarseSegments / segments));
    }) : nullptr);
}

Mesh Mesh::capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    return cached(shapeKey("capsule", radius, height, 0, segments, rings), [=] {
        MeshData d;
        // Half the length of the straight part, as height includes both round ends: radius 0.5 and
        // height 2 give 0.5. A height below twice the radius gives 0, leaving a plain sphere of
        // that radius.
        float half = std::max(0.f, height * 0.5f - radius);
        // Latitude rows: the top hemisphere, then the bottom one; the band
        // between the two equator rows is the straight part.
        const int rows = 2 * rings + 2;
        for (int r = 0; r < rows; ++r) {
            bool top = r <= rings;
            // The equator is emitted twice, once per hemisphere. With 4 rings, rows 4 and 5 both
            // get k = 4 and the same normals, but sit at +half and -half.
            int k = top ? r : r - 1;
            float theta = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
            float yOff = top ? half : -half;
            for (int s = 0; s <= segments; ++s) {
                float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
                glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                glm::vec3 p = n * radius + glm::vec3(0, yOff, 0);
                addVertex(d, p, n, {static_cast<float>(s) / static_cast<float>(segments), 0.5f + p.y / height});
            }
        }
        const auto row = static_cast<std::uint32_t>(segments + 1);
        for (int r = 0; r + 1 < rows; ++r)
            for (int s = 0; s < segments; ++s) {
                std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
                if (r > 0) addTriangle(d, a, a + 1, a + row + 1);
                if (r + 2 < rows) addTriangle(d, a, a + row + 1, a + row);
            }
        return d;
    }, segments > kCoarseSegments ? std::function<Mesh()>([=] {
        return capsule(radius, height, kCoarseSegments, std::max(2, rings * kCoarseSegments / segments));
    }) : nullptr);
}

Mesh Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    return cached(shapeKey("cylinder", radius, height, 0, segments, 0), [=] {
        MeshData d;
        float h = height * 0.5f;
        for (int s = 0; s <= segments; ++s) {
            float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 n(std::cos(a), 0, std::sin(a));
            float u = static_cast<float>(s) / static_cast<float>(segments);
            // Vertices come in pairs, bottom at 2s and top at 2s + 1, which the quads below depend
            // on.
            addVertex(d, n * radius + glm::vec3(0, -h, 0), n, {u, 0});
            addVertex(d, n * radius + glm::vec3(0, h, 0), n, {u, 1});
        }
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<std::uint32_t>(2 * s);
            addQuad(d, a, a + 2, a + 3, a + 1);
        }
        addCap(d, radius, h, true, segments);
        addCap(d, radius, -h, false, segments);
        return d;
    }, segments > kCoarseSegments ? std::function<Mesh()>([=] { return cylinder(radius, height, kCoarseSegments); })
                                  : nullptr);
}

Mesh Mesh::cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    return cached(shapeKey("cone", radius, height, 0, segments, 0), [=] {
        MeshData d;
        float h = height * 0.5f;
        // With this y part the normal is perpendicular to the side: the line from rim to tip is
        // (-radius, height) in its plane, and -radius + height * radius / height = 0. The floor on
        // height avoids a division by zero.
        float slope = radius / std::max(height, 1e-6f);
        for (int s = 0; s <= segments; ++s) {
            float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            float mid = glm::two_pi<float>() * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            glm::vec3 n(std::cos(a), slope, std::sin(a));
            // The tip has no single normal, so each segment has its own tip vertex facing the
            // middle of that segment.
            glm::vec3 tipN(std::cos(mid), slope, std::sin(mid));
            float u = static_cast<float>(s) / static_cast<float>(segments);
            addVertex(d, glm::vec3(std::cos(a) * radius, -h, std::sin(a) * radius), n, {u, 0});
            addVertex(d, glm::vec3(0, h, 0), tipN, {u, 1});
        }
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<std::uint32_t>(2 * s);
            // One triangle per segment is enough, since the tip vertices share one position.
            addTriangle(d, a, a + 2, a + 1);
        }
        addCap(d, radius, -h, false, segments);
        return d;
    });
}

Mesh Mesh::plane(glm::vec2 size, int cellsX, int cellsZ) {
    // The upper limit caps the grid at 1025 x 1025 vertices, about a million.
    cellsX = std::clamp(cellsX, 1, 1024);
    cellsZ = std::clamp(cellsZ, 1, 1024);
    return cached(shapeKey("plane", size.x, size.y, 0, cellsX, cellsZ), [=] {
        MeshData d;
        for (int j = 0; j <= cellsZ; ++j)
            for (int i = 0; i <= cellsX; ++i) {
                float u = static_cast<float>(i) / static_cast<float>(cellsX);
                float v = static_cast<float>(j) / static_cast<float>(cellsZ);
                // The plane is centred on the origin and size.y runs along z. A width of 4 in 2
                // cells puts columns at x = -2, 0 and 2.
                addVertex(d, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
            }
        const auto row = static_cast<std::uint32_t>(cellsX + 1);
        for (int j = 0; j < cellsZ; ++j)
            for (int i = 0; i < cellsX; ++i) {
                std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
                addQuad(d, a, a + 1, a + row + 1, a + row);
            }
        return d;
    });
}

// Bad input is logged and gives an empty Mesh. Two empty vectors pass the checks and give a mesh
// with zero bounds.
Mesh Mesh::custom(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, bool normals) {
    if (indices.size() % 3 != 0) {
        log::error("Mesh: " + std::to_string(indices.size()) + " indices is not a whole number of triangles");
        return Mesh();
    }
    // This has to come before computeNormals(), which indexes the vertices without checking.
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) {
            log::error("Mesh: index " + std::to_string(i) + " is out of range of " +
                       std::to_string(vertices.size()) + " vertices");
            return Mesh();
        }
    MeshData d;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    // Replaces the normals supplied by the caller; without the flag they are kept as given.
    if (normals) d.computeNormals();
    return finish(std::move(d));
}

}  // namespace engine

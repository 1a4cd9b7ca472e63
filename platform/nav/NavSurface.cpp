#include "platform/nav/NavSurface.h"

#include <glm/geometric.hpp>

namespace engine {

void NavSurface::setBox(const glm::vec3& boxSize, const glm::vec3& boxCenter) {
    shape = Shape::Box;
    size = boxSize;
    center = boxCenter;
}

void NavSurface::setTriangles(std::vector<glm::vec3> localVertices, std::vector<int> triangleIndices) {
    shape = Shape::Triangles;
    vertices = std::move(localVertices);
    indices = std::move(triangleIndices);
}

namespace nav {

void appendBox(const glm::mat4& world, const glm::vec3& size, const glm::vec3& center, std::vector<float>& verts,
               std::vector<int>& tris) {
    const int base = static_cast<int>(verts.size() / 3);
    const glm::vec3 h = size * 0.5f;
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners[i] = glm::vec3(world * glm::vec4(local, 1.f));
        verts.insert(verts.end(), {corners[i].x, corners[i].y, corners[i].z});
    }
    const glm::vec3 mid = glm::vec3(world * glm::vec4(center, 1.f));
    // Faces as quads of corner numbers, wound outwards (corner i has +x for
    // bit 1, +y for bit 2, +z for bit 4). A mirroring transform turns them
    // inside out, which the test below undoes; a flat box keeps this order.
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        const int quad[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
        for (const auto& t : quad) {
            int a = t[0], b = t[1], c = t[2];
            const glm::vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
            const glm::vec3 out = (corners[a] + corners[b] + corners[c]) / 3.f - mid;
            if (glm::dot(n, out) < 0) std::swap(b, c);
            tris.insert(tris.end(), {base + a, base + b, base + c});
        }
    }
}

}  // namespace nav
}  // namespace engine

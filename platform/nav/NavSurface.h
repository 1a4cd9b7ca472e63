#pragma once
// What the navigation mesh is built from. Both are read when the mesh is
// built (scene load or Navigation::rebuild), in world space through their
// object's transform, scale included; later changes wait for a rebuild.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

// Walkable ground. A box is centred on the object (plus center) and only its
// upward-facing top is walkable. Triangles are local vertices and index
// triples; a triangle is ground where cross(b - a, c - a) points up enough.
class NavSurface : public Component {
public:
    enum class Shape { Box, Triangles };

    Shape shape = Shape::Box;
    glm::vec3 size{1.f};
    glm::vec3 center{0.f};
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    int area = 0;  // 0..31; 0 is the default walkable area

    void setBox(const glm::vec3& boxSize, const glm::vec3& boxCenter = glm::vec3(0.f));
    void setTriangles(std::vector<glm::vec3> localVertices, std::vector<int> triangleIndices);
};

// A box agents never walk into or onto: its footprint is cut out of the mesh.
class NavObstacle : public Component {
public:
    glm::vec3 size{1.f};
    glm::vec3 center{0.f};
};

namespace nav {

// World-space triangles of a box (12, facing outwards) appended to verts/tris.
void appendBox(const glm::mat4& world, const glm::vec3& size, const glm::vec3& center, std::vector<float>& verts,
               std::vector<int>& tris);

}  // namespace nav
}  // namespace engine

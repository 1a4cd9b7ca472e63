#pragma once
// Building blocks of the creature and scenery models: parts (child objects
// with a MeshRenderer), pivots for rigs, and the few meshes the procedural
// library does not have (swept bodies, fins, tori, rocks, fronds). Meshes
// made here are cached by their parameters, so every copy of a model shares
// them and the renderer draws them together.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"

namespace engine {
class Engine;
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace apex::modelkit {

// An empty child object: a joint of a rig or a group of parts.
engine::GameObject& addPivot(engine::Engine& engine, engine::GameObject& parent, std::string name,
                             glm::vec3 position, glm::vec3 eulerDegrees = {0, 0, 0});

// A child object drawing a mesh in a plain colour (the material of most parts).
engine::GameObject& addPart(engine::Engine& engine, engine::GameObject& parent, std::string name,
                            const engine::Mesh& mesh, glm::vec4 color, glm::vec3 position,
                            glm::vec3 eulerDegrees = {0, 0, 0}, glm::vec3 scale = {1, 1, 1});
inline engine::GameObject& addPart(engine::Engine& engine, engine::GameObject& parent, std::string name,
                                   const engine::Mesh& mesh, glm::vec3 color, glm::vec3 position,
                                   glm::vec3 eulerDegrees = {0, 0, 0}, glm::vec3 scale = {1, 1, 1}) {
    return addPart(engine, parent, std::move(name), mesh, glm::vec4(color, 1.f), position, eulerDegrees, scale);
}

// A soft shadow on the ground under the object (drawn where the quality has
// shadows): half its width and half its length, in world units.
void castShadow(engine::GameObject& object, float halfWidth, float halfLength, float strength = 0.45f,
                float fadeHeight = 6.f);

// Puts an object and all its descendants on a layer.
void setLayerRecursive(engine::GameObject& object, int layer);

// The axis-aligned box around every drawn vertex below root (root included),
// in root's local space. Inactive parts count only when asked.
struct Bounds {
    glm::vec3 min{0.f}, max{0.f};
    bool empty = true;
    glm::vec3 size() const { return empty ? glm::vec3(0.f) : max - min; }
    glm::vec3 center() const { return empty ? glm::vec3(0.f) : (min + max) * 0.5f; }
};
Bounds modelBounds(const engine::GameObject& root, bool includeInactive = false);

// ----- meshes

// The unit shapes most parts are scaled from; one mesh each, so parts of any
// size share a draw call: a sphere of diameter 1, a cylinder and a capsule of
// radius 0.5 and height 2, a cone of radius 0.5 and height 1, a unit cube.
engine::Mesh ball();
engine::Mesh rod();
engine::Mesh pill();
engine::Mesh spike();
engine::Mesh block();

// A mesh made once per key and shared afterwards.
engine::Mesh cachedMesh(const std::string& key, const std::function<engine::Mesh()>& make);

// One cross-section of a swept body: an ellipse around the Z axis.
struct Section {
    float z = 0;           // position along the body
    float halfWidth = 0;   // along X
    float halfHeight = 0;  // along Y
    float centerY = 0;
};
// A closed body swept along Z through rings of sections; u runs 0..1 from
// the first ring to the last. colorAt gets u and the angle round the axis
// (0 on top, pi underneath) and gives the vertex colour. An end whose
// section has no width closes in a point, any other with a flat cap.
engine::Mesh sweptBody(int rings, int segments, const std::function<Section(float u)>& sectionAt,
                       const std::function<glm::vec4(float u, float angle)>& colorAt);

// A flat fin in the YZ plane, thickness along X, from an outline of (z, y)
// points in either winding. It is baseThickness thick at root and thins to
// tipThickness at the outline point farthest from it. colorAt gets a point
// and its distance from root over the farthest one (0..1).
engine::Mesh finMesh(const std::vector<glm::vec2>& outline, glm::vec2 root, float baseThickness,
                     float tipThickness, const std::function<glm::vec4(glm::vec2 point, float reach)>& colorAt = {});

// A ring lying in the XZ plane around the Y axis; stripes > 0 alternates
// colourA and colourB round the ring.
engine::Mesh torusMesh(float majorRadius, float minorRadius, int segments, int sides, int stripes,
                       glm::vec4 colorA, glm::vec4 colorB);

// A cone along Y (base at y = 0, tip at height) whose sectors alternate two colours.
engine::Mesh stripedCone(float radius, float height, int sectors, int segmentsPerSector, glm::vec4 colorA,
                         glm::vec4 colorB, bool closedBase);

// A lumpy boulder of about unit diameter; equal seeds give the same stone.
engine::Mesh rockMesh(int seed);

// A drooping palm frond along +Z, about unit length, folded along its spine.
engine::Mesh frondMesh(int leaflets);

// A flat slab of size x 1 x size.z with stripes across X in the given colours, top facing +Y.
engine::Mesh stripedSlab(glm::vec3 size, const std::vector<glm::vec4>& stripeColors, int stripes);

// Triangulates a simple polygon (either winding) by ear clipping; indices
// into the outline, three per triangle. Degenerate input gives fewer triangles.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline);

}  // namespace apex::modelkit

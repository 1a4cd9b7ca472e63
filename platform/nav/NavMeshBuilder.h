#pragma once
// Internal to platform/nav: world geometry in, Detour mesh out (Recast).
#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/Navigation.h"

namespace engine::nav {

struct BuildObstacle {
    std::vector<glm::vec3> footprint;  // convex, in order around it; y unused
    float minY = 0, maxY = 0;
    glm::vec3 boundsMin{0.f}, boundsMax{0.f};
};

struct BuildInput {
    std::vector<float> vertices;        // x, y, z per vertex
    std::vector<int> triangles;         // three indices per triangle
    std::vector<unsigned char> areas;   // area code (0..31) per triangle
    std::vector<BuildObstacle> obstacles;
};

// How the mesh's tiles are laid out (Detour's dtNavMeshParams).
struct MeshLayout {
    float origin[3] = {0, 0, 0};
    float tileWidth = 0, tileHeight = 0;
    int maxTiles = 0, maxPolys = 0;
};

struct BuildResult {
    dtNavMesh* mesh = nullptr;  // null when nothing is walkable; the caller frees it (dtFreeNavMesh)
    MeshLayout layout;
    // Each tile's data as made, in the order it was added: adding them again
    // in this order gives the same polygon references and links.
    std::vector<std::vector<unsigned char>> tileData;
    glm::vec3 boundsMin{0.f}, boundsMax{0.f};
    int tiles = 0;
    int polygons = 0;
    std::array<unsigned short, 32> areaFlags{};  // polygon flag of each area code; 0: not in the mesh
};

BuildResult buildNavMesh(const BuildInput& input, const NavSettings& settings);

// The polygon flags that stand for the areas of mask.
unsigned short flagsForMask(const std::array<unsigned short, 32>& areaFlags, int mask);

// Convex hull of points projected on the ground plane, in order around it.
std::vector<glm::vec3> groundHull(std::vector<glm::vec3> points);

}  // namespace engine::nav

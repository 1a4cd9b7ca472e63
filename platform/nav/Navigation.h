#pragma once
// Navigation: the walkable mesh of the scene, the crowd of agents walking on
// it and nearest-point queries. Built on Recast (mesh generation), Detour
// (queries) and DetourCrowd (steering); no other file of ours includes them.
// A program adds the system with engine.addSystem<engine::Navigation>(engine).
//
// What it does and when:
//   - sceneLoaded() builds the mesh from every NavSurface and NavObstacle that
//     is enabled on an active object (world transforms, scale included);
//     rebuild() does the same on demand. sceneUnloading() drops the mesh.
//   - A mesh once built is kept, keyed by a hash of everything it was built
//     from, and used again whenever the same input comes back (a scene loaded
//     again); with a cache folder it is also saved there for later runs.
//   - Areas: a surface has an area code 0..31; a mask has bit (1 << area) for
//     each area it accepts, so mask 1 means area 0 only and -1 every area.
//   - animate() moves the agents by the scaled frame time (none while the time
//     scale is 0) and writes their objects' positions; a moving agent turns to
//     face its velocity at its angular speed.
//   - An agent enabled before the mesh exists waits and joins when it is built.
//
// Recast/Detour quirks kept here:
//   - Detour has 16 polygon flag bits and the default filter rejects flag 0,
//     so each area code present in the mesh gets one flag bit of its own (up
//     to 16 distinct codes per mesh), and masks are turned into flag sets.
//   - Recast's area 0 means "not walkable": area code a is rasterized as a + 1.
//   - Recast rounds walkable heights up to its cell height: the mesh lies on
//     the lowest ground and on ground whole cells above it, and up to one
//     cellHeight above ground in between.
//   - Obstacles are carved by marking their footprint not walkable before the
//     walkable area is eroded, so agents keep their radius away from them.
//   - findNearestPoly favours polygons straight below the point, which is not
//     the nearest in distance; nearestPoint measures every polygon in range.
//   - The crowd slows an agent down over the last two radii of its path on its
//     own; an agent without autoBraking gets its speed cap raised there to
//     cancel that out.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Engine.h"

class dtNavMesh;

namespace engine {

class NavAgent;

// The answer of a nearest-point query. A miss has hit false and a position of
// (+inf, +inf, +inf), so a caller that forgets the test gets no valid point.
struct NavHit {
    bool hit = false;
    glm::vec3 position{0.f};
};

struct NavSettings {
    // Mesh generation, in world units.
    float cellSize = 0.3f;     // horizontal voxel size
    float cellHeight = 0.2f;   // vertical voxel size
    float agentRadius = 0.5f;  // walkable area keeps this far from edges and obstacles
    float agentHeight = 2.f;   // clearance an area needs
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;   // degrees
    float minRegionArea = 2.f;    // smaller islands are dropped (square units)
    int tileSize = 64;            // cells per tile side; large worlds build tile by tile
    int buildThreads = 0;         // tiles built side by side; 0: one per core (up to 8)

    // Crowd.
    int maxAgents = 128;          // first capacity; the crowd grows when full
    float maxAgentRadius = 2.f;   // sizes the crowd's neighbour grid
    float neighbourRange = 8.f;   // in agent radii; the main cost of a crowd update
    float snapDistance = 3.f;     // an enabled agent this close to the mesh is put on it
    float destinationSearch = 5.f;  // a destination is moved onto the mesh from this far
};

class Navigation : public EngineSystem {
public:
    static constexpr int kAllAreas = -1;

    explicit Navigation(Engine& engine, NavSettings settings = {});
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The engine's navigation, or null when the program added none.
    static Navigation* of(Engine& engine) { return engine.system<Navigation>(); }

    const NavSettings& settings() const { return settings_; }

    // Builds the mesh again from the surfaces and obstacles present now. Agents
    // keep their positions and destinations.
    void rebuild();
    bool hasMesh() const;
    int tileCount() const;
    int polygonCount() const;
    double lastBuildMilliseconds() const;  // the last rebuild, a kept mesh's reuse included

    // Where built meshes are saved for later runs (the player's data folder);
    // empty, the default: kept in memory for this run only.
    void setCacheFolder(std::filesystem::path folder);
    // Meshes baked with the program (read only), used when the cache folder has none.
    void setBakedFolder(std::filesystem::path folder);
    // How many rebuilds took a kept mesh instead of building one.
    int keptMeshUses() const;

    // The nearest mesh point within maxDistance of point (a sphere) on
    // polygons whose area is in areaMask.
    NavHit nearestPoint(const glm::vec3& point, float maxDistance, int areaMask = kAllAreas) const;

    int agentCount() const { return static_cast<int>(agents_.size()); }
    int crowdCapacity() const;

    // For benchmarks that compare with Detour used directly.
    const dtNavMesh* detourNavMesh() const;

    void animate(float dt, float unscaledDt) override;
    void sceneUnloading() override;
    void sceneLoaded() override;

private:
    friend class NavAgent;
    struct Impl;

    // Called by NavAgent.
    void addAgent(NavAgent& agent);
    void removeAgent(NavAgent& agent);
    bool setDestination(NavAgent& agent, const glm::vec3& point);
    float remainingDistance(const NavAgent& agent) const;
    bool hasPath(const NavAgent& agent) const;
    bool pathPending(const NavAgent& agent) const;
    void setStopped(NavAgent& agent, bool stopped);
    glm::vec3 velocity(const NavAgent& agent) const;
    bool warp(NavAgent& agent, const glm::vec3& point);
    bool isOnMesh(const NavAgent& agent) const;

    bool join(NavAgent& agent, const glm::vec3& position);
    void leaveCrowd(NavAgent& agent);
    void dropMesh();
    void recreateCrowd(int capacity);

    Engine& engine_;
    NavSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::vector<NavAgent*> agents_;  // every enabled agent, in the crowd or waiting
};

}  // namespace engine

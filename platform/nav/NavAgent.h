#pragma once
// An object that walks the navigation mesh. Its fields may change at any time;
// the navigation picks them up on its next update.
//
//   - Enabling puts the agent on the mesh at its object's position, moved onto
//     the mesh from up to NavSettings::snapDistance away; farther away it stays
//     idle with one error line. Before the mesh exists it waits for it.
//   - Disabling takes it off the mesh and forgets its destination.
//   - setDestination moves the point onto the mesh (NavSettings::
//     destinationSearch) and plans a path there over the next updates; the
//     path may end short of an unreachable point.
//   - remainingDistance: 0 while no destination is set, the length of the
//     path still ahead once it is planned, infinity while it is not.
//   - Stopping halts the agent at once and keeps its destination and path;
//     resuming walks on.
//   - Within stoppingDistance of the end of its path the agent brakes to a halt.
//   - Moving the object by code puts the agent where the object now is, as
//     warp does; the agent writes the object's position (and, while moving,
//     its heading) on every update.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

class Navigation;

class NavAgent : public Component {
public:
    float speed = 3.5f;           // units per second
    float acceleration = 8.f;     // units per second squared
    float angularSpeed = 120.f;   // degrees per second, turning to face the way it moves
    float stoppingDistance = 0.f;
    bool autoBraking = true;      // slow down before the end of the path
    float radius = 0.5f;
    float height = 2.f;
    float baseOffset = 0.f;       // the object stands this far above the mesh
    int areaMask = -1;            // bit (1 << area) per area it may walk; -1: all
    int avoidanceQuality = 3;     // 0 none, 1 low .. 4 high
    bool updateRotation = true;   // false: the agent never turns its object

    // False, and nothing changes, for a non-finite point, an agent that is not
    // on the mesh, or a point with no mesh nearby.
    bool setDestination(const glm::vec3& point);
    // Where the agent is heading, on the mesh.
    const glm::vec3& destination() const { return destination_; }
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;

    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);

    glm::vec3 velocity() const;
    // Puts the agent at point (moved onto the mesh); false when no mesh is near.
    bool warp(const glm::vec3& point);
    bool isOnNavMesh() const;

    void onEnable() override;
    void onDisable() override;
    const char* stateName() const override { return "NavAgent"; }
    void writeState(StateWriter& w) const override;

private:
    friend class Navigation;

    Navigation* nav_ = nullptr;
    int slot_ = -1;        // in the navigation's agent list
    int crowdIndex_ = -1;  // -1: not in the crowd (waiting for a mesh, or idle)
    int filterIndex_ = 0;
    int filterMask_ = 0;   // the mask filterIndex_ was chosen for
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    glm::vec3 destination_{0.f};
    glm::vec3 written_{0.f};  // the position last written to the object
};

}  // namespace engine

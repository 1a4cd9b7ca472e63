#pragma once
// The physics world: rigid bodies, collision volumes, contacts, triggers and
// ray casts. The one class in front of Bullet.
//
// Each fixed step (physicsStep, after the components' onPhysicsStep):
//   1. bodies and volumes that code moved, re-parented, resized, enabled or
//      disabled since the last step are brought up to date; a moved dynamic
//      body is teleported and keeps its velocity
//   2. drag, then one simulation step (forces added this step apply to it and
//      are then cleared)
//   3. dynamic bodies write their pose back to their transforms
//   4. contact events, collected first, then delivered: ends and exits, then
//      begins, stays and enters, in the order the pairs were found.
//
// Events go to every enabled component of the volume's object, and of its
// body's object when the volume sits on a child. A solid pair reports
// onContactBegin on the first step its volumes touch (a contact point at
// distance 0.1 mm or less: the solver may hold a body that short of what it hits), onContactStay on each later step while they stay
// within 1 cm (resting contacts hover around 0; sleeping bodies still touch)
// and onContactEnd once they part; a pair with a trigger reports
// onTriggerEnter when they touch and onTriggerExit when they no longer do. Only pairs
// with a moving body report: two static volumes, or a kinematic body against
// a static solid, never do; a kinematic body against a trigger does.
//
// Callbacks may remove, deactivate, disable or re-parent anything. A begin or
// stay whose volumes have since been disabled or removed is not delivered
// (to that side or any later one). An end or an exit reaches each side that
// heard the begin, even when a volume was switched off, as long as both
// objects still exist (a removed object sends no goodbye).
//
// Queries (raycast, overlapSphere) see volumes enabled or disabled since the
// last step at once, and poses as of the last step (syncTransforms() first to
// see code moves as well).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Engine.h"

namespace engine {

class Collider;
class RigidBody;
enum class ForceMode;

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
    GameObject* object = nullptr;  // the volume's object
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the body the volume belongs to, if any
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0;
};

class PhysicsWorld : public EngineSystem {
public:
    // Volumes and bodies already enabled in the engine join at once.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float dt) override;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // The nearest solid volume along the ray from origin (direction need not
    // be unit length) within maxDistance, on a layer in layerMask (bit n for
    // layer n). Triggers are passed through.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers);

    // Volumes touching the sphere, each once, in the order they joined the world.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true);

    // Applies code moves of volumes and bodies to the world now.
    void syncTransforms();

    // For tests and benchmarks.
    int bodyCount() const;
    int colliderCount() const;
    int contactPairCount() const;

private:
    friend class Collider;
    friend class RigidBody;
    struct Impl;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    RigidBody* attachedBody(const Collider& c);

    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyKindChanged(RigidBody& b);
    void bodyMassChanged(RigidBody& b);
    void bodyGravityChanged(RigidBody& b);
    void bodyConstraintsChanged(RigidBody& b);
    glm::vec3 bodyVelocity(const RigidBody& b) const;
    void setBodyVelocity(RigidBody& b, const glm::vec3& v);
    glm::vec3 bodyAngularVelocity(const RigidBody& b) const;
    void setBodyAngularVelocity(RigidBody& b, const glm::vec3& w);
    void addBodyForce(RigidBody& b, const glm::vec3& f, ForceMode mode);
    void addBodyTorque(RigidBody& b, const glm::vec3& t, ForceMode mode);
    bool bodySleeping(const RigidBody& b) const;
    void wakeBody(RigidBody& b);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

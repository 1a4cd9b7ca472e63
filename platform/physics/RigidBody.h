#pragma once
// A body the physics world moves: mass, gravity, forces, velocity, drag.
//
// Its shape is made of the enabled Collider components on its object and on
// descendants that have no body of their own; a body without any falls and
// moves but touches nothing.
//
// Moving the object by code (position or rotation) teleports the body at the
// next step and keeps its velocity. A kinematic body is moved only by code:
// it pushes dynamic bodies out of its way and never sleeps.
//
// Drag works the engine's way: each step, before forces, velocity is
// multiplied by 1 / (1 + drag * step) (angular velocity likewise with
// angularDrag).
//
// Values set while the body is not in a world (no PhysicsWorld, inactive
// object) are kept and used when it joins one.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode {
    Force,           // mass * distance / s^2, over the coming step
    Acceleration,    // distance / s^2, over the coming step, mass ignored
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

// Axes the solver may not move or turn the body along.
namespace constraints {
inline constexpr unsigned None = 0;
inline constexpr unsigned FreezePositionX = 1u << 0;
inline constexpr unsigned FreezePositionY = 1u << 1;
inline constexpr unsigned FreezePositionZ = 1u << 2;
inline constexpr unsigned FreezeRotationX = 1u << 3;
inline constexpr unsigned FreezeRotationY = 1u << 4;
inline constexpr unsigned FreezeRotationZ = 1u << 5;
inline constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
}  // namespace constraints

class RigidBody : public Component {
public:
    RigidBody() = default;
    ~RigidBody() override;

    // Surface friction of the body's volumes (Bullet multiplies the two sides'
    // values); read when the body joins the world. A gliding swimmer wants 0.
    float friction = 0.5f;

    float mass() const { return mass_; }
    void setMass(float m);  // above 0

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    float drag() const { return drag_; }
    void setDrag(float d);  // 0 or more
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // Radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    float speed() const;

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Constraint bits (see `constraints`); freezeRotation is all three rotation bits.
    unsigned constraintFlags() const { return constraints_; }
    void setConstraints(unsigned flags);
    bool freezeRotation() const { return (constraints_ & constraints::FreezeRotation) == constraints::FreezeRotation; }
    void setFreezeRotation(bool on);

    // Where the body should be at the next step; a kinematic body sweeps
    // there and pushes what is in the way. Same as setting the transform.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    bool valid(float v, const char* what) const;

    PhysicsWorld* world_ = nullptr;
    PhysicsBody* body_ = nullptr;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    unsigned constraints_ = constraints::None;
    // Kept while outside a world.
    glm::vec3 velocity_{0.f};
    glm::vec3 angularVelocity_{0.f};
};

}  // namespace engine

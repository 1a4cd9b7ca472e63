/*
 * Keeps the settings of one body and passes changes on to the physics world it has joined. Setters
 * check the value, store it in the component, and most then notify the world when world_ is set.
 * The velocity getters ask the world while the body is in one and fall back to the stored fields
 * otherwise. onEnable hands the body over, and onDisable or the destructor takes it out again.
 * Nothing here assigns world_, so joining and leaving show up only through what PhysicsWorld does
 * with the body.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

RigidBody::~RigidBody() {
    // A body may be destroyed while still joined, so it leaves the world before its fields go
    // away.
    if (world_) world_->removeBody(*this);
}

void RigidBody::onEnable() {
    if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->addBody(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this);
}

bool RigidBody::valid(float v, const char* what) const {
    if (std::isfinite(v)) return true;
    log::error("RigidBody on \"" + gameObject().name() + "\": " + what + " must be a finite number; kept as it was");
    return false;
}

void RigidBody::setMass(float m) {
    if (!valid(m, "mass")) return;
    // NaN was refused above, so this comparison is reliable. Zero is refused as well because
    // addForce divides by mass_.
    if (m <= 0) {
        log::error("RigidBody on \"" + gameObject().name() + "\": mass must be above 0 (got " + std::to_string(m) +
                   "); kept " + std::to_string(mass_));
        return;
    }
    mass_ = m;
    if (world_) world_->bodyMassChanged(*this);
}

void RigidBody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (world_) world_->bodyGravityChanged(*this);
}

void RigidBody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (world_) world_->bodyKindChanged(*this);
}

void RigidBody::setDrag(float d) {
    if (!valid(d, "drag")) return;
    // A negative value is stored as 0 without an error line: below zero, the factor 1 / (1 + drag
    // * step) would speed the body up.
    drag_ = d < 0 ? 0 : d;
}

void RigidBody::setAngularDrag(float d) {
    if (!valid(d, "angular drag")) return;
    angularDrag_ = d < 0 ? 0 : d;
}

glm::vec3 RigidBody::velocity() const { return world_ ? world_->bodyVelocity(*this) : velocity_; }

void RigidBody::setVelocity(const glm::vec3& v) {
    if (!finite(v)) {
        log::error("RigidBody on \"" + gameObject().name() + "\": velocity must be finite; kept as it was");
        return;
    }
    velocity_ = v;
    if (world_) world_->setBodyVelocity(*this, v);
}

glm::vec3 RigidBody::angularVelocity() const { return world_ ? world_->bodyAngularVelocity(*this) : angularVelocity_; }

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!finite(w)) {
        log::error("RigidBody on \"" + gameObject().name() + "\": angular velocity must be finite; kept as it was");
        return;
    }
    angularVelocity_ = w;
    if (world_) world_->setBodyAngularVelocity(*this, w);
}

float RigidBody::speed() const {
    glm::vec3 v = velocity();
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!finite(force)) {
        log::error("RigidBody on \"" + gameObject().name() + "\": force must be finite; ignored");
        return;
    }
    // In a world all four modes are passed on. Outside one, an Impulse of 6 on mass 2 adds 3 to
    // the stored velocity and a VelocityChange of 6 adds 6, while Force and Acceleration are
    // dropped.
    if (world_) {
        world_->addBodyForce(*this, force, mode);
        return;
    }
    // Outside a world only the immediate kinds mean anything.
    if (kinematic_) return;
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
}

void RigidBody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    // Turns the object's own axes into world axes; addForce then does the finite check on the
    // result.
    addForce(transform().rotation() * localForce, mode);
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!finite(torque)) {
        log::error("RigidBody on \"" + gameObject().name() + "\": torque must be finite; ignored");
        return;
    }
    if (world_) world_->addBodyTorque(*this, torque, mode);
}

void RigidBody::setConstraints(unsigned flags) {
    // Unknown bits go before the comparison, so 0x47 counts as 0x07 and does not notify the world
    // when 0x07 is already set.
    flags &= constraints::FreezeAll;
    if (constraints_ == flags) return;
    constraints_ = flags;
    if (world_) world_->bodyConstraintsChanged(*this);
}

void RigidBody::setFreezeRotation(bool on) {
    // Touches the three rotation bits and keeps the position bits: 0x01 becomes 0x39 when on and
    // 0x01 again when off.
    setConstraints(on ? (constraints_ | constraints::FreezeRotation) : (constraints_ & ~constraints::FreezeRotation));
}

void RigidBody::movePosition(const glm::vec3& p) { transform().setPosition(p); }

void RigidBody::moveRotation(const glm::quat& q) { transform().setRotation(q); }

bool RigidBody::isSleeping() const { return world_ && world_->bodySleeping(*this); }

void RigidBody::wakeUp() {
    if (world_) world_->wakeBody(*this);
}

}  // namespace engine

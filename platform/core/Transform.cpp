/*
 * Stores only the local position, rotation and scale, and works out world values by walking up the
 * parents when asked. World setters convert into the parent's space and end in the local setters,
 * which count up the version. The world rotation is the one derived value kept between calls, and
 * version() tells whether it still holds.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <cmath>

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Only this object's own count goes up. Descendants notice because version() adds up the whole
// chain, so a move needn't visit them.
void Transform::touch() { ++version_; }

unsigned Transform::version() const {
    unsigned v = version_;
    // The odd factor keeps a child's count from trading off against a parent's: own 3 with parent
    // 1 differs from own 2 with parent 2. Unsigned overflow simply wraps, so compare versions for
    // equality, not order.
    for (Transform* p = parent(); p; p = p->parent()) v += p->version_ * 2654435761u;
    return v;
}

void Transform::setLocalPosition(const glm::vec3& p) { localPosition_ = p; touch(); }
// Normalizing here keeps rounding errors from building up over repeated rotate() calls.
void Transform::setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); touch(); }
void Transform::setLocalScale(const glm::vec3& s) { localScale_ = s; touch(); }

// A point is scaled first, then turned, then moved. With scale 2, heading 90 and position (5, 0,
// 0), the point (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (7, 0, 0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::worldMatrix() const {
    Transform* p = parent();
    return p ? p->worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    Transform* p = parent();
    if (!p) return localRotation_;
    // Asked for again and again each frame (physics, steering): the parents are
    // multiplied only after something on the chain moved.
    const unsigned v = version();
    // The parent is compared too, since a new parent's chain could add up to the same version. It
    // starts as null, so the first call under a parent always computes.
    if (p == rotationParent_ && v == rotationVersion_) return rotation_;
    rotation_ = p->rotation() * localRotation_;
    rotationVersion_ = v;
    rotationParent_ = p;
    return rotation_;
}

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate when a
// turned child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& world) {
    Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const glm::quat& world) {
    Transform* p = parent();
    // World is parent times local, so the parent's inverse goes on the left: under a parent with
    // heading 90, a world heading of 120 is stored as 30.
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldMatrix() * glm::vec4(local, 1.f));
}

// Needs an invertible world matrix, so no scale on the chain may be zero. setPosition() on a child
// depends on this as well.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.f));
}

glm::quat Transform::fromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    // The matrix is heading * pitch * roll, so roll acts first. The vector holds pitch in x and
    // heading in y, hence the swapped order here and in toEuler().
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
    float yaw, pitch, roll;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
    // Brings an angle into 0 up to 360. fmod keeps the sign, so -450 gives -90 and then 270;
    // -0.0001 would become 359.9999 and is shown as 0.
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.f);
        if (w < 0) w += 360.f;
        if (w >= 359.9995f) w = 0.f;
        return w;
    };
    return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 upv = worldUp;
    // Looking almost along the up vector would make the cross product below vanish. With the
    // default up, a target straight overhead uses +Z instead.
    if (std::abs(glm::dot(dir, glm::normalize(upv))) > 0.9999f) upv = {0, 0, 1};
    // Basis with +Z along dir, +Y close to up, +X = up x forward (right).
    glm::vec3 right = glm::normalize(glm::cross(upv, dir));
    glm::vec3 up = glm::cross(dir, right);
    glm::mat3 basis(right, up, dir);
    setRotation(glm::quat_cast(basis));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat delta = fromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * delta);
    else
        setRotation(delta * rotation());
}

// Self turns delta by the world rotation but doesn't scale it: at heading 90, (0, 0, 1) moves the
// object one world unit along +X.
void Transform::translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

}  // namespace engine

#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// Conventions: Y up, +Z forward, +X right. Euler angles are degrees, applied
// roll (Z) first, then pitch (X), then heading (Y); a growing heading turns
// right seen from above, a growing pitch tips the nose down.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);

    glm::vec3 localEulerAngles() const;
    glm::vec3 eulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void translate(const glm::vec3& delta, Space space = Space::Self);

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

    // Bumped on every change of this transform or an ancestor's; lets
    // physics and drawing notice objects moved by code.
    unsigned version() const;

    static glm::quat fromEuler(const glm::vec3& degrees);
    static glm::vec3 toEuler(const glm::quat& q);

private:
    void touch();
    GameObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    unsigned version_ = 0;
    // The world rotation as last worked out, while version() and the parent hold.
    mutable glm::quat rotation_{1.f, 0.f, 0.f, 0.f};
    mutable unsigned rotationVersion_ = 0;
    mutable const Transform* rotationParent_ = nullptr;
};

}  // namespace engine

#pragma once
// Collision volumes.
//
// A volume belongs to the nearest enabled RigidBody on its object or an
// ancestor; all the solid volumes of one body make one compound shape. A
// volume with no body above it is static and follows its transform when code
// moves it. The object's world scale applies to the shape (absolute values;
// a sphere takes the largest axis).
//
// A trigger volume pushes nothing; it reports onTriggerEnter/onTriggerExit
// instead of solid contacts, and ray casts pass through it.
//
// Disabling a volume, or deactivating its object, takes it out of the world
// at once: ray casts stop seeing it, and its live contacts end at the next
// step. Enabling it puts it back.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct PhysicsPart;

enum class CapsuleAxis { X, Y, Z };

// The geometry a volume asks the world for, in its object's local units.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};  // box: full edge lengths
    float radius = 0.5f;  // sphere, capsule
    float height = 2.f;   // capsule: end to end, caps included
    CapsuleAxis axis = CapsuleAxis::Y;
    const std::vector<glm::vec3>* vertices = nullptr;  // mesh
    const std::vector<std::uint32_t>* indices = nullptr;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    // Extra drag (as RigidBody::drag) on every dynamic body resting on this
    // volume, on top of the body's own: soft ground such as sand or mud.
    float surfaceDrag = 0;

    // The body this volume moves with; null when static or outside a world.
    RigidBody* attachedRigidBody() const;

    virtual ShapeDesc shape() const = 0;

    void onEnable() final;
    void onDisable() final;

protected:
    explicit Collider(const glm::vec3& center) : center_(center) {}
    // Subclasses call this after changing their geometry.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsPart* part_ = nullptr;
    glm::vec3 center_;
    bool trigger_ = false;
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const glm::vec3& center = glm::vec3(0.f), const glm::vec3& size = glm::vec3(1.f))
        : Collider(center), size_(size) {}
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);
    ShapeDesc shape() const override;

private:
    glm::vec3 size_;
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(const glm::vec3& center = glm::vec3(0.f), float radius = 0.5f)
        : Collider(center), radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r);
    ShapeDesc shape() const override;

private:
    float radius_;
};

class CapsuleCollider : public Collider {
public:
    explicit CapsuleCollider(const glm::vec3& center = glm::vec3(0.f), float radius = 0.5f, float height = 2.f,
                             CapsuleAxis axis = CapsuleAxis::Y)
        : Collider(center), radius_(radius), height_(height), axis_(axis) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    CapsuleAxis axis() const { return axis_; }
    void setRadius(float r);
    void setHeight(float h);
    void setAxis(CapsuleAxis a);
    ShapeDesc shape() const override;

private:
    float radius_;
    float height_;
    CapsuleAxis axis_;
};

// A triangle mesh (three indices a triangle) for static ground and kinematic
// bodies. On a moving body the world uses its convex hull and says so in the log.
class MeshCollider : public Collider {
public:
    MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices)
        : Collider(glm::vec3(0.f)), vertices_(std::move(vertices)), indices_(std::move(indices)) {}
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    void setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    ShapeDesc shape() const override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine

/*
 * Joins collision volumes to the physics world while they are enabled and tells it when their
 * geometry changes. The setters store the new value and call shapeChanged, which hands the volume
 * to the world; the world later asks shape() for a description to build from. Outside a world the
 * setters just store, and the values are read once the volume joins one.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// The world's record points back at this volume, so it has to leave before its memory goes.
Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onEnable() {
    if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool on) {
    // Setting the same value again costs no rebuild.
    if (trigger_ == on) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

RigidBody* Collider::attachedRigidBody() const { return world_ ? world_->attachedBody(*this) : nullptr; }

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center();
    d.size = size_;
    return d;
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

ShapeDesc SphereCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center();
    d.radius = radius_;
    return d;
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setAxis(CapsuleAxis a) {
    axis_ = a;
    shapeChanged();
}

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center();
    d.radius = radius_;
    d.height = height_;
    d.axis = axis_;
    return d;
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.center = center();
    // The description borrows both vectors, so it is good only until the mesh changes or the
    // volume is destroyed.
    d.vertices = &vertices_;
    d.indices = &indices_;
    return d;
}

}  // namespace engine

/*
 * Finds the camera to draw from and converts between world and screen points. Cameras join a
 * shared list while enabled, and main() picks from it. worldToScreenPoint() and screenPointToRay()
 * both build on viewMatrix() and projectionMatrix(), one forwards and the other through the
 * inverse, so they agree for the same screen size.
 */
#include "platform/scene/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/scene/EnabledList.h"

namespace engine {
namespace {
// Enabled cameras, so finding the main one every frame needs no search.
EnabledList<Camera>& cameras() {
    static EnabledList<Camera> l;
    return l;
}
}  // namespace

Camera::~Camera() { onDisable(); }
void Camera::onEnable() { cameras().add(this, slot_); }
void Camera::onDisable() {
    cameras().remove(slot_, [](Camera& c) -> int& { return c.slot_; });
}

Camera* Camera::main(Engine& engine) {
    Camera* best = nullptr;
    Camera* any = nullptr;
    for (Camera* c : cameras().items()) {
        if (&c->engine() != &engine) continue;
        if (!any) any = c;
        // On equal depth the first in the list stays.
        if (c->isMain && (!best || c->depth < best->depth)) best = c;
    }
    return best ? best : any;
}

glm::mat4 Camera::viewMatrix() const {
    // World +Z forward becomes OpenGL -Z forward.
    glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
    // The object's scale is left out, so it cannot distort the view.
    return flip * glm::inverse(glm::translate(glm::mat4(1.f), transform().position()) *
                               glm::mat4_cast(transform().rotation()));
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.f, nearClip, farClip);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 size) const {
    glm::vec4 clip = projectionMatrix(size.x / size.y) * viewMatrix() * glm::vec4(world, 1.f);
    if (clip.w == 0) return {0, 0, 0};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // z is the depth along the view, not the straight-line distance; behind the camera it is
    // negative, and x and y come out mirrored.
    return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, clip.w};
}

Ray Camera::screenPointToRay(glm::vec2 screen, glm::vec2 size) const {
    glm::mat4 inv = glm::inverse(projectionMatrix(size.x / size.y) * viewMatrix());
    glm::vec2 ndc = screen / size * 2.f - 1.f;
    // The near and far points under the pixel, so the ray starts on the near plane and not at the
    // camera.
    glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
    glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

float Camera::layerDistance(int layer) const {
    if (layer < 0 || layer >= 32) return farClip;
    float d = layerCullDistances[static_cast<std::size_t>(layer)];
    return d > 0 ? d : farClip;
}


}  // namespace engine

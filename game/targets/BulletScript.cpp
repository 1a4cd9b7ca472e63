/*
 * Moves a bullet toward wherever the player's shark is in each frame, so the path bends as the
 * shark swims.
 */
#include "game/targets/BulletScript.h"

#include <glm/geometric.hpp>

#include "game/targets/TargetSupport.h"
#include "platform/core/StateWriter.h"
#include "platform/physics/RigidBody.h"

namespace apex {

void BulletScript::onFirstFrame() { _rb = gameObject().getComponent<engine::RigidBody>(); }

void BulletScript::onFrame() {
    engine::GameObject* shark = targets::playerShark();
    if (!shark) return;
    const glm::vec3 from = transform().position(), to = shark->transform().position();
    const glm::vec3 gap = to - from;
    const float left = glm::length(gap), reach = engine().time().deltaTime() * kSpeed;
    // A step that would reach or pass the shark lands on it. With a 0.02 s frame reach is 10: a
    // gap of 8 snaps shut, a gap of 40 closes by a quarter. A zero gap also ends here, never
    // dividing by zero.
    if (left <= reach) {
        transform().setPosition(to);
        arrived = true;
    } else {
        transform().setPosition(from + gap * (reach / left));
    }
}

void BulletScript::writeState(engine::StateWriter& w) const {
    w.set("arrived", arrived);
    w.set("position", transform().position());
}

}  // namespace apex

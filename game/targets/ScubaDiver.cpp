/*
 * Drives a diver by setting his body's velocity along his forward direction every frame, so
 * turning the object is enough to change course. A touch turns him half round and starts a pause,
 * ended by the delayed MakeFalse, during which other touches are ignored. ApplyDamage sets the
 * final state, which stops the steering, and removes him 3 s later.
 */
#include "game/targets/ScubaDiver.h"

#include <glm/geometric.hpp>

#include "game/core/LevelInfo.h"
#include "game/targets/TargetSupport.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/physics/RigidBody.h"

namespace apex {

void ScubaDiver::onCreate() {
    bind("ApplyDamage", &ScubaDiver::ApplyDamage);
    bind("randomPos", &ScubaDiver::randomPos);
    bind("MakeFalse", &ScubaDiver::MakeFalse);
    // A body assigned beforehand is kept.
    if (!_rb) _rb = gameObject().getComponent<engine::RigidBody>();
}

void ScubaDiver::onFirstFrame() {
    m_Animator = gameObject().getComponent<engine::Animator>();
    invokeRepeating("randomPos", 1, 0.5f);
    mt_Player = targets::playerShark();
}

void ScubaDiver::onFrame() {
    // Runs before the Die check, so the animator keeps receiving the death state.
    if (m_Animator) m_Animator->setInteger("AnimCount", static_cast<int>(m_ScubaState));
    if (m_ScubaState == e_ScubaState::Die) return;
    engine::GameObject* shark = mt_Player.get();
    const bool near = shark && glm::distance(transform().position(), shark->transform().position()) <= 10;
    if (m_Animator) m_Animator->speed = near ? 3.f : 1.f;
    if (_rb) _rb->setVelocity(transform().forward() * (near ? 2.f : 1.1f));
}

void ScubaDiver::randomPos() {
    // Sets the slow pace every 0.5 s; the next onFrame replaces it with 2 if the shark is near.
    if (m_ScubaState != e_ScubaState::Die && _rb) _rb->setVelocity(transform().forward() * 1.1f);
}

void ScubaDiver::onTriggerEnter(engine::Collider&) { turnBack(); }

void ScubaDiver::turnBack() {
    // Without this pause, a second touch right after the first would turn him back to his old
    // heading. Of touches at 0, 1 and 2 s, the first and third turn him.
    if (_ischanged) return;
    engine::log::info("---Changed");
    _ischanged = true;
    ++turns;
    invoke("MakeFalse", 1.5f);
    // Heading is applied last, so half a turn about the world's up adds 180 to it.
    transform().rotate({0, 180, 0}, engine::Space::World);
}

void ScubaDiver::ApplyDamage() {
    if (m_ScubaState == e_ScubaState::Die) return;
    m_ScubaState = e_ScubaState::Die;
    // The same number onFrame would send for Die, given at once instead of on the next frame.
    if (m_Animator) m_Animator->setInteger("AnimCount", 1);
    targets::shakeCamera();
    if (LevelInfo* level = targets::playedLevel()) level->CountKill(TargetKind::Scuba);
    engine().destroy(gameObject(), 3);
}

void ScubaDiver::writeState(engine::StateWriter& w) const {
    w.set("m_ScubaState", m_ScubaState == e_ScubaState::Die ? "Die" : "Swim");
    w.set("_ischanged", _ischanged);
    w.set("turns", turns);
    w.set("position", transform().position());
}

}  // namespace apex

/*
 * Runs one person from a starting state to a single death. Each frame the state number goes to the
 * animator, the distance to the shark sets the pace, and a swimmer close to its goal is sent to a
 * new one. SetBehaviorState and ApplyDamage are bound by name, and both do nothing once the state
 * is Dead. Death stops the agent, starts a shrink, reports to either the multiplayer match or the
 * level, and schedules the removal.
 */
#include "game/targets/HumanBehaviorHandler.h"

#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/LevelInfo.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/tween/Tweener.h"

namespace apex {

HumanBehaviorHandler* HumanBehaviorHandler::_instance = nullptr;

// Bound at construction: a scene hands over the starting state before the
// person's onCreate has run.
HumanBehaviorHandler::HumanBehaviorHandler() {
    bind("ApplyDamage", &HumanBehaviorHandler::ApplyDamage);
    bind("SetBehaviorState", &HumanBehaviorHandler::SetBehaviorState);
}

void HumanBehaviorHandler::onCreate() {
    _instance = this;
    m_Animator = gameObject().getComponent<engine::Animator>();
    m_Agent = gameObject().getComponent<engine::NavAgent>();
}

void HumanBehaviorHandler::SetBehaviorState(int state) {
    // Death is final: a state message that arrives late cannot bring the person back while the
    // body waits for removal.
    if (m_HumanState == e_HumanState::Dead) return;
    if (state < 0 || state > static_cast<int>(e_HumanState::Dead)) {
        engine::log::error("---- Unknown person state " + std::to_string(state) + " for " + gameObject().name());
        return;
    }
    m_HumanState = static_cast<e_HumanState>(state);
}

void HumanBehaviorHandler::onRemoved() {
    // Each new person overwrites _instance, so only the one it still points to may clear it.
    // Otherwise removing an older person would wipe out the entry of a newer one.
    if (_instance == this) _instance = nullptr;
}

void HumanBehaviorHandler::onFirstFrame() {
    // The shark is looked up here once, and onFrame works from the stored reference.
    if (GameManager::_instance) mt_Player = GameManager::_instance->mg_CurrentShark;
}

void HumanBehaviorHandler::onFrame() {
    // Sent before the Dead check, so the animator still receives 5 after the person has died.
    if (m_Animator) m_Animator->setInteger("AnimCount", static_cast<int>(m_HumanState));
    if (m_HumanState == e_HumanState::Dead) return;
    if (engine::GameObject* player = mt_Player.get()) {
        float d = glm::distance(transform().position(), player->transform().position());
        // The limit is inclusive: at exactly 13 units the swimmer already moves at 3 instead of
        // 1.5, with the animation sped up to match.
        const bool near = d <= 13;
        if (m_Agent) m_Agent->speed = near ? 3.f : 1.5f;
        if (m_Animator) m_Animator->speed = near ? 3.8f : 1.f;
    }
    if (m_HumanState == e_HumanState::Swim && m_Agent && m_Agent->isActiveAndEnabled() &&
        m_Agent->remainingDistance() < 5)
        TakeRandomPosition();
}

void HumanBehaviorHandler::TakeRandomPosition() {
    if (!m_Agent) return;
    // The candidate lies within a ball of radius 100 around the person, so it may be above or
    // below the mesh; nearestPoint brings it onto the mesh.
    glm::vec3 point = engine().random().insideUnitSphere() * 100.f + transform().position();
    engine::Navigation* nav = engine::Navigation::of(engine());
    if (!nav) return;
    // A miss gives a point at infinity, which the agent refuses: the swimmer
    // simply tries again next frame.
    engine::NavHit hit = nav->nearestPoint(point, 100, 1);
    m_Agent->setDestination(hit.position);
}

void HumanBehaviorHandler::ApplyDamage() {
    if (m_HumanState == e_HumanState::Dead) return;
    // Set before anything else, so a second bite during the 0.8 s before removal is not counted.
    m_HumanState = e_HumanState::Dead;
    if (m_Agent) {
        m_Agent->setStopped(true);
        m_Agent->setEnabled(false);
    }
    GameManager* gm = GameManager::_instance;
    if (gm) gm->Call_CamShakeEffect();
    if (auto* tweens = engine::Tweener::of(engine())) {
        engine::TweenArgs args;
        args.delay = 0.7f;
        args.duration = 0.75f;
        args.ease = engine::Ease::linear;
        tweens->scaleTo(gameObject(), glm::vec3(0.f), args);
    }
    // A multiplayer kill goes to the match alone; the level counters are left untouched.
    if (StaticVariables::m_GameMode == e_GameMode::Multiplayer) {
        if (AIMultiPlayerSetup* match = AIMultiPlayerSetup::_instance) match->CountPerson();
    } else {
        LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr;
        // Kills count only while people are still owed. With 3 owed and 0 caught, one kill leaves
        // 2 and 1; once none are owed, further deaths change no counter and skip Check_LC.
        if (level && level->mi_PeopleCount > 0) {
            level->mi_PeopleCount -= 1;
            level->mi_CurrentPeoples += 1;
            level->_iTargetDoneCount += 1;
            if (InGameUIHandler::_instance) InGameUIHandler::_instance->UpdateTargetText();
            level->Check_LC();
        }
    }
    // Removal comes 0.1 s into the shrink that starts at 0.7 s, so only about 13% of it is seen.
    engine().destroy(gameObject(), 0.8f);
}

void HumanBehaviorHandler::writeState(engine::StateWriter& w) const {
    w.set("m_HumanState", static_cast<int>(m_HumanState));
    w.set("position", transform().position());
}

}  // namespace apex

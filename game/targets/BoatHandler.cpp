/*
 * Lets a boat wander over the navigation mesh until it is rammed, then sinks it, counts the kill
 * and removes it. While the agent is enabled, onFrame asks for a new goal whenever little distance
 * is left. SharkContacts calls ApplyDamage, where mb_Rammed lets the work happen once, and sink
 * passes the boat from its agent to its rigid body.
 */
#include "game/targets/BoatHandler.h"

#include "game/core/GameManager.h"
#include "game/core/LevelInfo.h"
#include "game/core/StaticVariables.h"
#include "game/targets/TargetSupport.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/MapMarker.h"

namespace apex {

void BoatHandler::onCreate() {
    bind("ApplyDamage", &BoatHandler::ApplyDamage);
    bind("TakeRandomPosition", &BoatHandler::TakeRandomPosition);
    bind("StopBlastEffect", &BoatHandler::StopBlastEffect);
    // A marker assigned beforehand is kept; the boat's own component is only the fallback.
    if (!mg_MapMarker) mg_MapMarker = gameObject().getComponent<engine::MapMarker>();
}

void BoatHandler::onFirstFrame() {
    m_Agent = gameObject().getComponent<engine::NavAgent>();
    if (m_Agent) m_Agent->speed = 4;
    mt_Player = targets::playerShark();
    engine::Navigation* nav = engine::Navigation::of(engine());
    // Reported only when a mesh exists and the boat is off it; a scene without a mesh logs
    // nothing.
    if (m_Agent && m_Agent->isActiveAndEnabled() && nav && nav->hasMesh() && !m_Agent->isOnNavMesh()) {
        auto* level = gameObject().getComponentInParent<LevelInfo>();
        engine::log::error("---- Boat " + gameObject().name() + (level ? " of " + level->gameObject().name() : std::string()) +
                           " is not on open water: it stays where it is, and can still be rammed");
    }
}

void BoatHandler::onFrame() {
    if (m_Agent && m_Agent->isActiveAndEnabled() && m_Agent->remainingDistance() < 5) TakeRandomPosition();
}

void BoatHandler::TakeRandomPosition() {
    engine::Navigation* nav = engine::Navigation::of(engine());
    if (!m_Agent || !nav) return;
    // The search is centred on where the boat is now, not where it started, so over time it can
    // roam further than 150 units from its first place.
    const glm::vec3 point = engine().random().insideUnitSphere() * 150.f + transform().position();
    // A miss lies at infinity and the agent refuses it: the boat tries again next frame.
    m_Agent->setDestination(nav->nearestPoint(point, 100, 1).position);
}

void BoatHandler::StopBlastEffect() {
    GameManager* gm = GameManager::_instance;
    if (engine::ParticleEffect* ripple = gm ? gm->RippleEffect.get() : nullptr) ripple->play();
}

bool BoatHandler::markerActive() const {
    engine::MapMarker* m = mg_MapMarker.get();
    return m && m->active;
}

void BoatHandler::sink() {
    mb_Sinking = true;
    // The agent goes first, so it no longer steers the boat and onFrame stops asking for goals.
    if (m_Agent) m_Agent->setEnabled(false);
    if (GameManager* gm = GameManager::_instance) {
        targets::placeEffect(gm->WaterSplash.get(), transform().position());
        targets::placeEffect(gm->RippleEffect.get(), transform().position());
        gm->SplashEffect(0.1f);
    }
    targets::playEffect(mg_SinkEffect.get());
    // With its colliders off, the sinking boat meets nothing more on its way down.
    for (auto* volume : gameObject().getComponents<engine::Collider>()) volume->setEnabled(false);
    if (auto* body = gameObject().getComponent<engine::RigidBody>()) {
        // Carried by its agent until now; from here the water lets it go.
        body->setKinematic(false);
        body->setUseGravity(true);
        body->setDrag(3);
    }
}

void BoatHandler::ApplyDamage() {
    if (mb_Rammed) return;
    // Set before anything else, so a second call during the 4 seconds before removal changes
    // nothing.
    mb_Rammed = true;
    // A match sinks the boat without touching level counters. Outside a match, a boat met with no
    // played level or with mi_BoatsCount at 0 does not sink, but still loses its marker and is
    // removed.
    if (StaticVariables::m_GameMode == e_GameMode::Multiplayer) {
        sink();
    } else if (LevelInfo* level = targets::playedLevel(); level && level->mi_BoatsCount > 0) {
        sink();
        level->CountKill(TargetKind::Boats, 2.f);
        // Must stay below the 4 second removal delay, or the boat would be gone before the call is
        // due.
        invoke("StopBlastEffect", 1.5f);
        if (engine::GameObject* wake = mg_WaterEffect.get()) wake->setActive(false);
        targets::shakeCamera();
    }
    if (engine::MapMarker* marker = mg_MapMarker.get()) marker->active = false;
    engine().destroy(gameObject(), 4);
}

void BoatHandler::writeState(engine::StateWriter& w) const {
    w.set("mb_Rammed", mb_Rammed);
    w.set("mb_Sinking", mb_Sinking);
    w.set("markerActive", markerActive());
    w.set("agentEnabled", m_Agent && m_Agent->isActiveAndEnabled());
    w.set("position", transform().position());
}

}  // namespace apex

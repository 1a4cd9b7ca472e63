/*
 * Counts a target as killed once and takes it out of the scene. Trigger and solid contacts meet in
 * touchedBy, which checks the game state and the tag; an "ApplyDamage" message skips both checks.
 */
#include "content/PlaceholderTarget.h"

#include "game/core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace apex {

void PlaceholderTarget::onCreate() {
    bind("ApplyDamage", &PlaceholderTarget::ApplyDamage);
    bindOperation("SetBehaviorState", [this](const engine::Value& v) {
        if (auto* i = std::get_if<int>(&v)) state = *i;
    });
}

void PlaceholderTarget::ApplyDamage() {
    // The flag goes up before the report, so a second touch or message cannot count the kill
    // twice.
    if (dead_) return;
    dead_ = true;
    gameObject().setTag("Done");
    // A boat sinks before the level looks again.
    LevelInfo::ReportKill(kind, kind == TargetKind::Boats ? 2.f : 0.f);
    gameObject().setActive(false);
}

void PlaceholderTarget::touchedBy(engine::GameObject& other) {
    GameManager* gm = GameManager::_instance;
    if (!gm || gm->m_GameState != e_Gamestate::GamePlay) return;
    if (other.compareTag("Player")) ApplyDamage();
}

void PlaceholderTarget::onTriggerEnter(engine::Collider& other) {
    // A collider may sit on a child object, so the tag is read where the body is.
    engine::RigidBody* body = other.attachedRigidBody();
    touchedBy(body ? body->gameObject() : other.gameObject());
}

void PlaceholderTarget::onContactBegin(const engine::Contact& contact) {
    if (contact.other) touchedBy(*contact.other);
}

}  // namespace apex

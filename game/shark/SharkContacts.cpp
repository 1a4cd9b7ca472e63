/*
 * Turns a shark's contact with an object into points, sounds, blood and a call to the victim's own
 * damage method. Solid contacts are sorted by name and tag through a chain of separate tests,
 * trigger volumes by tag alone. What differs between sharks comes from rules_, whose two callbacks
 * may be empty. The owner supplies animator and blood, which are skipped while null, and the blood
 * is hidden again through a delayed call to DisableBlood on the shark.
 */
#include "game/shark/SharkContacts.h"

#include <string>

#include "game/core/Collaborators.h"
#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/LevelInfo.h"
#include "game/core/StaticVariables.h"
#include "game/core/Text_Effect.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "game/targets/HunterBehavior.h"
#include "game/targets/ScubaDiver.h"
#include "game/targets/SeaMine.h"
#include "game/targets/StarHandler.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

namespace {
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

// Also false while no GameManager exists, so contacts gated by it are then dropped.
bool inGamePlay() { return GameManager::_instance && GameManager::_instance->m_GameState == e_Gamestate::GamePlay; }

void SharkContacts::showPoints(int points) {
    if (Text_Effect::_instance) Text_Effect::_instance->Instantaite_Text(points);
}

void SharkContacts::playSound(const char* name) {
    engine::Engine& e = shark_.engine();
    // A missing SoundOn key reads as 0, so nothing plays until a 1 has been stored.
    if (SoundPlayer::instance && e.store() && e.store()->getInt("SoundOn", 0) == 1) SoundPlayer::instance->Play(name);
}

void SharkContacts::takeHit() {
    if (animator) animator->setTrigger("TakeHit");
}

void SharkContacts::DamagetoOthers(engine::GameObject& victim) {
    if (blood) blood->setActive(true);
    shark_.invoke("DisableBlood", 0.5f);
    // With its collider off the victim is passed over by SharkControlls_New::touchObject, so the
    // same person is not grabbed twice that way.
    if (auto* c = victim.getComponent<engine::Collider>()) c->setEnabled(false);
    auto* human = victim.getComponent<HumanBehaviorHandler>();
    // solidContact calls this before the person's ApplyDamage, so the state read here is the one
    // at the moment of the bite. An idle person is held 3.25 below the shark, others 2.
    const bool idle = human && human->m_HumanState == e_HumanState::Idle;
    victim.transform().setPosition(shark_.transform().position() + glm::vec3(0, idle ? -3.25f : -2.f, 0));
    victim.transform().setEulerAngles({0, -90, 0});
    victim.setParent(&shark_.gameObject());
}

void SharkContacts::solidContact(engine::GameObject& other) {
    if (rules_.solidOnlyInGamePlay && !inGamePlay()) return;
    engine::Engine& e = shark_.engine();
    GameManager* gm = GameManager::_instance;
    // Handlers called below may remove the object, so ref is tested again before each later
    // branch; other must not be read once ref is empty.
    engine::ObjectRef ref(&other);
    if (contains(other.name(), "Tube")) {
        if (auto* anim = other.getComponent<engine::Animator>()) anim->setEnabled(false);
        // The object lives on for 1.5 s; the new name fails the Tube test, so another contact in
        // that time scores nothing.
        other.setName("Done");
        showPoints(50);
        if (auto* body = other.getComponent<engine::RigidBody>()) body->addForce(shark_.transform().right() * 100.f);
        e.destroy(other, 1.5f);
    }
    if (!ref) return;
    if (contains(other.tag(), "Boat")) {
        if (gm) gm->Call_CamShakeEffect();
        // The new tag keeps a sinking boat from scoring and shaking the camera again on the next
        // contact.
        other.setTag("Done");
        if (auto* boat = other.getComponent<BoatHandler>()) {
            // mb_Rammed has to be read before ApplyDamage sets it; the other way round no boat
            // would be counted.
            if (!boat->mb_Rammed && rules_.tookTarget) rules_.tookTarget();
            boat->ApplyDamage();
            showPoints(100);
        } else {
            showPoints(50);  // a boat-tagged prop
        }
    }
    if (!ref) return;
    if (contains(other.tag(), "Character")) {
        takeHit();
        DamagetoOthers(other);
        showPoints(100);
        if (auto* human = other.getComponent<HumanBehaviorHandler>()) {
            // Asked before ApplyDamage so that this bite cannot hide a first death. A person
            // already dead still gives points but is not counted again.
            if (human->m_HumanState != e_HumanState::Dead && rules_.tookTarget) rules_.tookTarget();
            human->ApplyDamage();
        }
        playSound("Sound_SharkEat");
        playSound(contains(other.name(), "FeMale") ? "Sound_Female" : "Sound_Human");
    }
    if (!ref) return;
    if (contains(other.tag(), "Fish")) {
        takeHit();
        showPoints(rules_.fishPoints);
        if (gm && gm->BloodSplash) gm->BloodSplash.get()->play();
        LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr;
        // Fish count toward the level only while some are left to catch: with 1 left, mi_FishCount
        // drops to 0 and both done counters rise by 1. The next fish still gives points and is
        // destroyed, but leaves the counters alone.
        if (level && level->mi_FishCount > 0) {
            level->mi_FishCount -= 1;
            level->mi_CurrentFish += 1;
            level->_iTargetDoneCount += 1;
            if (InGameUIHandler::_instance) InGameUIHandler::_instance->UpdateTargetText();
            level->Check_LC();
            playSound("Sound_SharkBite");
        }
        e.destroy(other);
    }
    if (!ref) return;
    if (contains(other.tag(), "Bomb")) {
        if (gm) gm->Call_CamShakeEffect();
        if (rules_.hitByMine) rules_.hitByMine();
        // The mine's behaviour sits on the object or one of its parents.
        if (auto* mine = other.getComponentInParent<SeaMine>()) mine->CallBlast();
        playSound(StaticVariables::m_GamePlay == e_GamePlay::Surface ? "Sound_BombBlast_Surface"
                                                                     : "Sound_BombBlast_UnderWater");
        // CallBlast may already have removed the mine, hence the last look at ref.
        if (ref) e.destroyNow(other);
    }
}

bool SharkContacts::triggerEnter(engine::Collider& volume) {
    engine::GameObject& other = volume.gameObject();
    const std::string& tag = other.tag();
    if (contains(tag, "Hunter")) {
        takeHit();
        volume.setEnabled(false);
        auto* hunter = other.getComponentInParent<HunterBehavior>();
        if (hunter) hunter->ApplyDamage();
        (hunter ? hunter->gameObject() : other).setParent(&shark_.gameObject());
        if (blood) blood->setActive(true);
        showPoints(100);
        playSound("Sound_SharkEat");
        playSound("Sound_Human");
    } else if (contains(tag, "Scuba")) {
        takeHit();
        if (rules_.diverVolumeOff) volume.setEnabled(false);
        if (auto* diver = other.getComponentInParent<ScubaDiver>()) diver->ApplyDamage();
        if (blood) blood->setActive(true);
        showPoints(100);
        shark_.invoke("DisableBlood", 0.8f);
        playSound("Sound_SharkEat");
        playSound("Sound_Human");
    } else if (contains(tag, "Star")) {
        takeHit();
        // The star's behaviour sits on a child of the volume's object.
        if (auto* star = other.getComponentInChildren<StarHandler>(true)) star->ApplyDamage();
        showPoints(50);
    } else {
        // Tells the caller that the volume is unclaimed; the player's shark then tries it as water
        // or grass.
        return false;
    }
    return true;
}

}  // namespace apex

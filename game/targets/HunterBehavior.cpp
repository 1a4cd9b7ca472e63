/*
 * Keeps a hunter facing the shark and moves it from Idle to Shoot to Die. The first frame with the
 * shark in range starts a repeating call to ShootPlayer by its bound name, and that method spawns
 * the bullet, plays flash and sound, and takes the damage from the shark directly. ApplyDamage
 * ends it once: it counts the kill and schedules the removal, and the state it sets silences the
 * shots still to come.
 */
#include "game/targets/HunterBehavior.h"

#include <glm/geometric.hpp>

#include "game/core/LevelInfo.h"
#include "game/shark/SharkControlls_New.h"
#include "game/targets/TargetSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

HunterBehavior* HunterBehavior::_instance = nullptr;

const char* hunterStateName(e_HunterState s) {
    switch (s) {
        case e_HunterState::Idle: return "Idle";
        case e_HunterState::Shoot: return "Shoot";
        case e_HunterState::Die: return "Die";
    }
    // Reached only by a number outside the enum, since each named state returns above.
    return "unknown";
}

void HunterBehavior::onCreate() {
    _instance = this;
    bind("ApplyDamage", &HunterBehavior::ApplyDamage);
    bind("ShootPlayer", &HunterBehavior::ShootPlayer);
}

void HunterBehavior::onRemoved() {
    if (_instance == this) _instance = nullptr;
}

void HunterBehavior::onFirstFrame() { m_Animator = gameObject().getComponent<engine::Animator>(); }

void HunterBehavior::onFrame() {
    engine::GameObject* shark = targets::playerShark();
    if (!shark) return;
    const glm::vec3 me = transform().position(), target = shark->transform().position();
    // Turn about the vertical only; a shark straight overhead (the hunter in
    // its jaws) gives no direction to face.
    const glm::vec3 flat{target.x, me.y, target.z};
    if (glm::distance(flat, me) > 1e-4f) transform().lookAt(flat);
    // mb_CanShoot lets the repeating call start just once; without it every frame in range would
    // add another series of shots. A shark that leaves the range later is still fired at. The
    // first shot comes 1 s after the sighting, the next at 3 s and 5 s.
    if (m_HunterState != e_HunterState::Die && !mb_CanShoot && glm::distance(me, target) <= mf_DistncetoShoot) {
        mb_CanShoot = true;
        m_HunterState = e_HunterState::Shoot;
        invokeRepeating("ShootPlayer", 1, 2);
    }
    if (m_Animator) m_Animator->setInteger("AnimCount", static_cast<int>(m_HunterState));
}

void HunterBehavior::ShootPlayer() {
    // The repeating call is not cancelled at death, and the hunter stays for another 2 s, so this
    // check is what stops the firing.
    if (m_HunterState == e_HunterState::Die) return;
    engine::GameObject* muzzle = mt_BulletPos.get();
    // Without a muzzle object the bullet starts at the hunter's own position.
    const glm::vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    if (engine::GameObject* bullet = engine().instantiate(mg_Bullet, at)) engine().destroy(*bullet, 5);
    ++shotsFired;
    targets::playEffect(mg_MuzzleFlash.get());
    // A store with no "SoundOn" entry reads as 0, so the shot stays silent until sound has been
    // turned on.
    if (Sound_Shot && engine().store() && engine().store()->getInt("SoundOn", 0) == 1) Sound_Shot->play();
    if (engine::GameObject* shark = targets::playerShark())
        if (auto* controls = shark->getComponent<SharkControlls_New>()) controls->ApplyDamage(4);
}

void HunterBehavior::ApplyDamage() {
    if (m_HunterState == e_HunterState::Die) return;
    // Set first, so further bites before the removal neither count another kill nor restart the
    // shrink.
    m_HunterState = e_HunterState::Die;
    targets::shakeCamera();
    // Cut short by the removal at 2 s.
    targets::shrink(gameObject(), 1.5f, 0.75f);
    if (LevelInfo* level = targets::playedLevel()) level->CountKill(TargetKind::Hunters);
    engine().destroy(gameObject(), 2);
}

void HunterBehavior::writeState(engine::StateWriter& w) const {
    w.set("m_HunterState", hunterStateName(m_HunterState));
    w.set("mb_CanShoot", mb_CanShoot);
    w.set("mf_DistncetoShoot", mf_DistncetoShoot);
    w.set("shotsFired", shotsFired);
    w.set("position", transform().position());
}

}  // namespace apex

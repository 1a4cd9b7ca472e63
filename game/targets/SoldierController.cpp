/*
 * Walks a soldier after its target by renewing the agent's destination each frame, and switches
 * between walking and standing as the remaining path crosses stopDistance. Setup runs in order:
 * onCreate binds the names and prepares the agent, and onFirstFrame schedules StartSoldier for 2 s
 * later. Shooting is separate from walking: ShootPlayer aims, casts a ray and records in
 * DinoVisible whether it met the object named "Dino". Several of the bound methods have empty
 * bodies, so calling them changes nothing.
 */
#include "game/targets/SoldierController.h"

#include <algorithm>

#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace apex {

void SoldierController::onCreate() {
    // The delayed and repeating calls below use these same strings, so a method renamed here must
    // be renamed there too.
    bind("StartSoldier", &SoldierController::StartSoldier);
    bind("MoveTowardsObj", &SoldierController::MoveTowardsObj);
    bind("StartFollowing", &SoldierController::StartFollowing);
    bind("ShootPlayer", &SoldierController::ShootPlayer);
    bind("CancelShootInvoke", &SoldierController::CancelShootInvoke);
    bind("ShotDino", &SoldierController::ShotDino);
    bind("RecieveDamage", &SoldierController::RecieveDamage);
    bind("Call_Death", &SoldierController::Call_Death);
    bind("DestroySoldier", &SoldierController::DestroySoldier);
    bind("DisableUI", &SoldierController::DisableUI);
    // An animator or agent assigned beforehand is kept; only an empty pointer is looked up on the
    // object.
    if (!_animator) _animator = gameObject().getComponent<engine::Animator>();
    if (!agent) agent = gameObject().getComponent<engine::NavAgent>();
    if (agent) {
        agent->warp(transform().position());
        agent->speed = mf_Walkspeed;
        agent->autoBraking = true;
    }
}

void SoldierController::onFirstFrame() {
    invoke("StartSoldier", 2);
    if (engine::GameObject* h = HealthObj.get()) {
        glm::vec3 p = h->transform().localPosition();
        // Only the depth changes; x and y keep the values they were placed with.
        h->transform().setLocalPosition({p.x, p.y, -0.08f});
    }
}

void SoldierController::StartSoldier() {
    // Raises the value to at least 1.5: the default 1 becomes 1.5, while 2 stays 2.
    mf_ShootSpeed = std::max(mf_ShootSpeed, 1.5f);
    invokeRepeating("MoveTowardsObj", 0.25f, 0.25f);
}

void SoldierController::onFrame() {
    invoke("StartFollowing", StartWithDelay);
    if (!agent || !agent->isActiveAndEnabled()) return;
    // Read before the new request: a request just made has no path until the
    // navigation's next update, and would read as endless.
    const float left = agent->remainingDistance();
    // A fixed soldier is given no new destination here, but the walking and standing switch below
    // still applies to it.
    if (!IsFixedPostion)
        if (engine::GameObject* target = mg_CurrentTargetObj.get()) agent->setDestination(target->transform().position());
    // Each branch also tests isMoving, so the agent and animator are told only when the limit is
    // crossed. With the default 80, going from 81 to 79 stops the soldier once, and it stays
    // stopped until the path is longer than 80 again. isMoving starts true, so a soldier that
    // begins within the limit is halted by the second branch.
    if (!isMoving && left > static_cast<float>(stopDistance)) {
        isMoving = true;
        agent->setStopped(false);
        if (_animator) _animator->setInteger("AnimCount", 5);
        invokeRepeating("MoveTowardsObj", 0.25f, 0.25f);
    } else if (isMoving && left <= static_cast<float>(stopDistance)) {
        isMoving = false;
        agent->setStopped(true);
        if (_animator) _animator->setInteger("AnimCount", 10);
    }
}

void SoldierController::ShootPlayer() {
    engine::GameObject* target = mg_CurrentTargetObj.get();
    engine::GameObject* muzzle = Bullet_Pos.get();
    // Both objects are needed: the target to aim at and the muzzle to cast the ray from.
    if (!target || !muzzle) return;
    transform().lookAt(target->transform().position());
    // The body faces the target's position, while the muzzle aims 8 units above it.
    muzzle->transform().lookAt(target->transform().position() + glm::vec3(0, 8, 0));
    // Taken after the muzzle has turned, so the ray follows the new aim. Despite its name,
    // targetPosition holds the start of the ray.
    targetPosition = muzzle->transform().position();
    direction = muzzle->transform().forward();
    auto* world = engine().system<engine::PhysicsWorld>();
    if (!world) return;
    auto hit = world->raycast(targetPosition, direction, 200);
    if (!hit) return;
    // The match is by object name, so renaming that object would make each hit count as something
    // else and keep the muzzle fire from playing.
    if (hit->object && hit->object->name() == "Dino") {
        DinoVisible = true;
        if (engine::ParticleEffect* fire = Fire_Particle.get()) fire->play();
        invoke("ShotDino", 0.2f);
    } else {
        DinoVisible = false;
    }
}

// Switches the object off without destroying it.
void SoldierController::DestroySoldier() { gameObject().setActive(false); }

void SoldierController::DisableUI() {
    if (engine::GameObject* ui = obj_MapUI.get()) ui->setActive(false);
}

void SoldierController::writeState(engine::StateWriter& w) const {
    w.set("isMoving", isMoving);
    w.set("CanFollow", CanFollow);
    w.set("DinoVisible", DinoVisible);
    w.set("position", transform().position());
}

}  // namespace apex

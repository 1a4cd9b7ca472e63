#pragma once
// A walking soldier that follows an assigned object on the navigation mesh,
// stops within stopDistance of it and can aim a shot along a ray. No level
// of the game creates one; a level that does drives its shots and its end
// by name (ShootPlayer, DestroySoldier, DisableUI).
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"

namespace engine {
class Animator;
class NavAgent;
class ParticleEffect;
}  // namespace engine

namespace apex {

class SoldierController : public engine::Component {
public:
    bool IsFixedPostion = false;
    engine::ObjectRef HealthObj;
    engine::Ref<engine::ParticleEffect> Fire_Particle;
    engine::ObjectRef Bullet_Pos;
    engine::Animator* _animator = nullptr;
    float mf_Walkspeed = 3.5f;
    float mf_ShootSpeed = 1;
    engine::NavAgent* agent = nullptr;
    engine::ObjectRef mg_CurrentTargetObj;
    int stopDistance = 80;
    bool isMoving = true;
    bool CanFollow = false;
    float StartWithDelay = 0.5f;
    glm::vec3 targetPosition{0.f};
    glm::vec3 direction{0.f};
    bool DinoVisible = false;
    engine::ObjectRef obj_MapUI;

    void StartSoldier();
    void MoveTowardsObj() {}
    void StartFollowing() { CanFollow = true; }
    void ShootPlayer();
    void CancelShootInvoke() {}
    void ShotDino() {}
    void RecieveDamage(int) {}
    void Call_Death() {}
    void DestroySoldier();
    void DisableUI();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "SoldierController"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

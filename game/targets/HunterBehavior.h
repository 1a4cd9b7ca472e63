#pragma once
// An armed person who turns to face the player's shark and, once it comes
// within range, fires at it every 2 s until killed. The shot costs the shark
// its hit at the moment of firing; the bullet only shows it.
#include <string>

#include "platform/core/Engine.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace apex {

enum class e_HunterState { Idle = 0, Shoot = 1, Die = 2 };
const char* hunterStateName(e_HunterState s);

class HunterBehavior : public engine::Component {
public:
    static HunterBehavior* _instance;

    e_HunterState m_HunterState = e_HunterState::Idle;
    engine::Animator* m_Animator = nullptr;
    std::string mg_Bullet = "Bullet";  // the bullet's object template
    engine::ObjectRef mt_BulletPos;    // the muzzle
    float mf_DistncetoShoot = 25;      // firing range
    bool mb_CanShoot = false;          // firing has started; never cleared
    engine::ObjectRef mg_MuzzleFlash;  // flashed at every shot, when there is one
    engine::AudioSource* Sound_Shot = nullptr;  // heard at every shot while sound is on
    int shotsFired = 0;

    void ApplyDamage();
    void ShootPlayer();

    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "HunterBehavior"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

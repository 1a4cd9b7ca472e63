#pragma once
// A scuba diver swimming straight ahead: faster when the player's shark is
// within 10 units, turned back by anything he touches (at most once every
// 1.5 s), and dead once bitten.
#include "platform/core/Engine.h"

namespace engine {
class Animator;
class RigidBody;
}  // namespace engine

namespace apex {

enum class e_ScubaState { Swim = 0, Die = 1 };

class ScubaDiver : public engine::Component {
public:
    e_ScubaState m_ScubaState = e_ScubaState::Swim;
    engine::Animator* m_Animator = nullptr;
    engine::RigidBody* _rb = nullptr;
    engine::ObjectRef mt_Player;
    bool _ischanged = false;  // turned back within the last 1.5 s
    int turns = 0;

    void ApplyDamage();
    void randomPos();
    void MakeFalse() { _ischanged = false; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
    const char* stateName() const override { return "ScubaDiver"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void turnBack();
};

}  // namespace apex

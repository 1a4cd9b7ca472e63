#pragma once
// A person on the beach or in the water: animates by state, hurries when the
// player's shark comes near, wanders the water while swimming, and dies once
// when caught, reporting the kill to the level tally.
#include "platform/core/Engine.h"

namespace engine {
class Animator;
class NavAgent;
}  // namespace engine

namespace apex {

enum class e_HumanState { SwimIdle = 0, Swim = 1, Idle = 2, Walk = 3, Run = 4, Dead = 5 };

class HumanBehaviorHandler : public engine::Component {
public:
    static HumanBehaviorHandler* _instance;

    e_HumanState m_HumanState = e_HumanState::SwimIdle;
    engine::Animator* m_Animator = nullptr;
    engine::NavAgent* m_Agent = nullptr;
    engine::ObjectRef mt_Player;

    void ApplyDamage();
    void TakeRandomPosition();
    // The starting state a scene or spawner hands over (an e_HumanState number).
    void SetBehaviorState(int state);

    HumanBehaviorHandler();
    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "HumanBehaviorHandler"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

#pragma once
// Stand-in for the player's shark until its controller exists: it has health
// for the HUD and the revive, and nothing else.
#include "game/core/Collaborators.h"
#include "platform/core/Component.h"

namespace apex {

class PlaceholderShark : public engine::Component, public PlayerShark {
public:
    float mf_HealthVal = 100;
    float mf_CurrentHeath = 100;
    int jumps = 0;
    bool steerable = true;  // false: a template name with no shark behind it

    float healthValue() const override { return mf_HealthVal; }
    float currentHealth() const override { return mf_CurrentHeath; }
    void setCurrentHealth(float health) override { mf_CurrentHeath = health; }
    void jump() override { ++jumps; }
    bool playerControlled() const override { return steerable; }
};

}  // namespace apex

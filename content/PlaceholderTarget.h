#pragma once
// Stand-in behaviour of a target template until the real target behaviours
// exist: when the player's shark touches it during play (or anything sends
// it "ApplyDamage") it is counted as a kill once and disappears.
#include "game/core/LevelInfo.h"
#include "platform/core/Component.h"

namespace apex {

class PlaceholderTarget : public engine::Component {
public:
    TargetKind kind = TargetKind::People;
    int state = -1;  // a person's starting state, when a spawner gave one

    void ApplyDamage();
    bool dead() const { return dead_; }

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onContactBegin(const engine::Contact& contact) override;

private:
    void touchedBy(engine::GameObject& other);
    bool dead_ = false;
};

}  // namespace apex

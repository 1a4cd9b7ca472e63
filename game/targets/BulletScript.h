#pragma once
// A hunter's bullet: flies straight at the player shark's current position,
// at most 500 units a second, and stays on it once there. It hurts nothing
// (the shot was paid when fired); the hunter removes it after 5 s.
#include "platform/core/Engine.h"

namespace engine {
class RigidBody;
}

namespace apex {

class BulletScript : public engine::Component {
public:
    static constexpr float kSpeed = 500;

    engine::RigidBody* _rb = nullptr;
    bool arrived = false;  // has reached the shark at least once

    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "BulletScript"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

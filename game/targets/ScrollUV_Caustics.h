#pragma once
// Scrolls the texture of its object's material with the game clock: a
// moving caustics pattern. DoActivateTrigger stops and restarts it; on a
// restart the offset jumps to where the clock now is.
#include "platform/core/Engine.h"

namespace engine {
class MeshRenderer;
}

namespace apex {

class ScrollUV_Caustics : public engine::Component {
public:
    float horizontalScrollSpeed = 0.25f;
    float verticalScrollSpeed = 0.25f;
    engine::MeshRenderer* rend = nullptr;
    bool scroll = true;

    void DoActivateTrigger() { scroll = !scroll; }

    void onCreate() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
};

}  // namespace apex

#pragma once
// A soft dark patch on whatever lies under its object: the ground, the sea
// bed, or the sea itself when the object is above it. It fades out and
// spreads as the object rises, and is gone fadeHeight above the ground.
// The drawing system draws all of them in one batch when the quality has
// shadows on; nothing else reads it.
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class BlobShadow : public Component {
public:
    float radius = 1.f;      // half width across the object, world units
    float length = 1.f;      // half length along its forward direction
    float strength = 0.45f;  // darkness right under it, 0..1
    float fadeHeight = 6.f;  // height above the ground where it has faded out

    ~BlobShadow() override;
    void onEnable() override;
    void onDisable() override;
    // Every enabled one on an active object, of every engine alive.
    static const std::vector<BlobShadow*>& enabledShadows();

private:
    int slot_ = -1;
};

}  // namespace engine

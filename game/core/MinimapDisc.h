#pragma once
// The HUD's minimap: a disc in the corner, heading-up, with the player's
// shark in the middle, the remaining targets as dots coloured by kind and
// the mines as red rings. It shows what the minimap kit places; a target
// whose volume is off (bitten, eaten) is gone from it, and so is a school
// once its last fish is eaten. Under water a target well above or below the
// shark shows as an arrow pointing the way to climb or dive.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Image;
class Minimap;
class RectTransform;
}  // namespace engine

namespace apex {

class MinimapDisc : public engine::Component {
public:
    engine::Ref<engine::Minimap> kit;
    float radius = 80;  // the disc's radius on the canvas
    // Under water a target can be over or under the shark's path: a dot
    // further than this above or below shows as an arrow up or down (0: never).
    float heightCue = 0;
    std::vector<engine::Ref<engine::Image>> dots;  // a pool; unused ones are hidden

    void onFrame() override;
    const char* stateName() const override { return "MinimapDisc"; }
    void writeState(engine::StateWriter& w) const override;

private:
    int shown_ = 0;
};

}  // namespace apex

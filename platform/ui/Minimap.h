#pragma once
// The minimap kit: handed the player's object, it places every active
// MapMarker of the scene around it, heading-up (what is ahead of the player
// is up on the map). It draws nothing; a HUD widget shows the blips.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {

class MapMarker;

class Minimap : public Component {
public:
    ObjectRef player;   // the player reference
    float range = 60;   // world units from the centre to the rim

    struct Blip {
        glm::vec2 at{0.f};  // on the disc: -1..1 of its radius, +y ahead of the player; kept within the rim
        std::string icon;
        bool beyond = false;  // further than the range, shown on the rim
        float rise = 0;       // world units above the player (below: negative)
        const GameObject* object = nullptr;
    };
    // Every marker that is switched on and whose object is active. The list
    // is reused: it holds until the next call.
    const std::vector<Blip>& blips() const;

private:
    // Every marker of the scene, active or not, while no component comes or goes.
    mutable std::vector<MapMarker*> markers_;
    mutable std::uint64_t markersVersion_ = ~std::uint64_t{0};
    mutable std::vector<Blip> blips_;
};

}  // namespace engine

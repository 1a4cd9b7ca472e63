#include "platform/ui/Minimap.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/ui/MapMarker.h"

namespace engine {

const std::vector<Minimap::Blip>& Minimap::blips() const {
    std::vector<Blip>& out = blips_;
    out.clear();
    const GameObject* me = player.get();
    if (!me || range <= 0) return out;
    // Looking through every component of the scene each frame cost more than the rest of the frame.
    if (markersVersion_ != engine().componentsVersion()) {
        markers_ = engine().findComponents<MapMarker>(true);
        markersVersion_ = engine().componentsVersion();
    }
    const glm::vec3 centre = me->transform().position();
    const float heading = glm::radians(me->transform().eulerAngles().y);
    const float c = std::cos(heading), s = std::sin(heading);
    for (MapMarker* m : markers_) {
        if (!m->active || !m->isActiveAndEnabled()) continue;
        const glm::vec3 d = m->transform().position() - centre;
        // Into the player's frame: right is +x, ahead is +y.
        glm::vec2 at{d.x * c - d.z * s, d.x * s + d.z * c};
        at /= range;
        Blip& b = out.emplace_back();
        b.beyond = glm::length(at) > 1.f;
        if (b.beyond) at = glm::normalize(at);
        b.at = at;
        b.rise = d.y;
        b.icon = m->icon;
        b.object = &m->gameObject();
    }
    return out;
}

}  // namespace engine

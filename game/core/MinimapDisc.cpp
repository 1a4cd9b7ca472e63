#include "game/core/MinimapDisc.h"

#include <string>
#include <string_view>

#include "platform/core/StateWriter.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/RectTransform.h"

namespace apex {
namespace {

struct Look {
    const char* icon;
    const char* sprite;
    glm::vec4 color;
    float size;
};
// Kinds by their markers' icons; anything else shows as a white dot.
constexpr Look kLooks[] = {
    {"Boat", "ui_dot", {1.f, 1.f, 1.f, 1}, 14},       {"Hunter", "ui_dot", {1.f, 0.55f, 0.1f, 1}, 12},
    {"Person", "ui_dot", {1.f, 0.9f, 0.3f, 1}, 10},   {"Diver", "ui_dot", {0.3f, 0.95f, 1.f, 1}, 11},
    {"Star", "ui_dot", {1.f, 0.85f, 0.f, 1}, 11},     {"Fish", "ui_dot", {0.6f, 1.f, 0.6f, 1}, 9},
    {"Mine", "ui_ring", {1.f, 0.2f, 0.2f, 1}, 13},
};

const Look& lookOf(const std::string& icon) {
    static const Look plain{"", "ui_dot", {1, 1, 1, 1}, 10};
    for (const Look& l : kLooks)
        if (icon == l.icon) return l;
    return plain;
}

bool volumeBelow(const engine::GameObject& o) {
    for (const engine::GameObject* child : o.children()) {
        if (child->removed()) continue;
        auto* volume = child->getComponent<engine::Collider>();
        if ((volume && volume->isActiveAndEnabled()) || volumeBelow(*child)) return true;
    }
    return false;
}

// Whether a marked object is still there to hunt: its own volume is on or,
// for a group without one (a school of fish, a mine round its body), some
// volume below it is.
bool stillThere(const engine::GameObject& o) {
    if (auto* volume = o.getComponent<engine::Collider>()) return volume->isActiveAndEnabled();
    return volumeBelow(o);
}

}  // namespace

void MinimapDisc::onFrame() {
    engine::Minimap* map = kit.get();
    std::size_t used = 0;
    // The dots share the disc: its rectangle is worked out once a frame, not for each dot.
    const engine::GameObject* parent = nullptr;
    engine::Rect parentRect{};
    if (map) {
        for (const engine::Minimap::Blip& b : map->blips()) {
            if (used == dots.size()) break;
            // Gone once its volume is off (bitten, eaten, taken), a group once none of it is left.
            if (b.object && !stillThere(*b.object)) continue;
            engine::Image* dot = dots[used].get();
            if (!dot) continue;
            ++used;
            const Look& look = lookOf(b.icon);
            // A target (not a mine's ring) over or under the shark's path points the way.
            const int way = heightCue <= 0 || std::string_view(look.sprite) != "ui_dot" ? 0
                            : b.rise > heightCue                                         ? 1
                            : b.rise < -heightCue                                        ? -1
                                                                                         : 0;
            dot->sprite = way > 0 ? "icon_up" : way < 0 ? "icon_down" : look.sprite;
            const float size = way ? look.size + 5 : look.size;
            dot->color = b.beyond ? glm::vec4(glm::vec3(look.color), 0.55f) : look.color;
            if (auto* rt = dot->gameObject().getComponent<engine::RectTransform>()) {
                // Re-laying out an unchanged size each frame was a fair share of the frame.
                if (rt->sizeDelta() != glm::vec2(size)) rt->setSizeDelta({size, size});
                if (rt->gameObject().parent() != parent || !parent) {
                    parent = rt->gameObject().parent();
                    parentRect = rt->parentRect();
                }
                rt->setAnchoredPositionIn(parentRect, b.at * (radius - size * 0.5f));
            }
        }
    }
    for (std::size_t i = used; i < dots.size(); ++i)
        if (engine::Image* dot = dots[i].get()) dot->color.a = 0;
    shown_ = static_cast<int>(used);
}

void MinimapDisc::writeState(engine::StateWriter& w) const { w.set("blips", shown_); }

}  // namespace apex

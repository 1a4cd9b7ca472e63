#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

void CanvasGroup::setAlpha(float a) { alpha_ = std::isnan(a) ? 0.f : std::clamp(a, 0.f, 1.f); }

namespace {
// Calls fn for each group that applies to the object, nearest first. No
// allocation: the renderer asks for every widget every frame.
template <class F>
void eachGroup(const GameObject& object, F fn) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto& c : o->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::groupAlpha(const GameObject& object) {
    float a = 1.f;
    eachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::groupsAllowInteraction(const GameObject& object) {
    bool ok = true;
    eachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::groupsBlockRaycasts(const GameObject& object) {
    bool ok = true;
    eachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine

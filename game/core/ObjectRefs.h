#pragma once
// Small helpers for page and element references that may point at nothing:
// the pages' handlers switch and test them without checking each time.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace apex {

inline void setActive(const engine::ObjectRef& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

inline bool shown(const engine::ObjectRef& o) {
    engine::GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

}  // namespace apex

#pragma once
// A player's thumb for whole-game tests: the stick command that turns the
// shark towards the nearest live person.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>

#include "game/shark/SharkControlls_New.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace testing_support {

inline float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// The live person nearest to a point, or null.
inline engine::GameObject* nearestPrey(engine::Engine& e, glm::vec3 from) {
    engine::GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (auto* h : e.findComponents<apex::HumanBehaviorHandler>()) {
        auto* volume = h->gameObject().getComponent<engine::Collider>();
        if (h->m_HumanState == apex::e_HumanState::Dead || !volume || !volume->isActiveAndEnabled()) continue;
        float d = glm::distance(h->transform().position(), from);
        if (d < bestDistance) bestDistance = d, best = &h->gameObject();
    }
    return best;
}

// "stick X Y" steering the shark at the nearest person; empty when none is left.
inline std::string stickTowardsPrey(engine::Engine& e, const apex::SharkControlls_New& shark) {
    const glm::vec3 me = shark.transform().position();
    engine::GameObject* prey = nearestPrey(e, me);
    if (!prey) return {};
    const glm::vec3 to = prey->transform().position() - me;
    const float want = glm::degrees(std::atan2(to.x, to.z));
    const float error = wrap180(want - shark.transform().eulerAngles().y);
    char line[64];
    std::snprintf(line, sizeof line, "stick %.2f %.2f", std::clamp(error / 25.f, -1.f, 1.f),
                  std::abs(error) < 50 ? 1.f : 0.5f);
    return line;
}

}  // namespace testing_support

#pragma once
// A played level with real targets made from their templates where a test
// wants them, and the level's tally set up as the test needs.
#include <string>

#include <glm/vec3.hpp>

#include "game/core/LevelInfo.h"
#include "tests/game/shark/PlayedLevel.h"

namespace targets_test {

class TargetLevel : public shark_test::PlayedLevel {
public:
    // An object from its template at a place of the played scene, outside the
    // level's groups (so it does not change the start-up counts).
    engine::GameObject& spawn(const std::string& name, glm::vec3 at, float yaw = 0) {
        engine::GameObject* o = e().instantiate(name, at, engine::Transform::fromEuler({0, yaw, 0}));
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // The remaining counts: n of this kind, none of any other.
    void onlyLeft(apex::TargetKind kind, int n) {
        apex::LevelInfo& l = level();
        l.mi_BoatsCount = l.mi_HuntersCount = l.mi_PeopleCount = l.mi_ScubaCount = l.mi_StarsCount = l.mi_FishCount = 0;
        switch (kind) {
            case apex::TargetKind::Boats: l.mi_BoatsCount = n; break;
            case apex::TargetKind::Hunters: l.mi_HuntersCount = n; break;
            case apex::TargetKind::People: l.mi_PeopleCount = n; break;
            case apex::TargetKind::Scuba: l.mi_ScubaCount = n; break;
            case apex::TargetKind::Stars: l.mi_StarsCount = n; break;
            case apex::TargetKind::Fish: l.mi_FishCount = n; break;
        }
    }
    glm::vec3 sharkPosition() { return shark().transform().position(); }
    // Time stands still (frames still run their hooks) until thawed.
    void freeze() { e().time().setTimeScale(0); }
    void thaw() { e().time().setTimeScale(1); }
};

}  // namespace targets_test

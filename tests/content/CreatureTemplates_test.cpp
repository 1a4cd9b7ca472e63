// People as the templates make them: walkers stroll along the sand, swimmers keep to the water.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/SeaWorld.h"
#include "platform/media/Animator.h"
#include "tests/game/shark/PlayedLevel.h"

namespace {

class People : public shark_test::PlayedLevel {
public:
    std::vector<apex::HumanBehaviorHandler*> inState(apex::e_HumanState s) {
        std::vector<apex::HumanBehaviorHandler*> out;
        for (auto* h : e().findComponents<apex::HumanBehaviorHandler>())
            if (h->m_HumanState == s) out.push_back(h);
        return out;
    }
};

}  // namespace

TEST_F(People, WalkersStrollAlongTheSandAndSwimmersKeepToTheWater) {
    play(apex::e_GamePlay::Surface);
    // Keep the shark far off, so nobody hurries.
    shark().transform().setPosition({-120, 0, -100});
    step(5);
    auto walkers = inState(apex::e_HumanState::Walk), swimmers = inState(apex::e_HumanState::Swim);
    ASSERT_FALSE(walkers.empty());
    ASSERT_FALSE(swimmers.empty());
    float furthestSwimmer = -1e9f;
    for (int s = 0; s < 60; ++s) {
        seconds(1);
        for (auto* w : swimmers) furthestSwimmer = std::max(furthestSwimmer, w->transform().position().z);
    }
    for (std::size_t i = 0; i < walkers.size(); ++i)
        EXPECT_GT(walkers[i]->transform().position().z, apex::sea::kShoreZ) << "walker " << i << " stays on the beach";
    EXPECT_LT(furthestSwimmer, apex::sea::kShoreZ) << "no swimmer walks up the beach";
}

TEST_F(People, AWalkerIsUnderWayWithinAFewSeconds) {
    play(apex::e_GamePlay::Surface);
    shark().transform().setPosition({-120, 0, -100});
    step(2);
    auto walkers = inState(apex::e_HumanState::Walk);
    ASSERT_FALSE(walkers.empty());
    const glm::vec3 from = walkers[0]->transform().position();
    seconds(4);
    EXPECT_GT(glm::distance(walkers[0]->transform().position(), from), 3.f);
}

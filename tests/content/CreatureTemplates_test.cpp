// People as the templates make them: walkers stroll along the sand, swimmers keep to the level's water.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/LevelLayout.h"
#include "content/SeaWorld.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "tests/game/shark/PlayedLevel.h"

namespace {

// The fixture adds only a lookup over the played level's people. The tests use it, or the same
// component search, to reach them without knowing object names.
class People : public shark_test::PlayedLevel {
public:
    // Picks handlers by the state they are in at the moment of the call. The result is a list of
    // plain pointers that does not follow later changes of state.
    std::vector<apex::HumanBehaviorHandler*> inState(apex::e_HumanState s) {
        std::vector<apex::HumanBehaviorHandler*> out;
        for (auto* h : e().findComponents<apex::HumanBehaviorHandler>())
            if (h->m_HumanState == s) out.push_back(h);
        return out;
    }
};

}  // namespace

// Every level of both scenes, five minutes with the shark idle at its start:
// swimmers keep to the level's water and still swim about; walkers walk
// (with the walk animation) and stay on the sand, as does whoever stands.
class PeopleInEveryLevel : public People, public ::testing::WithParamInterface<int> {};

TEST_P(PeopleInEveryLevel, SwimmersKeepToTheLevelsWaterAndWalkersToTheSand) {
    const int number = GetParam();
    const auto catalog = apex::LevelCatalog::load(apex::defaultLevelsDir());
    // A level number belongs to one scene, so Surface is asked first and UnderWater is taken when
    // it has no such level. Number 2, for example, is not found on the surface and is played under
    // water.
    const apex::e_GamePlay play =
        catalog.find(apex::e_GamePlay::Surface, number) ? apex::e_GamePlay::Surface : apex::e_GamePlay::UnderWater;
    ASSERT_NE(catalog.find(play, number), nullptr) << "level " << number << " is in neither scene";
    load(play, number);
    firstFrame();
    const apex::sea::Area water = apex::sea::levelWater(play);
    struct Watched {
        engine::ObjectRef o;
        apex::e_HumanState state;
        glm::vec3 last;
        float travelled = 0;
        bool walkAnimation = true;
    };
    std::vector<Watched> people;
    // The state noted here picks the rule each person is held to for the whole run, so the loop
    // below also demands that it never changes.
    for (auto* h : e().findComponents<apex::HumanBehaviorHandler>())
        people.push_back({&h->gameObject(), h->m_HumanState, h->transform().position()});
    for (int s = 0; s < 300; ++s) {
        seconds(1);
        for (Watched& w : people) {
            engine::GameObject* o = w.o.get();
            ASSERT_NE(o, nullptr) << "nobody is caught while the shark lies still";
            auto* h = o->getComponent<apex::HumanBehaviorHandler>();
            const glm::vec3 p = o->transform().position();
            // Adds up the straight distance between one-second samples, so a stroll up and down
            // the beach still counts although it ends where it began.
            w.travelled += glm::distance(p, w.last);
            w.last = p;
            SCOPED_TRACE(o->name() + " at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                         std::to_string(p.z) + " after " + std::to_string(s + 1) + " s");
            ASSERT_EQ(h->m_HumanState, w.state);
            ASSERT_TRUE(h->m_Agent->isOnNavMesh());
            if (w.state == apex::e_HumanState::Swim || w.state == apex::e_HumanState::SwimIdle) {
                ASSERT_TRUE(water.contains(p.x, p.z)) << "a swimmer leaves the level's water";
            } else {
                ASSERT_GT(p.z, apex::sea::kShoreZ) << "off the beach";
                ASSERT_NEAR(p.y, apex::sea::beachHeight(p.z), 0.5f) << "not on the sand";
                // The flag can only go from true to false: a single sample with another AnimCount
                // fails the check after the loop.
                if (w.state == apex::e_HumanState::Walk)
                    w.walkAnimation = w.walkAnimation && h->m_Animator->getInteger("AnimCount") == 3;
            }
        }
    }
    for (const Watched& w : people) {
        SCOPED_TRACE(w.o.get()->name());
        switch (w.state) {
            // Over 300 seconds, 100 units is a mean of a third of a unit a second; the 200 asked
            // of a walker is two thirds.
            case apex::e_HumanState::Swim: EXPECT_GT(w.travelled, 100.f) << "a swimmer swims about"; break;
            case apex::e_HumanState::Walk:
                EXPECT_GT(w.travelled, 200.f) << "a walker keeps walking";
                EXPECT_TRUE(w.walkAnimation);
                break;
            // Sampled jitter adds up as well: a shift of 0.004 at each of the 300 samples makes
            // 1.2 and fails.
            default: EXPECT_LT(w.travelled, 1.f) << "whoever floats or stands stays put"; break;
        }
    }
}

// The end of the range is left out, so this runs levels 1 to 15.
INSTANTIATE_TEST_SUITE_P(Levels, PeopleInEveryLevel, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(People, AWalkerIsUnderWayWithinAFewSeconds) {
    play(apex::e_GamePlay::Surface);
    shark().transform().setPosition({-120, 0, -100});
    step(2);
    auto walkers = inState(apex::e_HumanState::Walk);
    ASSERT_FALSE(walkers.empty());
    const glm::vec3 from = walkers[0]->transform().position();
    seconds(4);
    // Measured as a straight line from the first position, so the walker must average more than
    // 0.75 units a second over the four seconds.
    EXPECT_GT(glm::distance(walkers[0]->transform().position(), from), 3.f);
}

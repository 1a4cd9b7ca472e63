#include <gtest/gtest.h>

#include <set>

#include "content/LevelLayout.h"
#include "platform/core/Log.h"

using apex::LayoutGroup;
using apex::parseLevelLayouts;

namespace {
std::set<int> levelsOf(const std::vector<apex::LevelLayout>& ls) {
    std::set<int> out;
    for (auto& l : ls) out.insert(l.level);
    return out;
}
}  // namespace

TEST(CoreLayouts, BuiltInLayoutsHoldTheLevelsOfTheirPlayType) {
    engine::log::Capture log;
    auto surface = parseLevelLayouts(apex::builtInLayouts(apex::e_GamePlay::Surface), "surface");
    auto under = parseLevelLayouts(apex::builtInLayouts(apex::e_GamePlay::UnderWater), "underwater");
    EXPECT_EQ(levelsOf(surface), (std::set<int>{1, 3, 5, 7, 8, 10, 12, 14}));
    EXPECT_EQ(levelsOf(under), (std::set<int>{2, 4, 6, 9, 11, 13, 15}));
    EXPECT_EQ(log.count("[error]"), 0) << log.lines().front();
    for (auto* set : {&surface, &under})
        for (auto& l : *set) {
            std::size_t targets = l.spawners.size() + static_cast<std::size_t>(l.fish);
            for (auto& g : l.groups) targets += g.size();
            EXPECT_GT(targets, 0u) << "level " << l.level;
            EXPECT_GT(l.time, 0.f);
        }
}

TEST(CoreLayouts, ReadsTargetsTemplatesRotationsAndSpawners) {
    auto ls = parseLevelLayouts(R"({"levels": [{"level": 6, "time": 75.5, "fish": 3,
        "start": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
        "boats": [[4, 0, 5], {"template": "Boat_2", "position": [6, 0, 7], "rotation": [0, 45, 0]}],
        "stars": [],
        "spawners": [{"kind": "Peoples", "position": [0, 0, 1], "state": "Swim", "group": "people"},
                     {"kind": "Stars", "position": [0, 1, 0]}]}]})",
                                "doc");
    ASSERT_EQ(ls.size(), 1u);
    auto& l = ls[0];
    EXPECT_EQ(l.level, 6);
    EXPECT_EQ(l.time, 75.5f);
    EXPECT_EQ(l.fish, 3);
    EXPECT_EQ(l.startPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(l.startRotation, glm::vec3(0, 90, 0));
    auto& boats = l.groups[static_cast<std::size_t>(LayoutGroup::Boats)];
    ASSERT_EQ(boats.size(), 2u);
    EXPECT_EQ(boats[0].templateName, "Boat_1");
    EXPECT_EQ(boats[1].templateName, "Boat_2");
    EXPECT_EQ(boats[1].rotation.y, 45.f);
    EXPECT_TRUE(l.hasGroup[static_cast<std::size_t>(LayoutGroup::Stars)]);    // present, even empty
    EXPECT_TRUE(l.hasGroup[static_cast<std::size_t>(LayoutGroup::People)]);   // made by its spawner
    EXPECT_FALSE(l.hasGroup[static_cast<std::size_t>(LayoutGroup::Hunters)]);
    ASSERT_EQ(l.spawners.size(), 2u);
    EXPECT_EQ(l.spawners[0].kind, apex::e_ObjectType::Peoples);
    EXPECT_EQ(l.spawners[0].state, apex::e_PeopleBehaviorState::Swim);
    EXPECT_EQ(l.spawners[0].group, static_cast<int>(LayoutGroup::People));
    EXPECT_EQ(l.spawners[1].group, -1);
}

TEST(CoreLayouts, BadEntriesAreLoggedAndLeftOut) {
    struct Case {
        const char* doc;
        std::set<int> levels;
        const char* message;
    } cases[] = {
        {"{ not json", {}, "level layouts doc are not valid JSON"},
        {R"({"stages": []})", {}, "have no \"levels\" list"},
        {R"({"levels": [{"level": 16}, {"level": 2, "start": {"position": [0,0,0]}}]})", {2}, "level 16: the level number is outside 1..15"},
        {R"({"levels": [{"level": 0}]})", {}, "outside 1..15"},
        {R"({"levels": [{"level": "three"}]})", {}, "entry 1: no level number"},
        {R"({"levels": [{"level": 2, "start": {"position": [0,0,0]}}, {"level": 2}]})", {2}, "level 2: the level is given twice"},
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "people": [[1, 2], [0, 0, 0]]}]})", {1}, "level 1 people 1: needs a position"},
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "spawners": [{"kind": "Sharks", "position": [0,0,0]}]}]})", {1}, "spawner 1: has no known kind"},
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "spawners": [{"kind": "Peoples", "position": [0,0,0], "state": "Dance"}]}]})", {1}, "has an unknown person state"},
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "spawners": [{"kind": "Boats", "position": [0,0,0], "group": "fleet"}]}]})", {1}, "has an unknown group"},
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "time": -5}]})", {1}, "level 1 time: not a positive number"},
        {R"({"levels": [{"level": 1}]})", {1}, "level 1: no start point"},
    };
    for (auto& c : cases) {
        engine::log::Capture log;
        auto ls = parseLevelLayouts(c.doc, "doc");
        EXPECT_EQ(levelsOf(ls), c.levels) << c.doc;
        EXPECT_TRUE(log.contains(c.message)) << c.doc << "\n" << (log.lines().empty() ? "" : log.lines().front());
    }
    // What was kept of a level with a bad entry is the rest of it.
    auto ls = parseLevelLayouts(R"({"levels": [{"level": 1, "time": -5, "start": {"position": [0,0,0]},
        "people": [[1, 2], [0, 0, 0]]}]})", "doc");
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].groups[0].size(), 1u);
    EXPECT_EQ(ls[0].time, 60.f);
}

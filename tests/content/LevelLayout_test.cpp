/*
 * Checks how level files become layouts, from raw text up to choosing the level to play. Single
 * documents go straight through parseLevelLayouts, while whole directories go through
 * LevelCatalog, which reads one file for each play type and answers which level to play. The rule
 * tested throughout is that a mistake costs as little as possible: it is logged, the faulty part
 * is left out or gets its default, and the rest is kept. A log capture therefore has to exist
 * before the parsing or loading it watches.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "content/LevelLayout.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using apex::e_GamePlay;
using apex::parseLevelLayouts;
using apex::TargetKind;

namespace {
// Reduces layouts to their level numbers, so that comparisons do not depend on the order in the
// file.
std::set<int> levelsOf(const std::vector<apex::LevelLayout>& ls) {
    std::set<int> out;
    for (auto& l : ls) out.insert(l.level);
    return out;
}
}  // namespace

TEST(CoreLayouts, ShippedFilesBesideTheProgramHoldTheLevelsOfTheirPlayType) {
    engine::log::Capture log;
    // The levels are looked for beside the built program, not in the source tree, so the build has
    // to put them there before this test runs.
    EXPECT_EQ(apex::defaultLevelsDir(), std::filesystem::path(APEX_BINARY_DIR) / "levels");
    auto catalog = apex::LevelCatalog::load(apex::defaultLevelsDir());
    const auto& surface = catalog.levels(e_GamePlay::Surface);
    const auto& under = catalog.levels(e_GamePlay::UnderWater);
    // The two sets share no number and together cover 1 to 15: eight levels at the surface, seven
    // under water.
    EXPECT_EQ(levelsOf(surface), (std::set<int>{1, 3, 5, 7, 8, 10, 12, 14}));
    EXPECT_EQ(levelsOf(under), (std::set<int>{2, 4, 6, 9, 11, 13, 15}));
    // The text after << is evaluated only when the check fails. At least one line was captured
    // then, so front() is valid.
    EXPECT_EQ(log.count("[error]"), 0) << log.lines().front();
    for (auto* set : {&surface, &under})
        for (auto& l : *set) {
            // Counts everything that can give the player something to do: spawners, placed targets
            // and plain counts such as fish. A level with a sum of 0 would have no goal.
            std::size_t targets = l.spawners.size();
            for (auto& k : l.kinds) targets += k.targets.size() + static_cast<std::size_t>(k.count);
            EXPECT_GT(targets, 0u) << "level " << l.level;
            EXPECT_GT(l.time, 0.f);
        }
    // The saved level if the scene has it, else level 1, else the scene's lowest.
    EXPECT_EQ(catalog.pick(e_GamePlay::Surface, 5)->level, 5);
    EXPECT_EQ(catalog.pick(e_GamePlay::Surface, 2)->level, 1);
    // There is no level 1 in this scene, so both requests fall through to the last step and get
    // its lowest level, 2.
    EXPECT_EQ(catalog.pick(e_GamePlay::UnderWater, 1)->level, 2);
    EXPECT_EQ(catalog.pick(e_GamePlay::UnderWater, 99)->level, 2);
}

TEST(CoreLayouts, AMissingOrBrokenFileLeavesItsSceneEmptyAndTheOtherLoads) {
    testing_support::TempDir dir;
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the catalog reads it. The text breaks off inside the second level.
    std::ofstream(dir.path() / apex::levelFileName(e_GamePlay::UnderWater))
        << R"({"levels": [{"level": 2, "start": {"position": [0,0,0]}, "scuba": [[0, -9, 4]]}, {"level": 4,)";
    {
        // The capture lives only in this block, so the second load below is judged by messages of
        // its own.
        engine::log::Capture log;
        auto catalog = apex::LevelCatalog::load(dir.path());
        EXPECT_TRUE(catalog.levels(e_GamePlay::Surface).empty());
        // An empty scene gives a null pointer and not some substitute level, so callers of pick
        // must be ready for it.
        EXPECT_EQ(catalog.pick(e_GamePlay::Surface, 1), nullptr);
        EXPECT_TRUE(log.contains("GamePlay_Surface.json cannot be read"));
        EXPECT_TRUE(log.contains("GamePlay_UnderWater.json are not valid JSON"));
    }
    // The surface file now exists but has a misspelt key. That must be reported without costing
    // the level.
    std::ofstream(dir.path() / apex::levelFileName(e_GamePlay::Surface))
        << R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "people": [[0, 0, 5]], "peple": [[0, 0, 6]]}]})";
    engine::log::Capture log;
    auto catalog = apex::LevelCatalog::load(dir.path());
    ASSERT_EQ(catalog.levels(e_GamePlay::Surface).size(), 1u);
    // The message starts with the full path of the file, so that the person editing it can find
    // the place.
    EXPECT_TRUE(log.contains((dir.path() / "GamePlay_Surface.json").string() + ": level 1 \"peple\": not a key of a level"))
        << log.lines().front();
}

// One level that uses each form an entry can take: bare positions, objects with a template and
// rotation, a plain count, an empty list and spawners with and without a group.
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
    // Fish are given as a number and land in count; kinds with positions fill targets instead.
    EXPECT_EQ(l.of(TargetKind::Fish).count, 3);
    EXPECT_EQ(l.startPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(l.startRotation, glm::vec3(0, 90, 0));
    auto& boats = l.of(TargetKind::Boats).targets;
    ASSERT_EQ(boats.size(), 2u);
    // A bare position gets the default template of its kind, here Boat_1.
    EXPECT_EQ(boats[0].templateName, "Boat_1");
    EXPECT_EQ(boats[1].templateName, "Boat_2");
    EXPECT_EQ(boats[1].rotation.y, 45.f);
    EXPECT_TRUE(l.of(TargetKind::Stars).hasGroup);    // present, even empty
    EXPECT_TRUE(l.of(TargetKind::People).hasGroup);   // made by its spawner
    // Neither a list nor a spawner names hunters, so there is no group for them.
    EXPECT_FALSE(l.of(TargetKind::Hunters).hasGroup);
    ASSERT_EQ(l.spawners.size(), 2u);
    EXPECT_EQ(l.spawners[0].kind, apex::e_ObjectType::Peoples);
    EXPECT_EQ(l.spawners[0].state, apex::e_PeopleBehaviorState::Swim);
    // A group name is stored as the index of its target kind.
    EXPECT_EQ(l.spawners[0].group, static_cast<int>(TargetKind::People));
    // Without a "group" key the value is -1, even though the spawner's kind is Stars and the level
    // has a stars list.
    EXPECT_EQ(l.spawners[1].group, -1);
}

// Runs through what can be wrong in a document, from the whole text down to a single key, and then
// looks at what remains of a level with two bad entries.
TEST(CoreLayouts, BadEntriesAreLoggedAndLeftOut) {
    struct Case {
        const char* doc;
        // The level numbers that must survive. The set is empty when the document or its only
        // entry is refused, and holds the level when only a part of it was bad.
        std::set<int> levels;
        // Part of the expected message, not necessarily all of it.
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
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "fish": -2}]})", {1}, "level 1 fish: not a count"},
        {R"({"levels": [{"level": 1, "start": {"position": [0,0,0]}, "spawners": [{"kind": "Boats", "position": [0,0,0], "group": "fish"}]}]})", {1}, "has an unknown group"},
        {R"({"levels": [{"level": 3, "start": {"position": [0,0,0]}, "look": {"skye": [0,0,1]}}]})", {3}, "level 3 look \"skye\": not a key of a look"},
        {R"({"levels": [{"level": 3, "start": {"position": [0,0,0]}, "look": {"sea": [0,2,1]}}]})", {3}, "level 3 look sea: not a colour"},
        {R"({"levels": [{"level": 3, "start": {"position": [0,0,0]}, "props": [{"prop": "palm", "position": [1, 2]}, {"prop": "whale", "position": [0, 0]}]}]})", {3}, "level 3 props 2: has no known prop"},
        {R"({"levels": [{"level": 3, "start": {"position": [0,0,0]}, "props": [{"prop": "palm", "position": [1, 2], "colour": 1}]}]})", {3}, "props 1: has an unknown key \"colour\""},
    };
    // A missing start point is logged yet the level is kept, while a number outside 1 to 15 loses
    // the level. In the first such case 16 goes and 2 stays.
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
    // Of two people the first has only two coordinates, so one is left.
    EXPECT_EQ(ls[0].of(TargetKind::People).targets.size(), 1u);
    // The refused -5 is replaced by the default of 60 seconds.
    EXPECT_EQ(ls[0].time, 60.f);
}

// A look is a set of overrides: what a level does not give, or gives wrongly, holds no value.
TEST(CoreLayouts, ALevelsLookAndPropsAreReadAndWhatIsLeftOutKeepsTheScenesOwn) {
    engine::log::Capture log;
    auto ls = parseLevelLayouts(R"({"levels": [{"level": 5, "start": {"position": [0,0,0]},
        "look": {"sky": [0.1, 0.2, 0.3], "sunPitch": 12, "waves": 0.8, "fog": "grey"},
        "props": [{"prop": "rocks", "position": [4, 40], "scale": 2, "variant": 3},
                  {"prop": "buoy", "position": [1, 0, -5], "yaw": 90}]}]})", "doc");
    ASSERT_EQ(ls.size(), 1u);
    const apex::LevelLook& look = ls[0].look;
    EXPECT_EQ(look.skyTop, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(look.sunPitch, 12.f);
    EXPECT_EQ(look.waves, 0.8f);
    // Fog was given as a word and refused, shallow was not given at all. Both end without a value,
    // but only the fog is logged.
    EXPECT_FALSE(look.fog.has_value());
    EXPECT_FALSE(look.shallow.has_value());
    EXPECT_TRUE(log.contains("level 5 look fog: not a colour"));
    ASSERT_EQ(ls[0].props.size(), 2u);
    // A position of two numbers is x and z and puts the prop on the ground. Three numbers place it
    // exactly, so the buoy is not on the ground.
    EXPECT_TRUE(ls[0].props[0].onGround);
    // The pair 4, 40 becomes x 4 and z 40, with y left at 0.
    EXPECT_EQ(ls[0].props[0].position, glm::vec3(4, 0, 40));
    EXPECT_EQ(ls[0].props[0].variant, 3);
    EXPECT_FALSE(ls[0].props[1].onGround);
    EXPECT_EQ(ls[0].props[1].yaw, 90.f);
}

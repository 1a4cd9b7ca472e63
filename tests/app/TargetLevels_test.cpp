// Every career level of both scenes can be completed by touching its
// targets through the driver: each kind answers its contact, is counted,
// and the last one brings the level-complete state. `dump objects` shows
// each target's state fields.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/MapMarker.h"
#include "tests/support/GameHarness.h"

namespace {

// One career case. The scene name has to begin with the nine characters "GamePlay_", because
// nameOf cuts them off by count.
struct Played {
    const char* scene;
    int level;
};

class TargetLevels : public ::testing::TestWithParam<Played> {};

// googletest takes only letters, digits and underscores in a parameter's name, and no two cases
// may share one. The scene loses its first nine characters and gains the level:
// {"GamePlay_Surface", 3} becomes "Surface_3".
std::string nameOf(const testing::TestParamInfo<Played>& p) {
    return std::string(p.param.scene).substr(9) + "_" + std::to_string(p.param.level);
}

}  // namespace

TEST_P(TargetLevels, TouchingEveryTargetCompletesTheLevel) {
    testing_support::GameHarness game;
    // Has to be in place before the first touch, since a miss is read from the lines counted here.
    engine::log::Capture log;
    apex::Driver& driver = game.driver();
    auto run = [&](const std::string& line) {
        std::string error;
        return driver.execute(line, error);
    };
    // The level goes into the store before the scene is opened, so that the scene builds the level
    // this case names.
    ASSERT_TRUE(run("store set-int SelectedLevelA " + std::to_string(GetParam().level)));
    ASSERT_TRUE(run(std::string("scene ") + GetParam().scene));
    ASSERT_TRUE(run("frames 2"));
    auto state = [&] { return nlohmann::json::parse(driver.stateJson()); };
    // The game's own count drives the loop below. At zero no touch would be made and the
    // comparison of touched with total would pass for nothing, hence the assert.
    const int total = state()["LevelInfo"]["_iTotatlTargets"];
    ASSERT_GT(total, 0);
    int touched = 0;
    // A touch with nothing left of that tag says so in an error line.
    auto touch = [&](const char* tag) {
        // The touch command succeeds even when it finds no object, so a miss shows only as a rise
        // in the count of these error lines.
        const int misses = log.count("no active object");
        EXPECT_TRUE(run(std::string("touch ") + tag));
        return log.count("no active object") == misses;
    };
    // Each tag is worked until a touch misses, then the next one takes over: with two boats, the
    // third "#Boat" misses and the hunters follow. The test on touched comes first, so nothing
    // more is touched once the total is reached.
    for (const char* tag : {"#Boat", "#Hunter", "#Character", "#Scuba", "#Star", "#Fish"})
        while (touched < total && touch(tag)) {
            ++touched;
            ASSERT_TRUE(run("frames 2"));
        }
    // The loop cannot go past total, so a difference here means the tags ran out while the level
    // still counted targets.
    EXPECT_EQ(touched, total);
    ASSERT_TRUE(run("wait 2.5"));  // a boat's completion check comes 2 s after it sank
    auto s = state();
    // The game's count of finished targets is compared with the total, so a target that was
    // touched but not counted shows up here.
    EXPECT_EQ(s["LevelInfo"]["_iTargetDoneCount"], total);
    EXPECT_EQ(s["GameManager"]["m_GameState"], "LC");
}

// Levels 1 to 15 each appear once, under one of the two scenes. A pair listed twice would give two
// cases the same name.
INSTANTIATE_TEST_SUITE_P(Career, TargetLevels,
                         testing::Values(Played{"GamePlay_Surface", 1}, Played{"GamePlay_Surface", 3},
                                         Played{"GamePlay_Surface", 5}, Played{"GamePlay_Surface", 7},
                                         Played{"GamePlay_Surface", 8}, Played{"GamePlay_Surface", 10},
                                         Played{"GamePlay_Surface", 12}, Played{"GamePlay_Surface", 14},
                                         Played{"GamePlay_UnderWater", 2}, Played{"GamePlay_UnderWater", 4},
                                         Played{"GamePlay_UnderWater", 6}, Played{"GamePlay_UnderWater", 9},
                                         Played{"GamePlay_UnderWater", 11}, Played{"GamePlay_UnderWater", 13},
                                         Played{"GamePlay_UnderWater", 15}),
                         nameOf);

TEST(TargetDumps, DumpObjectsListsEachTargetWithItsStateFields) {
    // The tags are written without the '#' of the touch command, as they are compared with the
    // "tag" value in the dump.
    struct Case {
        const char* scene;
        int level;
        std::vector<std::pair<const char*, const char*>> tagAndField;  // tag, "Behaviour.field"
    } cases[] = {
        {"GamePlay_Surface", 7,
         {{"Hunter", "HunterBehavior.m_HunterState"}, {"Boat", "BoatHandler.markerActive"},
          {"Star", "StarHandler.mb_Taken"}, {"Mine", "SeaMine.mb_Blasted"}}},
        {"GamePlay_UnderWater", 4,
         {{"Scuba", "ScubaDiver.m_ScubaState"}, {"School", "FishBehavior.wayPoint"}, {"Mine", "SeaMine.mb_Blasted"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        testing_support::GameHarness game;
        std::string error;
        ASSERT_TRUE(game.driver().execute("store set-int SelectedLevelA " + std::to_string(c.level), error));
        ASSERT_TRUE(game.driver().execute(std::string("scene ") + c.scene, error));
        ASSERT_TRUE(game.driver().execute("frames 3", error));
        // The dump is printed to standard output, so capturing starts after the set-up commands
        // and the text must begin with "objects ". Those eight characters are cut off before
        // parsing.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game.driver().execute("dump objects", error));
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(out.rfind("objects ", 0), 0u);
        const auto list = nlohmann::json::parse(out.substr(8));
        for (auto [tag, field] : c.tagAndField) {
            SCOPED_TRACE(tag);
            const std::string f = field;
            // Split at the first dot: "SeaMine.mb_Blasted" gives the behaviour "SeaMine" and the
            // field "mb_Blasted".
            const std::string behaviour = f.substr(0, f.find('.')), name = f.substr(f.find('.') + 1);
            int found = 0;
            for (const auto& o : list)
                if (o["tag"] == tag) {
                    // Every object with the tag is checked, and the count keeps a tag that matches
                    // nothing from passing unseen.
                    ++found;
                    ASSERT_TRUE(o.contains("state")) << o.dump();
                    EXPECT_TRUE(o["state"][behaviour].contains(name)) << o.dump();
                }
            EXPECT_GT(found, 0);
        }
    }
}

// The HUD's minimap shows the level's targets and mines; a rammed boat's
// marker goes off and its dot with it.
TEST(TargetDumps, TheMinimapDropsASunkBoat) {
    testing_support::GameHarness game;
    std::string error;
    for (const char* line : {"store set-int SelectedLevelA 7", "scene GamePlay_Surface", "frames 3"})
        ASSERT_TRUE(game.driver().execute(line, error)) << error;
    // Parses a fresh state on each call, so the number is that of the last frame run.
    auto blips = [&] { return nlohmann::json::parse(game.driver().stateJson())["MinimapDisc"]["blips"].get<int>(); };
    const int before = blips();
    EXPECT_EQ(before, 2 + 1 + 3 + 2 + 2);  // boats, hunter, people, stars, mines
    ASSERT_TRUE(game.driver().execute("touch #Boat", error)) << error;
    ASSERT_TRUE(game.driver().execute("frames 2", error)) << error;
    // With the ten dots counted above, nine must be left.
    EXPECT_EQ(blips(), before - 1);
}

// A school is one dot until its last fish is eaten; a mine's goes when it blows.
TEST(TargetDumps, TheMinimapDropsAnEatenSchoolAndABlownMine) {
    testing_support::GameHarness game;
    std::string error;
    // A failed ASSERT leaves only this lambda; the test itself carries on with its next line.
    auto run = [&](const std::string& line) { ASSERT_TRUE(game.driver().execute(line, error)) << line << ": " << error; };
    for (const char* line : {"store set-int SelectedLevelA 4", "scene GamePlay_UnderWater", "frames 3"}) run(line);
    auto blips = [&] { return nlohmann::json::parse(game.driver().stateJson())["MinimapDisc"]["blips"].get<int>(); };
    const int before = blips();
    // Seven of the school's eight fish. The count must hold through all of them and fall by one
    // with the eighth.
    for (int i = 0; i < 7; ++i) {
        run("touch #Fish");
        run("frames 2");
    }
    EXPECT_EQ(blips(), before);  // one fish is left
    run("touch #Fish");
    run("frames 2");
    EXPECT_EQ(blips(), before - 1);
    // The mine is touched by the tag Bomb, though the object whose state holds SeaMine is tagged
    // Mine. The school differs likewise: Fish is touched, School is listed.
    run("touch #Bomb");
    run("frames 2");
    EXPECT_EQ(blips(), before - 2);
}

// Under water the minimap tells a target over the shark's path from one
// under it; at the surface every target stays a dot.
TEST(TargetDumps, UnderWaterTheMinimapPointsUpAndDownToTargetsOffThePath) {
    for (const char* scene : {"GamePlay_UnderWater", "GamePlay_Surface"}) {
        SCOPED_TRACE(scene);
        testing_support::GameHarness game;
        std::string error;
        auto run = [&](const std::string& line) { ASSERT_TRUE(game.driver().execute(line, error)) << line << ": " << error; };
        run("store set-int SelectedLevelA 2");
        run(std::string("scene ") + scene);
        run("frames 3");
        engine::Engine& e = game.engine();
        const glm::vec3 shark = e.findWithTag("Player")->transform().position();
        std::vector<engine::GameObject*> marked;
        for (auto* m : e.findComponents<engine::MapMarker>())
            if (m->icon != "Mine") marked.push_back(&m->gameObject());
        ASSERT_GE(marked.size(), 2u);
        auto count = [&](const char* sprite) {
            int n = 0;
            // Only dots that can be seen count: an image with zero alpha is passed over. The whole
            // condition is a bool, adding 0 or 1.
            for (auto* img : e.findComponents<engine::Image>())
                n += img->gameObject().name() == "Minimap_Dot" && img->color.a > 0 && img->sprite == sprite;
            return n;
        };
        auto lift = [&](engine::GameObject& o, float dy) {
            // Only the height changes, measured from where the shark was at the start; x and z
            // stay as they were.
            glm::vec3 p = o.transform().position();
            o.transform().setPosition({p.x, shark.y + dy, p.z});
        };
        // Levelling all targets first gives a count of zero arrows, so those seen later come from
        // the two moves alone.
        for (auto* o : marked) lift(*o, 0);
        run("frames 1");
        EXPECT_EQ(count("icon_up") + count("icon_down"), 0);
        lift(*marked[0], 4);
        lift(*marked[1], -4);
        run("frames 1");
        const bool under = std::string(scene) == "GamePlay_UnderWater";
        // One target 4 above and one 4 below give one arrow each way under water, and none at the
        // surface.
        EXPECT_EQ(count("icon_up"), under ? 1 : 0);
        EXPECT_EQ(count("icon_down"), under ? 1 : 0);
    }
}

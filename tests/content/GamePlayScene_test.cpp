/*
 * Loads the gameplay scenes into a real engine and compares what was built with the level layouts
 * it was built from. The level to play is handed over through StaticVariables, which are set
 * before a scene is loaded and read while it is being built. After loading, the tests run a frame
 * or two and then look at the manager, the level object, the driver's state JSON or the builder's
 * returned struct. Since those statics are shared by the whole process, each test works inside a
 * Scenes, which resets them at both ends. Log captures show what the builder complained about.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "content/GamePlayScene.h"
#include "content/LevelLayout.h"
#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

using apex::StaticVariables;

namespace {

// An engine with the store, the systems and the registered content the scenes need. The members
// are declared in order of dependence: the engine holds a plain pointer to the store, which was
// opened in the directory, so they must be destroyed in the reverse order.
struct Scenes {
    testing_support::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> e;
    Scenes() {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
        e->addSystem<engine::Tweener>();
        e->addSystem<engine::UiSystem>(*e);
        e->addSystem<engine::Navigation>(*e);  // the people and boats walk on it
        apex::registerCoreContent(*e);
        // Statics outlive a test, so values left by an earlier one would otherwise choose the
        // level here.
        StaticVariables::ResetInMemory();
    }
    ~Scenes() {
        // The engine goes first, so that anything its teardown writes into the statics is wiped by
        // the reset after it.
        e.reset();
        StaticVariables::ResetInMemory();
    }
};

}  // namespace

TEST(CoreScenes, EveryBuiltInLevelPlaysInItsScene) {
    Scenes s;
    struct Scene {
        std::string_view name;
        apex::e_GamePlay play;
    } scenes[] = {{apex::kSurfaceScene, apex::e_GamePlay::Surface}, {apex::kUnderWaterScene, apex::e_GamePlay::UnderWater}};
    for (auto& sc : scenes) {
        auto catalog = apex::LevelCatalog::load(apex::defaultLevelsDir());
        for (auto& layout : catalog.levels(sc.play)) {
            SCOPED_TRACE(std::string(sc.name) + " level " + std::to_string(layout.level));
            engine::log::Capture log;
            // Both statics must be set before the load, because the scene is built for the level
            // they name at that moment.
            StaticVariables::m_GamePlay = sc.play;
            StaticVariables::mi_CurrentLevel = layout.level;
            s.e->loadSceneNow(sc.name);
            s.e->runFrame(1.f / 60);
            s.e->runFrame(1.f / 60);
            auto* gm = apex::GameManager::_instance;
            ASSERT_NE(gm, nullptr);
            auto* level = gm->scr_LevelInfo.get();
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->gameObject().name(), "Level_" + std::to_string(layout.level));
            EXPECT_GT(level->_iTotatlTargets, 0);
            EXPECT_EQ(level->mf_LevelTime, layout.time);
            EXPECT_EQ(gm->mg_CurrentShark->transform().position(), layout.startPosition);
            // Only the played level is built.
            int built = 0;
            // The list may hold empty references for levels that were not built, so filled entries
            // are counted rather than the list's size.
            for (auto& entry : gm->mlist_Levels) built += entry.get() != nullptr;
            EXPECT_EQ(built, 1);
            EXPECT_EQ(s.e->find("Levels")->children().size(), 1u);
            // The capture is made anew for each level, so an error is reported under the level
            // that caused it.
            EXPECT_EQ(log.count("[error]"), 0) << (log.lines().empty() ? "" : log.lines().front());
        }
    }
}

TEST(CoreScenes, ScenesAreRegisteredWithTheirIndicesAndTheProfileIsInTheState) {
    Scenes s;
    EXPECT_TRUE(s.e->hasScene("GamePlay_Surface"));
    EXPECT_TRUE(s.e->hasScene("GamePlay_UnderWater"));
    // Loading by index is only a request, and the scene changes at the end of a frame. That is why
    // two frames follow, unlike loadSceneNow in the other tests.
    EXPECT_TRUE(s.e->loadScene(apex::kUnderWaterSceneIndex));
    s.e->runFrame(1.f / 60);  // loads at the end of this frame
    s.e->runFrame(1.f / 60);  // the scene's first frame
    EXPECT_EQ(s.e->sceneName(), "GamePlay_UnderWater");
    // Loaded straight away (not through the store), the play type follows the scene.
    EXPECT_EQ(StaticVariables::m_GamePlay, apex::e_GamePlay::UnderWater);
    EXPECT_TRUE(s.e->hasTemplate("PlayerShark_1"));
    // Every template a kind names exists, and so does each kind's default.
    int templates = 0;
    for (const apex::TargetKindRow& row : apex::targetKinds()) {
        for (const std::string& t : row.templateNames()) {
            EXPECT_TRUE(s.e->hasTemplate(t)) << t;
            ++templates;
        }
        // A kind may have no default template; the null is skipped.
        if (row.defaultTemplate) {
            EXPECT_TRUE(s.e->hasTemplate(row.defaultTemplate)) << row.defaultTemplate;
        }
    }
    // The exact total keeps the loop above from passing on an emptied or shortened table: 2 + 1 +
    // 19 + 1 + 1 = 24.
    EXPECT_EQ(templates, 24);  // 2 boats, a hunter, 10 + 9 people, a diver, a star

    apex::Driver driver(*s.e, 60, {});
    auto state = nlohmann::json::parse(driver.stateJson());
    // The level really played is written back to the static: the scene lacks level 1, so its
    // lowest, 2, is taken.
    EXPECT_EQ(state["StaticVariables"]["mi_CurrentLevel"], 2);  // level 1 is not down here
    EXPECT_EQ(state["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(state["GameManager"]["mi_DamageScore"], 0);
    EXPECT_EQ(state["GameManager"]["_isTimeBasedLF"], false);
    EXPECT_EQ(state["LevelInfo"]["_iTotatlTargets"], 7);  // two divers, a star, four fish
    EXPECT_EQ(state["TimerHandler"]["TimerCanRun"], false);
    // Only the presence of these fields is checked, not their values.
    for (const char* f : {"TimeInSec", "min", "Sec", "MilliSec"}) EXPECT_TRUE(state["TimerHandler"].contains(f)) << f;
    EXPECT_EQ(state["InGameUIHandler"]["YArrowsParent"], true);
    EXPECT_EQ(state["InGameUIHandler"]["mg_UnderWaterHelp"], true);
}

// Calls the builder directly with a document of its own, to see both the struct it returns and how
// it treats a target it cannot make.
TEST(CoreScenes, TheBuilderHandsOverWhatItMadeAndLeavesOutTargetsWithUnknownTemplates) {
    Scenes s;
    StaticVariables::mi_CurrentLevel = 3;
    apex::GamePlayScene scene;
    // The callback runs inside loadSceneNow and fills the local by reference, so the local has to
    // outlive the load.
    s.e->registerScene("One", 60, [&scene](engine::Engine& e) {
        scene = apex::buildGamePlayScene(e, apex::e_GamePlay::Surface, R"({"levels": [
            {"level": 1, "start": {"position": [0, 0, 0]}, "people": [[0, 0, 5]]},
            {"level": 3, "start": {"position": [1, 0, -9], "rotation": [0, 90, 0]}, "fish": 2,
             "people": [[0, 0, 5], {"template": "Char_Nobody", "position": [1, 0, 5]}], "stars": [[2, 1, 0]]}]})",
                                         "one.json");
    });
    engine::log::Capture log;
    s.e->loadSceneNow("One");
    s.e->runFrame(1.f / 60);
    // Entries are counted from 1 in messages: "people 2" is the second in the list.
    EXPECT_TRUE(log.contains("level layouts one.json: level 3 people 2: no object template \"Char_Nobody\"; left out"));
    ASSERT_NE(scene.manager, nullptr);
    EXPECT_EQ(scene.manager, apex::GameManager::_instance);
    EXPECT_EQ(scene.ui, apex::InGameUIHandler::_instance);
    EXPECT_EQ(scene.camera, s.e->find("Main Camera"));
    EXPECT_EQ(scene.canvas, s.e->find("GameCanvas"));
    EXPECT_NE(scene.timer, nullptr);
    ASSERT_NE(scene.level, nullptr);
    EXPECT_EQ(scene.level, scene.manager->scr_LevelInfo.get());
    EXPECT_EQ(scene.levelNumber, 3);
    ASSERT_NE(scene.layout, nullptr);
    // The same address, not just equal contents: the layout points into the catalog that the
    // returned struct carries.
    EXPECT_EQ(scene.layout, scene.catalog->find(apex::e_GamePlay::Surface, 3));
    EXPECT_EQ(scene.startPosition, glm::vec3(1, 0, -9));
    EXPECT_EQ(s.e->find("Level_1"), nullptr);
    // The rest of the level is there: one person, one star, two fish.
    EXPECT_EQ(scene.level->remainingString(), "0_0_1_0_1_2");
    // The person left out is not counted, so the total is 1 + 1 + 2 = 4 and matches what can
    // really be eaten.
    EXPECT_EQ(scene.level->_iTotatlTargets, 4);
    EXPECT_NE(s.e->find("Target_Human_1"), nullptr);
    EXPECT_EQ(s.e->find("Target_Human_2"), nullptr);
}

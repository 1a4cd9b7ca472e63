#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "content/GamePlayScene.h"
#include "content/LevelLayout.h"
#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

using apex::StaticVariables;

namespace {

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
        apex::registerCoreContent(*e);
        StaticVariables::ResetInMemory();
    }
    ~Scenes() {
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
        for (auto& layout : apex::parseLevelLayouts(apex::builtInLayouts(sc.play), sc.name)) {
            SCOPED_TRACE(std::string(sc.name) + " level " + std::to_string(layout.level));
            engine::log::Capture log;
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
            EXPECT_EQ(log.count("[error]"), 0) << (log.lines().empty() ? "" : log.lines().front());
        }
    }
}

TEST(CoreScenes, ScenesAreRegisteredWithTheirIndicesAndTheProfileIsInTheState) {
    Scenes s;
    EXPECT_TRUE(s.e->hasScene("GamePlay_Surface"));
    EXPECT_TRUE(s.e->hasScene("GamePlay_UnderWater"));
    EXPECT_TRUE(s.e->loadScene(apex::kUnderWaterSceneIndex));
    s.e->runFrame(1.f / 60);  // loads at the end of this frame
    s.e->runFrame(1.f / 60);  // the scene's first frame
    EXPECT_EQ(s.e->sceneName(), "GamePlay_UnderWater");
    // Loaded straight away (not through the store), the play type follows the scene.
    EXPECT_EQ(StaticVariables::m_GamePlay, apex::e_GamePlay::UnderWater);
    EXPECT_TRUE(s.e->hasTemplate("PlayerShark_1"));
    for (const char* t : {"Hunter", "ScubaDiver", "Boat_1", "Boat_2", "Star", "Char_Male_10", "Char_FeMale_9"})
        EXPECT_TRUE(s.e->hasTemplate(t)) << t;

    apex::Driver driver(*s.e, 60, {});
    auto state = nlohmann::json::parse(driver.stateJson());
    EXPECT_EQ(state["StaticVariables"]["mi_CurrentLevel"], 2);  // level 1 is not down here
    EXPECT_EQ(state["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(state["GameManager"]["mi_DamageScore"], 0);
    EXPECT_EQ(state["GameManager"]["_isTimeBasedLF"], false);
    EXPECT_EQ(state["LevelInfo"]["_iTotatlTargets"], 3);
    EXPECT_EQ(state["TimerHandler"]["TimerCanRun"], false);
    for (const char* f : {"TimeInSec", "min", "Sec", "MilliSec"}) EXPECT_TRUE(state["TimerHandler"].contains(f)) << f;
    EXPECT_EQ(state["InGameUIHandler"]["YArrowsParent"], true);
    EXPECT_EQ(state["InGameUIHandler"]["mg_UnderWaterHelp"], true);
}

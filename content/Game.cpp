#include "content/Game.h"

#include "content/DemoScene.h"
#include "content/GamePlayScene.h"
#include "content/GamePlayWorld.h"
#include "content/LevelLayout.h"
#include "content/MenuScenes.h"
#include "game/menus/SceneRoute.h"
#include "game/menus/Sound_Manager.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

void registerGame(engine::Engine& engine, const std::filesystem::path& levelsDir) {
    registerDemoScene(engine);
    auto levels = std::make_shared<const LevelCatalog>(LevelCatalog::load(levelsDir.empty() ? defaultLevelsDir() : levelsDir));
    registerGamePlayWorld(engine, levels);
    registerMenuScenes(engine, levels);
    // Lives for the whole run, through every scene change.
    createSoundManager(engine);
    // A fresh save starts with sound and music on, as the menu sets them on
    // its first start, also when a level is opened directly.
    if (engine::KeyValueStore* store = engine.store(); store && !store->hasKey(StaticVariables::kSoundOn)) {
        store->setInt(StaticVariables::kSoundOn, 1);
        store->setInt(StaticVariables::kMusicOn, 1);
        store->setInt(StaticVariables::kSoundOn, StaticVariables::iSoundStatus.get() == 1 ? 1 : 0);
    }
}

std::string firstSceneName(engine::Engine&) { return std::string(kStartScene); }

}  // namespace apex

#include "game/Game.h"

#include "content/DemoScene.h"
#include "content/GamePlayScene.h"
#include "content/GamePlayWorld.h"
#include "game/menus/Sound_Manager.h"
#include "platform/core/Engine.h"

namespace apex {

void registerGame(engine::Engine& engine) {
    registerDemoScene(engine);
    registerGamePlayWorld(engine);
    // Lives for the whole run, through every scene change.
    createSoundManager(engine);
}

std::string firstSceneName(engine::Engine&) { return std::string(kSurfaceScene); }

}  // namespace apex

#include "game/Game.h"

#include "content/DemoScene.h"
#include "content/GamePlayScene.h"
#include "game/menus/Sound_Manager.h"
#include "platform/core/Engine.h"

namespace apex {

void registerGame(engine::Engine& engine) {
    registerDemoScene(engine);
    registerCoreContent(engine);
    // Lives for the whole run, through every scene change.
    createSoundManager(engine);
}

std::string firstSceneName(engine::Engine&) { return std::string(kSurfaceScene); }

}  // namespace apex

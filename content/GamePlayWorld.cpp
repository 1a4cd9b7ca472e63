#include "content/GamePlayWorld.h"

#include <string>

#include "content/CreatureTemplates.h"
#include "content/GamePlayScene.h"
#include "content/LevelLayout.h"
#include "content/PlayerRig.h"
#include "content/SeaWorld.h"
#include "game/core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace apex {
namespace {

void buildWorld(engine::Engine& e, e_GamePlay play, std::string_view scene) {
    buildGamePlayScene(e, play, builtInLayouts(play), scene);
    buildSeaWorld(e, play);
    GameManager* manager = e.findComponent<GameManager>(true);
    engine::GameObject* camera = e.find("Main Camera");
    engine::GameObject* canvas = e.find("GameCanvas");
    if (!manager || !camera || !canvas) {
        engine::log::error("The gameplay scene lacks its controller, camera or canvas");
        return;
    }
    addPlayerRig(e, *manager, *camera, *canvas);
}

}  // namespace

void registerGamePlayWorld(engine::Engine& engine) {
    registerCoreContent(engine);
    registerCreatureTemplates(engine);
    engine.registerScene(std::string(kSurfaceScene), kSurfaceSceneIndex,
                         [](engine::Engine& e) { buildWorld(e, e_GamePlay::Surface, kSurfaceScene); });
    engine.registerScene(std::string(kUnderWaterScene), kUnderWaterSceneIndex,
                         [](engine::Engine& e) { buildWorld(e, e_GamePlay::UnderWater, kUnderWaterScene); });
}

}  // namespace apex

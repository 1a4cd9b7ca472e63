/*
 * Records where to go, opens the loading scene to get there, and maps level numbers to gameplay
 * scenes.
 */
#include "game/menus/SceneRoute.h"

#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace apex {

bool GoThroughLoading(engine::Engine& e, const std::string& target) {
    // Stored before the scene change, because the loading page reads it to learn its target.
    StaticVariables::_sSceneToLoad = target;
    // True here means the loading scene opened, not that the target exists.
    if (e.loadScene(kLoadingScene)) return true;
    engine::log::error("---- There is no loading scene: opening \"" + target + "\" directly");
    if (e.loadScene(target)) return true;
    engine::log::error("---- Scene \"" + target + "\" does not exist either");
    return false;
}

// The pattern turns at 8: odd levels are on the surface up to 7, even ones from 8 on, so 7 and 8
// share a scene.
std::string_view GamePlaySceneOf(int level) {
    switch (level) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: case 14: return "GamePlay_Surface";
        case 2: case 4: case 6: case 9: case 11: case 13: case 15: return "GamePlay_UnderWater";
        default: return {};
    }
}

}  // namespace apex

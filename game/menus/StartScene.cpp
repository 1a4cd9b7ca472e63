/*
 * Loads the menu scene by index on the first frame and, if that fails, logs without retrying.
 */
#include "game/menus/StartScene.h"

#include "game/menus/SceneRoute.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace apex {

void OpenMenuOnStart::onFirstFrame() {
    if (!engine().loadScene(kMenuSceneIndex)) engine::log::error("---- The menu scene is missing: the start scene stays");
}

}  // namespace apex

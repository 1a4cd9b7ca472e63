#include "game/Game.h"

#include "content/DemoScene.h"
#include "platform/core/Engine.h"

namespace apex {

void registerGame(engine::Engine& engine) { registerDemoScene(engine); }

std::string firstSceneName(engine::Engine&) { return "Demo"; }

}  // namespace apex

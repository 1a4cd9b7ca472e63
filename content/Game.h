#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace apex {
// Registers the game's scenes and object templates with the engine.
void registerGame(engine::Engine& engine);
// The scene the program starts in when none is asked for (build index 0).
std::string firstSceneName(engine::Engine& engine);
}  // namespace apex

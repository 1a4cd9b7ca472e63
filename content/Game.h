#pragma once
#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace apex {
// Registers the game's scenes and object templates with the engine, with the
// level layouts read from `levelsDir` (empty: "levels" beside the program).
void registerGame(engine::Engine& engine, const std::filesystem::path& levelsDir = {});
// The scene the program starts in when none is asked for (build index 0).
std::string firstSceneName(engine::Engine& engine);
}  // namespace apex

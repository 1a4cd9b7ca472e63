#pragma once
namespace engine { class Engine; }
namespace apex {
// Registers the game's scenes and object templates with the engine.
void registerGame(engine::Engine& engine);
}  // namespace apex

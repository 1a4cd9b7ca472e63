#pragma once
namespace engine {
class Engine;
}
namespace apex {
// The playable gameplay scenes: the session, levels and pages, then the sea
// world, the player's follow camera and stick, and the real creatures.
void registerGamePlayWorld(engine::Engine& engine);
}  // namespace apex

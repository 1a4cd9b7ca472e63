#pragma once
#include <memory>

namespace engine {
class Engine;
}
namespace apex {
class LevelCatalog;
// The playable gameplay scenes: the session, the played level and the
// pages, then the sea world, the player's follow camera and stick, and the
// real creatures.
void registerGamePlayWorld(engine::Engine& engine, std::shared_ptr<const LevelCatalog> catalog);
}  // namespace apex

#pragma once
namespace engine {
class Engine;
}
#include <memory>

namespace apex {
class LevelCatalog;
// The scenes around play: the start scene, the menu with its level
// selection, the loading scene, the shark store and the notifications page.
// The level cards' pictures are painted from the catalog's layouts.
void registerMenuScenes(engine::Engine& engine, std::shared_ptr<const LevelCatalog> levels = nullptr);
}  // namespace apex

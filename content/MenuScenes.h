#pragma once
namespace engine {
class Engine;
}
namespace apex {
// The scenes around play: the start scene, the menu with its level
// selection, the loading scene, the shark store and the notifications page.
void registerMenuScenes(engine::Engine& engine);
}  // namespace apex

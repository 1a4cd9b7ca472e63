#pragma once
namespace engine {
class Engine;
}
namespace apex {
// The templates of one played level without the real sharks: placeholder
// sharks "PlayerShark_" + n (a body, a volume and the health a level reads),
// and the real people and targets. The game registers its real sharks over
// these; the game-core tests play levels with them as they are.
void registerCoreTemplates(engine::Engine& engine);
// "PlayerShark_" + n as a placeholder; not steerable, it is no playable shark.
void registerPlaceholderShark(engine::Engine& engine, int n, bool steerable);
inline constexpr int kPlaceholderSharks = 6;
}  // namespace apex

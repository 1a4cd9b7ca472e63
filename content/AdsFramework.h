#pragma once
// The ad framework of a run: the local ad networks (with the promoted games
// their pages show) and the object of the first scene that survives every
// scene load, holding the orchestrator, the networks' mediation, the reward
// callbacks with the coins pop-up, the full-screen switch, the loading
// indicator and the welcome gift.
#include <cstdint>
#include <string>

namespace engine {
class Engine;
class GameObject;
}

namespace apex {

// Adds the local ad networks: seeded with the run's seed; headless runs
// watch every ad to its end by themselves, a window leaves it to the player;
// "ads.json" in the data folder may say otherwise.
void installAdNetworks(engine::Engine& engine, bool headless, std::uint64_t seed);

// The framework's object ("AdManager"), kept across scene loads. Made once
// per run: a second call returns the first one's object.
engine::GameObject& createAdsFramework(engine::Engine& engine);

// The promoted games' posters, as pictures of the engine's picture system.
void addAdPosters(engine::Engine& engine);

}  // namespace apex

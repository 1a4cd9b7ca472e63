#pragma once
namespace engine {
class Engine;
}
namespace apex {
// Placeholder object templates of one played level: "PlayerShark_" + n, the
// people "Char_Male_" 1..10 and "Char_FeMale_" 1..9, "Hunter", "ScubaDiver",
// "Boat_1", "Boat_2" and "Star", each with its tag and a touch volume. The
// shark and target behaviours register their real templates over these.
void registerCoreTemplates(engine::Engine& engine);
inline constexpr int kPlaceholderSharks = 6;
}  // namespace apex

#pragma once
// The object templates of what the shark hunts and what hurts it:
//   "Hunter", "Bullet", "ScubaDiver", "Boat_1", "Boat_2", "Star",
//   "StarSparkle", "SeaMine" (floating), "SeaMine_Moored" (on a chain) and
//   "FishSchool" (a school of kFishPerSchool fish, given way-points by its level).
namespace engine {
class Engine;
}

namespace apex {

inline constexpr int kFishPerSchool = 6;

void registerTargetTemplates(engine::Engine& engine);

}  // namespace apex

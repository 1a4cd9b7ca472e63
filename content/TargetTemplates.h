#pragma once
// The object templates of what the shark hunts and what hurts it:
//   "Hunter", "Bullet", "ScubaDiver", "Boat_1", "Boat_2", "Star",
//   "StarSparkle", "SeaMine" (floating), "SeaMine_Moored" (on a chain) and
//   "FishSchool" (a school of kFishPerSchool fish, given way-points by its level).
#include <string_view>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace apex {

struct LevelLayout;
struct PlacedTarget;

inline constexpr int kFishPerSchool = 8;

void registerTargetTemplates(engine::Engine& engine);

// What a layout entry sets on a target made from it beyond its place (a hunter's range).
void configureTarget(engine::GameObject& target, const PlacedTarget& entry);
// The level's mines and fish schools, under its object; they are not counted
// as targets (the fish are, by the level's fish count).
void placeHazards(engine::Engine& engine, const LevelLayout& layout, std::string_view source, engine::GameObject& level);

}  // namespace apex

#pragma once
// The world around a played level: sky, sun and sea; at the surface a beach
// with its scenery, the solid water the shark swims on and the navigation
// surfaces for swimmers and walkers; underwater a sea bed with rocks.
#include "game/core/StaticVariables.h"

namespace engine {
class Engine;
}

namespace apex {

// Where the world's parts lie, for level layouts and tests.
namespace sea {
inline constexpr float kWaterLine = 0;        // the sea's surface at rest
inline constexpr float kWaterFloor = -0.32f;  // top of the solid "Water" the surface shark rests on
inline constexpr float kShoreZ = 30;          // the beach meets the water here
inline constexpr float kBeachSlope = 4.5f;    // degrees
inline constexpr float kSandDrag = 6.f;       // extra drag on what lies on the beach
inline constexpr float kSeaBedDepth = -14;    // underwater scenes
// The level's water, the only water swimmers and boats find their way on: at
// the surface the bay from the shore out past the buoys, underwater the
// hunting ground inside its unseen edges (where divers turn back).
inline constexpr float kBayHalfWidth = 45;     // x -45..45
inline constexpr float kBayFarZ = -60;         // z -60..27: out past the buoys, room for a match's rivals,
inline constexpr float kBayNearZ = 27;         // and in to just short of the wash
inline constexpr float kGroundHalfWidth = 48;  // underwater: x -48..48
inline constexpr float kGroundMidZ = -5;       // and z -53..43
struct Area {
    float minX, maxX, minZ, maxZ;
    bool contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};
Area levelWater(e_GamePlay play);
// Height of the sand at a distance along +Z (below the water before the shore).
float beachHeight(float z);
}  // namespace sea

struct LevelLayout;

// The world of a played level, in the look and with the props its layout
// gives (null: the scene's own look).
void buildSeaWorld(engine::Engine& engine, e_GamePlay play, const LevelLayout* layout = nullptr);

}  // namespace apex

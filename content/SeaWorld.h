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
// Height of the sand at a distance along +Z (below the water before the shore).
float beachHeight(float z);
}  // namespace sea

struct LevelLayout;

// The world of a played level, in the look and with the props its layout
// gives (null: the scene's own look).
void buildSeaWorld(engine::Engine& engine, e_GamePlay play, const LevelLayout* layout = nullptr);

}  // namespace apex

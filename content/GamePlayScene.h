#pragma once
#include <string_view>

#include "game/core/StaticVariables.h"

namespace engine {
class Engine;
}

namespace apex {

inline constexpr std::string_view kSurfaceScene = "GamePlay_Surface";
inline constexpr std::string_view kUnderWaterScene = "GamePlay_UnderWater";
inline constexpr int kSurfaceSceneIndex = 4;
inline constexpr int kUnderWaterSceneIndex = 5;

// Builds a gameplay scene from a layout document: the session controller,
// every level of the document with its groups, targets and spawners, the
// start points, the clock, and the in-level canvas with all its pages.
void buildGamePlayScene(engine::Engine& engine, e_GamePlay play, std::string_view layouts, std::string_view source);

// The two gameplay scenes (with the built-in layouts), the placeholder
// templates, and the profile in `dump state`.
void registerCoreContent(engine::Engine& engine);

}  // namespace apex

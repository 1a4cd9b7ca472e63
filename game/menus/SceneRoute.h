#pragma once
// The game's scenes and the one way between them: every change between the
// menu, the store and a level passes through the loading scene, which opens
// the scene named in the profile's `_sSceneToLoad`.
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace apex {

inline constexpr std::string_view kStartScene = "StartScene";
inline constexpr std::string_view kMenuScene = "0_Menu";
inline constexpr std::string_view kLoadingScene = "LoadingScene";
inline constexpr std::string_view kUpgradeScene = "Upgrade";
inline constexpr std::string_view kPushScene = "PushController";
inline constexpr int kStartSceneIndex = 0;
inline constexpr int kMenuSceneIndex = 1;
inline constexpr int kLoadingSceneIndex = 2;
inline constexpr int kUpgradeSceneIndex = 3;
inline constexpr int kPushSceneIndex = 6;

// Stores `target` in `_sSceneToLoad` and opens the loading scene, which
// checks the name. Without a loading scene (a scene tested on its own) it
// opens `target` directly. False, with an error line, when nothing opens.
bool GoThroughLoading(engine::Engine& engine, const std::string& target);

// The gameplay scene of a level number (the same table for both modes);
// empty for a number outside 1..15.
std::string_view GamePlaySceneOf(int level);

}  // namespace apex

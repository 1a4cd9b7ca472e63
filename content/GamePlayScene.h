#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "content/LevelLayout.h"
#include "game/core/StaticVariables.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace apex {

class GameManager;
class InGameUIHandler;
class LevelInfo;
class TimerHandler;
class AIMultiPlayerSetup;

inline constexpr std::string_view kSurfaceScene = "GamePlay_Surface";
inline constexpr std::string_view kUnderWaterScene = "GamePlay_UnderWater";
inline constexpr int kSurfaceSceneIndex = 4;
inline constexpr int kUnderWaterSceneIndex = 5;
inline std::string_view gamePlaySceneName(e_GamePlay play) {
    return play == e_GamePlay::UnderWater ? kUnderWaterScene : kSurfaceScene;
}

// What a built gameplay scene hands to the layers dressed over it, so none
// of them has to find its objects by name.
struct GamePlayScene {
    e_GamePlay play = e_GamePlay::Surface;
    GameManager* manager = nullptr;
    InGameUIHandler* ui = nullptr;
    TimerHandler* timer = nullptr;
    engine::GameObject* camera = nullptr;  // "Main Camera"
    engine::GameObject* canvas = nullptr;  // "GameCanvas"
    engine::GameObject* effects = nullptr;
    engine::GameObject* levels = nullptr;  // the root of the level objects
    LevelInfo* level = nullptr;            // the level built for play; null when the scene has none
    AIMultiPlayerSetup* match = nullptr;   // in the multiplayer mode, the match
    int levelNumber = 0;
    // Every level of both scenes as read, and the played one's layout (null when none is
    // played), for dressings that read more of it.
    std::shared_ptr<const LevelCatalog> catalog;
    const LevelLayout* layout = nullptr;
    glm::vec3 startPosition{0.f};
    glm::quat startRotation{1, 0, 0, 0};
};

// Scene settings of the session controller: the test override plays
// `testLevel` with `testShark` whatever the profile says.
struct GamePlaySettings {
    bool isTest = false;
    int testLevel = 1;
    int testShark = 1;
};

// Builds a gameplay scene: the session controller, the one level to be
// played (the saved level when the scene has it, else the scene's first)
// with its groups, targets, spawners and start point, the clock, and the
// in-level canvas with all its pages.
GamePlayScene buildGamePlayScene(engine::Engine& engine, e_GamePlay play, std::shared_ptr<const LevelCatalog> catalog,
                                 const GamePlaySettings& settings = {});
// The same from one layout document (tests and tools).
GamePlayScene buildGamePlayScene(engine::Engine& engine, e_GamePlay play, std::string_view layouts,
                                 std::string_view source, const GamePlaySettings& settings = {});

// What is built over the core scene (the sea, the player's rig).
using GamePlayDressing = std::function<void(engine::Engine&, const GamePlayScene&)>;

// The placeholder templates, the profile in `dump state`, and the two
// gameplay scenes, each registered once: built from `catalog`, then dressed.
void registerCoreContent(engine::Engine& engine, std::shared_ptr<const LevelCatalog> catalog,
                         GamePlayDressing dressing = {});
// The same with the level files of the default folder.
void registerCoreContent(engine::Engine& engine);

}  // namespace apex

/*
 * Tests derive from the fixture, call play() to load a level and run its first frame, then move
 * simulated time on with frames() or seconds(). The builder registered in SetUp reads layouts_ and
 * playType_ when the scene loads, so both must be set before a load. The short accessors
 * dereference the singletons of the loaded scene and must not be called before a load or after the
 * level has been left. Save values and instance pointers are static and outlive a test, so SetUp
 * and TearDown both reset them.
 */
#pragma once
// A played level for the game-core tests: an engine with a fresh save store,
// tweens and widgets, the placeholder templates, and a gameplay scene built
// from a small layout document. Fakes of the ad orchestrator and the sound
// manager record what the level asks of them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/CoreTemplates.h"
#include "content/GamePlayScene.h"
#include "game/core/Collaborators.h"
#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/StaticVariables.h"
#include "game/core/TimerHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace core_test {

inline constexpr float kFrame = 1.f / 60.f;

// Levels 1 to 4: level 4 has the panel example (2 boats, 5 people, 3 stars).
inline const char* const kLevels = R"({"levels": [
  {"level": 1, "time": 40, "start": {"position": [1, 0, -20], "rotation": [0, 30, 0]},
   "people": [[0, 0, 5], [2, 0, 5]]},
  {"level": 2, "time": 50, "start": {"position": [2, -8, -20]},
   "scuba": [[0, -10, 5]]},
  {"level": 3, "time": 60, "start": {"position": [3, 0, -20]},
   "boats": [[0, 0, 10]], "people": [[4, 0, 5]]},
  {"level": 4, "time": 70, "start": {"position": [4, 0, -20]},
   "boats": [[-8, 0, 10], [8, 0, 10]],
   "people": [[-4, 0, 5], [-2, 0, 5], [0, 0, 5], [2, 0, 5], [4, 0, 5]],
   "stars": [[-3, 1, 0], [0, 1, 0], [3, 1, 0]]}
]})";

class FakeAds : public apex::AdOrchestrator {
public:
    std::vector<std::string> calls;
    // Holds the callback of the latest request, so a test decides when the video ends and with
    // what result. It is not cleared by a call, so a test can report a second, late result through
    // it.
    apex::RewardVideoCallback pending;
    void RunActions(apex::PageType page, int level, int score) override {
        // Enums are recorded as their numbers: "RunActions 5 3 170" is page 5, level argument 3,
        // score 170.
        calls.push_back("RunActions " + std::to_string(static_cast<int>(page)) + " " + std::to_string(level) + " " +
                        std::to_string(score));
    }
    void ShowRewardVideo(int coins, apex::RewardType type) override {
        calls.push_back("ShowRewardVideo " + std::to_string(coins) + " " + std::to_string(static_cast<int>(type)));
    }
    void ShowRewardVideoWithCallback(apex::RewardVideoCallback cb) override {
        calls.push_back("ShowRewardVideoWithCallback");
        pending = std::move(cb);
    }
    void FacebookShare(int coins) override { calls.push_back("FacebookShare " + std::to_string(coins)); }
    void ShowMoreGames() override { calls.push_back("ShowMoreGames"); }
    void ShowLeaderBoards() override { calls.push_back("ShowLeaderBoards"); }
    void ShowAchievements() override { calls.push_back("ShowAchievements"); }
};

class FakeSound : public apex::SoundPlayer {
public:
    std::vector<std::string> calls;
    void Stop_AllSounds() override { calls.push_back("Stop_AllSounds"); }
    void Play(std::string_view source) override { calls.push_back(std::string(source)); }
};

class CoreFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Members are destroyed in reverse order, so the store closes before its directory goes away.
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> engine_;
    engine::log::Capture log;

    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        // A fatal failure here ends SetUp and the test body is skipped; TearDown still runs and
        // copes with an empty engine_.
        ASSERT_TRUE(store) << error;
        engine_ = std::make_unique<engine::Engine>();
        // The engine gets a plain pointer while the fixture keeps ownership, so the store has to
        // outlive the engine.
        engine_->setStore(store.get());
        engine_->addSystem<engine::Tweener>();
        engine_->addSystem<engine::UiSystem>(*engine_);
        engine_->addSystem<engine::Navigation>(*engine_);  // the people and boats walk on it
        apex::registerCoreTemplates(*engine_);
        // Captures the fixture and not the values, so one registration serves each later layout
        // and play type.
        engine_->registerScene("CoreTest", 50, [this](engine::Engine& en) {
            apex::buildGamePlayScene(en, playType_, layouts_, "test levels");
        });
        apex::StaticVariables::ResetInMemory();
        apex::AdOrchestrator::instance = nullptr;
        apex::SoundPlayer::instance = nullptr;
        apex::InGameUIHandler::ReviveSuccessEvent.reset();
    }
    void TearDown() override {
        // The engine goes first, while the store it points to is still open.
        engine_.reset();
        apex::AdOrchestrator::instance = nullptr;
        apex::SoundPlayer::instance = nullptr;
        apex::InGameUIHandler::ReviveSuccessEvent.reset();
        apex::StaticVariables::ResetInMemory();
    }

    engine::Engine& e() { return *engine_; }

    // Builds the scene for `level` in `mode` and runs its first frame.
    void play(int level, apex::e_GameMode mode = apex::e_GameMode::Career,
              apex::e_GamePlay playType = apex::e_GamePlay::Surface, const char* doc = kLevels) {
        // Mode and level are set before the load because the scene reads them while it is built.
        // The selected shark and StaticVariables::m_GamePlay are left alone, so a test that
        // depends on them sets them itself before this call.
        apex::StaticVariables::m_GameMode = mode;
        apex::StaticVariables::mi_CurrentLevel = level;
        layouts_ = doc;
        playType_ = playType;
        e().loadSceneNow("CoreTest");
        frames(1);
    }
    std::string layouts_;
    apex::e_GamePlay playType_ = apex::e_GamePlay::Surface;

    void frames(long n) {
        for (long i = 0; i < n; ++i) e().runFrame(kFrame);
    }
    // Rounds to whole frames. kFrame as a float is slightly more than 1/60, so 0.45 / kFrame comes
    // out just under 27 and cutting it off would lose a frame.
    void seconds(double s) { frames(std::lround(s / kFrame)); }

    apex::GameManager& gm() { return *apex::GameManager::_instance; }
    apex::InGameUIHandler& ui() { return *apex::InGameUIHandler::_instance; }
    apex::TimerHandler& timer() { return *apex::TimerHandler::_instance; }
    apex::LevelInfo& level() { return *gm().scr_LevelInfo.get(); }
    engine::UiSystem& widgets() { return *engine::UiSystem::of(e()); }
    std::string click(const char* name) { return widgets().clickNamed(name); }
    int coins() { return apex::StaticVariables::mi_TotalCoins; }
};

}  // namespace core_test

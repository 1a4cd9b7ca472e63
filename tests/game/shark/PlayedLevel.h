#pragma once
// The real game in-process for the shark, camera and people tests: every
// platform system (headless), the game's scenes and templates, and a fresh
// save store. play() loads a gameplay scene the way the store's play button
// does; after its first frame (1/60 s, as the program's) every step() is one
// frame carrying exactly one physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/GamePlayScene.h"
#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/LevelInfo.h"
#include "game/core/StaticVariables.h"
#include "game/shark/MouseOrbitImproved.h"
#include "game/shark/SharkControlls_New.h"
#include "game/shark/Virtualjoystick.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/GameHarness.h"

namespace shark_test {

inline constexpr float kStep = engine::Time::kFixedStep;

// Members are public so table cases (lambdas) can use them.
class PlayedLevel : public ::testing::Test {
public:
    std::unique_ptr<testing_support::GameHarness> game;
    engine::log::Capture log;

    void SetUp() override { game = std::make_unique<testing_support::GameHarness>(); }
    void TearDown() override { game.reset(); }

    engine::Engine& e() { return game->engine(); }

    // Builds the scene without running a frame, for set-up before first frames.
    void load(apex::e_GamePlay play, int level) {
        apex::StaticVariables::m_GamePlay = play;
        apex::StaticVariables::mi_CurrentLevel = level;
        e().loadSceneNow(play == apex::e_GamePlay::Surface ? apex::kSurfaceScene : apex::kUnderWaterScene);
    }
    // Surface play is level 1, underwater play level 2: the first of each scene.
    void play(apex::e_GamePlay play, int level = 0) {
        load(play, level ? level : (play == apex::e_GamePlay::Surface ? 1 : 2));
        firstFrame();
    }
    void firstFrame() { e().runFrame(1.f / 60.f); }  // too short for a physics step
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) e().runFrame(kStep);
    }
    void seconds(double s) { step(static_cast<int>(std::lround(s / kStep))); }

    apex::GameManager& gm() { return *apex::GameManager::_instance; }
    apex::LevelInfo& level() { return *gm().scr_LevelInfo.get(); }
    apex::InGameUIHandler& hud() { return *apex::InGameUIHandler::_instance; }
    apex::SharkControlls_New& shark() { return *apex::SharkControlls_New::_instance; }
    engine::RigidBody& body() { return *shark()._rigid; }
    apex::Virtualjoystick& stick() { return *gm().scr_Joystick->getComponent<apex::Virtualjoystick>(); }
    apex::MouseOrbitImproved& orbit() { return *apex::MouseOrbitImproved::_instance; }
    engine::GameObject& camera() { return *gm().scr_MouseOrbit.get(); }

    // The first person of the level (laid out, not spawned), alive.
    apex::HumanBehaviorHandler& person() {
        for (auto& child : level().mlist_Humans)
            if (child)
                if (auto* h = child->getComponent<apex::HumanBehaviorHandler>()) return *h;
        ADD_FAILURE() << "level " << apex::StaticVariables::mi_CurrentLevel.get() << " has no person";
        return *e().findComponent<apex::HumanBehaviorHandler>();
    }
};

}  // namespace shark_test

#pragma once
// The real game in-process, started as a returning player would see it: past
// the welcome gift and the start scene's wait, on the menu's main page.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "game/menus/MenuHandler.h"
#include "tests/support/DriverLines.h"
#include "tests/support/GameHarness.h"

namespace testing_support {

class MenuGame : public ::testing::Test {
protected:
    GameHarness game{1, /*debugKeys=*/true};
    engine::log::Capture log;

    void SetUp() override {
        apex::MenuHandler::menuAdshowd = false;
        game.store().setString("IsGotWelcomeGift", "true");
        game.engine().loadSceneNow(apex::firstSceneName(game.engine()));
        run("wait 8.5");
        ASSERT_EQ(game.engine().sceneName(), "0_Menu");
    }
    void TearDown() override { apex::MenuHandler::menuAdshowd = false; }
    // Driver lines, one per line; a refused one fails the test.
    void run(const std::string& script) { testing_support::runLines(game.driver(), script); }
    nlohmann::json state() { return testing_support::stateOf(game.driver()); }
    int coins() { return game.store().getInt("TotalCoinsA"); }
    // Level 1 at the surface played to its level-complete page, paid.
    void completeLevelOne() {
        run("store set-int SelectedLevelA 1\nscene GamePlay_Surface\nframes 1\nclick Btn_Help\nwait 1");
        for (int i = 0; i < 7; ++i) run("touch #Character\nframes 2");
        ASSERT_EQ(state()["GameManager"]["m_GameState"], "LC");
    }
};

}  // namespace testing_support

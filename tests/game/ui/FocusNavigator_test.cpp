// Keys and the pad on a level's interface: while playing they steer and the
// interface takes none of them; a page shown over the level takes them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/ui/FocusNavigator.h"
#include "tests/support/DriverLines.h"
#include "tests/support/GameHarness.h"

namespace {

// Runs the whole game through its driver with short text scripts and observes two things after
// each key: the name of the focused element and the game state from the driver's JSON. An empty
// name stands for no focus, and also for no navigator at all.
class LevelKeys : public ::testing::Test {
protected:
    testing_support::GameHarness game;

    void run(const std::string& script) { testing_support::runLines(game.driver(), script); }
    std::string focused() {
        auto* nav = game.engine().findComponent<apex::FocusNavigator>();
        return nav && nav->focused() ? nav->focused()->name() : std::string();
    }
    std::string gameState() {
        return nlohmann::json::parse(game.driver().stateJson())["GameManager"]["m_GameState"].get<std::string>();
    }
};

TEST_F(LevelKeys, PlayKeepsTheKeysAndThePausePageTakesThem) {
    game.store().setInt("HelpDone", 1);
    game.store().setInt("HelpDoneU", 1);
    run("scene GamePlay_Surface\nwait 2");
    // Without this check the empty names expected below would also pass in a scene that has no
    // navigator.
    ASSERT_NE(game.engine().findComponent<apex::FocusNavigator>(), nullptr);
    // Return follows the arrows on purpose: had an arrow focused a button, Return could press it
    // and change the state.
    for (const char* key : {"Down", "Left", "Return", "Up", "Right", "Return", "Space"}) {
        run(std::string("key ") + key + " tap\nframes 3");
        EXPECT_EQ(focused(), "") << key << " during play focused a button";
        EXPECT_EQ(gameState(), "GamePlay") << key << " during play pressed a button";
    }
    run("key Escape tap\nwait 1");
    ASSERT_EQ(gameState(), "Pause");
    run("key Down tap\nframes 2");
    EXPECT_NE(focused(), "") << "the pause page takes the arrows";
}

}  // namespace

// One played session through the automation driver: a career level completed
// by touching every target, a timer-attack level that runs out of time, is
// revived once and then fails, and the coins and the unlocked level in the
// store afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Log.h"
#include "tests/support/DriverLines.h"
#include "tests/support/BlockedSave.h"
#include "tests/support/GameHarness.h"

namespace {

class CoreFlow : public ::testing::Test {
protected:
    testing_support::GameHarness game{1, /*debugKeys=*/true};
    engine::log::Capture log;
    apex::Driver* driver = &game.driver();

    void run(const std::string& script) { testing_support::runLines(*driver, script); }
    nlohmann::json state() { return testing_support::stateOf(*driver); }
    nlohmann::json dumpStore() {
        testing::internal::CaptureStdout();
        std::string error;
        EXPECT_TRUE(driver->execute("dump store", error)) << error;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("store ", 0), 0u) << out;
        return nlohmann::json::parse(out.substr(6));
    }
};

}  // namespace

TEST_F(CoreFlow, CompleteOneLevelThenFailOneByTimeAfterARevive) {
    // Career level 1: seven people, four laid out and three from spawners.
    run("store set-int SelectedLevelA 1\n"
        "scene GamePlay_Surface\n"
        "frames 1\n"
        "click Btn_Help\n");
    for (int i = 0; i < 6; ++i) run("touch #Character\nframes 2\n");
    auto s = state();
    EXPECT_EQ(s["LevelInfo"]["_iTargetDoneCount"], 6);
    EXPECT_EQ(s["InGameUIHandler"]["Text_TotalTargetCount"], "6 / 7");
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["GameManager"]["mi_DamageScore"], 600);
    run("touch #Character\nframes 2\n");
    EXPECT_EQ(state()["GameManager"]["m_GameState"], "LC");
    run("wait 4.5\n");  // page at 2 s, paid at 3 s, counted up by 4 s
    s = state();
    EXPECT_EQ(s["InGameUIHandler"]["Obj_LC"], true);
    const int firstReward = s["InGameUIHandler"]["mi_TotalReward"];
    // Level 1 (300), no time left on a career clock (51..100), seven bites of 100.
    EXPECT_GE(firstReward, 300 + 51 + 700);
    EXPECT_LE(firstReward, 300 + 100 + 700);
    auto saved = dumpStore();
    EXPECT_EQ(saved["TotalCoinsA"], firstReward);
    EXPECT_EQ(saved["UnlockedLevelsA"], 2);
    EXPECT_EQ(saved["HelpDone"], 1);

    // The menu picks timer attack; level 1 again, this time against its 120 s.
    apex::StaticVariables::m_GameMode = apex::e_GameMode::TimerAttack;
    run("scene GamePlay_Surface\n"
        "wait 119.5\n");
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["InGameUIHandler"]["mg_TimerPanel"], true);
    run("wait 1\n");
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "Revive");
    EXPECT_EQ(s["GameManager"]["_isTimeBasedLF"], true);
    EXPECT_EQ(s["InGameUIHandler"]["mg_ReviveObj"], true);
    run("wait 2\nkey t tap\nframes 2\n");  // revived by time: 30 s more
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["InGameUIHandler"]["mg_ReviveObj"], false);
    EXPECT_NEAR(s["TimerHandler"]["TimeInSec"].get<double>(), 30.0, 0.05);
    run("wait 30.5\n");
    EXPECT_EQ(state()["GameManager"]["m_GameState"], "Revive");
    run("wait 5.6\n");  // nobody watches a video this time
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "LF");
    EXPECT_EQ(s["InGameUIHandler"]["Obj_LF"], true);
    run("wait 1.2\n");
    saved = dumpStore();
    EXPECT_EQ(saved["TotalCoinsA"], firstReward + 50);
    EXPECT_EQ(saved["UnlockedLevelsA"], 2);
    EXPECT_FALSE(saved.contains("UnlockedLevelsB"));  // a failure unlocks nothing
    EXPECT_EQ(log.count("<color=magenta>---- STATE :::: LC</color>"), 1);
    EXPECT_EQ(log.count("<color=magenta>---- STATE :::: LF</color>"), 1);
}

TEST_F(CoreFlow, DeveloperKeysDoNotReopenAnEndedLevel) {
    run("store set-int SelectedLevelA 1\nscene GamePlay_Surface\nframes 1\nclick Btn_Help\n");
    for (int i = 0; i < 7; ++i) run("touch #Character\nframes 2\n");
    run("wait 3.5\nkey h tap\nframes 2\nkey t tap\nframes 2\n");
    EXPECT_EQ(state()["GameManager"]["m_GameState"], "LC");
}

TEST_F(CoreFlow, ASavedSharkWithNoControllerPlaysSharkOne) {
    for (int saved : {5, 6}) {
        run("store set-int SelectedSharkA " + std::to_string(saved) + "\nscene GamePlay_Surface\nframes 1\n");
        auto s = state();
        EXPECT_EQ(s["GameManager"]["shark"], "PlayerShark_1") << saved;
        EXPECT_TRUE(s.contains("SharkControlls_New"));
        EXPECT_EQ(s["StaticVariables"]["mi_SelectedShark"], 1);
        EXPECT_TRUE(log.contains("---- The saved shark " + std::to_string(saved) + " is not a playable shark: playing shark 1"));
    }
}

TEST_F(CoreFlow, APurchaseThatCannotBeSavedKeepsTheCoins) {
    game.store().setInt("TotalCoinsA", 100000);
    run("scene Upgrade\nwait 1\nclick Btn_NextUpgrade\nwait 1\n");
    ASSERT_TRUE(testing_support::blockWrites(game.dataDir().path(), "strUnlockedSharks"));
    run("click Btn_Buy\nframes 2\n");
    EXPECT_EQ(game.store().getInt("TotalCoinsA"), 100000);
    EXPECT_FALSE(apex::StaticVariables::IsSharkUnlocked(2));
    EXPECT_TRUE(log.contains("---- The purchase of shark 2 could not be saved"));
}

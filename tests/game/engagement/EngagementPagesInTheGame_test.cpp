// The engagement pages in the whole game, through the driver by their button
// names, as a player or a script reaches them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/Game.h"
#include "game/menus/MenuHandler.h"
#include "tests/support/DriverLines.h"
#include "tests/support/GameHarness.h"

namespace {

// Scripts go in through the driver and results come back as the state it reports, so every step
// passes the same input path and page order that a player meets.
class EngagementPagesInTheGame : public ::testing::Test {
protected:
    testing_support::GameHarness game;
    engine::log::Capture log;
    void run(const std::string& script) { testing_support::runLines(game.driver(), script); }
    nlohmann::json state() { return testing_support::stateOf(game.driver()); }
    // menuAdshowd is static and outlives the harness, so without this reset the next test in the
    // same process would start with the value left here.
    void TearDown() override { apex::MenuHandler::menuAdshowd = false; }
};

// The steps share one run and one save, so their order matters: the follow at the end counts on
// the 500 coins claimed at the start.
TEST_F(EngagementPagesInTheGame, AFirstLaunchClaimsTheGiftThenRatesSharesAndFollowsFromTheMenu) {
    apex::MenuHandler::menuAdshowd = false;
    game.engine().loadSceneNow(apex::firstSceneName(game.engine()));
    run("frames 2");
    EXPECT_EQ(state()["WelcomeGiftPage"]["shown"], true);
    // "(none)" stands for a key that was never written, which is different from a stored "false".
    EXPECT_EQ(state()["WelcomeGiftPage"]["IsGotWelcomeGift"], "(none)");
    run("key Return tap\nframes 1\nwait 8.5");  // Return claims as the button does
    ASSERT_EQ(game.engine().sceneName(), "0_Menu");
    EXPECT_EQ(state()["WelcomeGiftPage"]["shown"], false);
    EXPECT_EQ(state()["WelcomeGiftPage"]["IsGotWelcomeGift"], "true");
    EXPECT_EQ(state()["StaticVariables"]["mi_TotalCoins"], 500);

    run("click Btn_Rate\nwait 0.5");
    EXPECT_EQ(state()["RatePage"]["shown"], true);
    run("click Btn_Star3");
    EXPECT_EQ(state()["RatePage"]["starsLit"], 3);
    EXPECT_EQ(state()["RatePage"]["thankYouButton"], true);
    run("click Btn_RateClose");
    EXPECT_EQ(state()["RatePage"]["shown"], false);
    // Keys: right and left pick the stars; Back closes and reaches nothing under it.
    run("click Btn_Rate\nwait 0.5\nkey Right tap\nframes 3\nkey Right tap\nframes 3\nkey Right tap\nframes 3\nkey Left tap\nframes 3");
    // The page reopens with no star picked, so three Rights and a Left give 1, 2, 3, 2. Had the 3
    // stars from before the close been kept, the count would end higher.
    EXPECT_EQ(state()["RatePage"]["starsLit"], 2);
    EXPECT_EQ(state()["RatePage"]["thankYouButton"], true);
    run("key Escape tap\nframes 2");
    EXPECT_EQ(state()["RatePage"]["shown"], false);
    EXPECT_EQ(state()["MenuHandler"]["page"], "main");
    EXPECT_EQ(state()["ExitPopUp"]["isNativeExtiOpened"], false);
    EXPECT_EQ(state()["RatePage"]["IsRated"], "(none)");  // closing is not rating

    run("click Btn_Share\nwait 3.5\nkey Return tap\nframes 1");  // Return shares
    EXPECT_EQ(state()["SharePage"]["shown"], false);
    EXPECT_EQ(state()["SharePage"]["IsFBShared"], "true");

    EXPECT_EQ(state()["SocialBtnsController"]["offered"], "Facebook");
    run("click Btn_FBLike\nwait 2.5");
    EXPECT_EQ(state()["SocialBtnsController"]["offered"], "YouTube");
    EXPECT_EQ(state()["SocialBtnsController"]["FacebookUsed"], "true");
    // Follow coins arrive about two seconds after the click, which the 2.5 s wait covers; the
    // total is the gift's 500 plus 100.
    EXPECT_EQ(state()["StaticVariables"]["mi_TotalCoins"], 600);

    // The used button is inactive, so the click finds no target and the log line is what shows it.
    run("click Btn_FBLike");  // no longer offered
    EXPECT_TRUE(log.contains("no active element named 'Btn_FBLike'"));
}

}  // namespace

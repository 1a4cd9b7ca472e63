// The ad framework in the real game, played by the driver: the revive offer's
// video, the interstitial over the level-complete page, double coins and the
// menu's free coins.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "game/menus/MenuHandler.h"
#include "platform/services/ads/AdPage.h"
#include "tests/support/MenuGame.h"

namespace {

class AdsInTheGame : public testing_support::MenuGame {
protected:
    // A timer-attack level 1 run out of time: the revive offer is up.
    void reviveOffer() {
        apex::StaticVariables::m_GameMode = apex::e_GameMode::TimerAttack;
        run("store set-int SelectedLevelA 1\nscene GamePlay_Surface\nframes 1\nclick Btn_HelpU\nclick Btn_Help\nwait 121");
        ASSERT_EQ(state()["GameManager"]["m_GameState"], "Revive");
    }
};

}  // namespace

TEST_F(AdsInTheGame, AReviveVideoWatchedToTheEndResumesPlay) {
    reviveOffer();
    run("ads player human\nclick ResumeGame\nwait 3");
    auto s = state();
    EXPECT_EQ(s["AdNetworks"]["page"], "RewardedVideo");
    EXPECT_EQ(s["GameManager"]["m_GameState"], "Revive");  // the countdown stands still under the video
    run("ads watch\nwait 0.5");
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["AdNetworks"]["page"], "none");
    EXPECT_EQ(s["AdController"]["IsRewardVideoRequested"], false);
}

TEST_F(AdsInTheGame, AReviveVideoClosedEarlyLeadsToTheFailedPage) {
    reviveOffer();
    run("ads player human\nclick ResumeGame\nwait 3\nads close\nwait 1");
    EXPECT_EQ(state()["GameManager"]["m_GameState"], "Revive");
    run("wait 5");
    auto s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "LF");
    EXPECT_EQ(s["InGameUIHandler"]["Obj_LF"], true);
}

TEST_F(AdsInTheGame, LevelCompleteShowsAnInterstitialAndDoubleCoinsPaysOnce) {
    completeLevelOne();
    run("ads player human\nwait 3.5");  // the page opens after 2 s and pays a second later
    auto s = state();
    EXPECT_EQ(s["AdNetworks"]["page"], "Interstitial");
    EXPECT_NEAR(s["AdManager"]["LastAdShownTime"].get<double>(), s["time"].get<double>(), 0.1);
    run("wait 3.5\nclick Btn_AdClose\nwait 1.5");
    EXPECT_EQ(state()["AdNetworks"]["page"], "none");

    const int paid = state()["InGameUIHandler"]["mi_TotalReward"];
    const int before = coins();
    run("click Btn_DoubleCoins\nwait 1\nads watch\nwait 0.5");
    EXPECT_EQ(coins(), before + paid);
    run("click Btn_DoubleCoins\nwait 1");  // the button has gone
    EXPECT_EQ(state()["AdNetworks"]["page"], "none");
    EXPECT_EQ(coins(), before + paid);
}

TEST_F(AdsInTheGame, KeysUnderAnAdPageGoToThePageOnly) {
    run("store set-int SelectedLevelA 1\nscene GamePlay_Surface\nframes 1\nclick Btn_Help\nwait 1");
    ASSERT_EQ(state()["GameManager"]["m_GameState"], "GamePlay");
    engine::ads::AdPage::create(game.engine(), engine::ads::AdPageKind::Interstitial, {}, "Test");
    run("key escape tap\nframes 3");  // before its close button shows, Back does nothing at all
    auto s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["InGameUIHandler"]["mg_Pause"], false);
    ASSERT_TRUE(game.engine().find("AdPage"));

    run("wait 3.5\nkey escape tap\nframes 3");  // now it closes the page, and only the page
    s = state();
    EXPECT_FALSE(game.engine().find("AdPage"));
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["InGameUIHandler"]["mg_Pause"], false);

    run("key escape tap\nframes 3");  // with the page gone the level hears Back again
    EXPECT_EQ(state()["GameManager"]["m_GameState"], "Pause");
}

TEST_F(AdsInTheGame, TheMenusFreeCoinsPayAfterTheVideoAndOpenThePopUp) {
    const int before = coins();
    run("click Btn_FreeCash\nwait 11");
    EXPECT_EQ(coins(), before + 1000);
    auto s = state();
    EXPECT_EQ(s["CoinsAddedPopUp"]["shown"], true);
    EXPECT_EQ(s["CoinsAddedPopUp"]["Desc"], "Thank you for Watching!");
}

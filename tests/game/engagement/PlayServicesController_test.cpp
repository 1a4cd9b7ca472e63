/*
 * Checks sign-in, achievement unlocks and coin scores, first with the controller alone against the
 * local games service and then in the whole game through the driver. Requests to the service are
 * given a frame before their result is read. Being signed in lasts for one run, while the save
 * remembers that the player once signed in, which decides between a prompt and a silent sign-in.
 * Unlocks and scores sent while signed out are dropped, so the sign-in has to come first.
 */
#include "game/engagement/PlayServicesController.h"

#include "tests/game/engagement/EngageFixture.h"
#include "tests/support/MenuGame.h"

namespace engage_test {
namespace {

using apex::PlayServicesController;

class PlayServices : public EngageFixture {
protected:
    // A launch with the controller on the kept object, after its first frame.
    PlayServicesController& launch(std::int64_t at = 0) {
        // Zero keeps the engine that SetUp made. Any other time starts a new run on the same save,
        // and references to an earlier controller are then dangling.
        if (at) relaunch(at);
        std::vector<engine::games::AchievementInfo> list;
        for (const char* id : PlayServicesController::kAchievementIdentifiers) list.push_back({id, id, ""});
        // A relaunch makes a new games service, so the achievements and the board are defined
        // afresh each time, before the controller is added.
        games().define(list, {{PlayServicesController::kLeaderboardIdentifier, "Coins"}});
        auto& c = root().addComponent<PlayServicesController>();
        // A level's position in this list picks the achievement: level 4 unlocks number 0, level 2
        // number 1 and level 9 number 3. The second 4 is never reached, because the first match
        // wins.
        c.UnlockAchievementsInLvls = {4, 2, 4, 9};
        frames(1);
        return c;
    }
    std::vector<std::string> unlocked() {
        std::vector<std::string> out;
        for (const auto& a : games().achievements())
            if (a.unlocked) out.push_back(a.info.id);
        return out;
    }
    static std::string id(int i) { return PlayServicesController::kAchievementIdentifiers[static_cast<std::size_t>(i)]; }
};

// The first run prompts and stores the key; the second finds the key and signs in without a
// prompt. Both need a frame before authenticated() turns true.
TEST_F(PlayServices, TheFirstMenuVisitPromptsAndLaterRunsSignInSilently) {
    PlayServicesController& c = launch();
    EXPECT_EQ(c.AchievementIds[9], id(9));
    c.CheckAutoSignIn();
    c.CheckAutoSignIn();  // once per run
    frames(1);
    EXPECT_TRUE(c.authenticated());
    EXPECT_EQ(log.count("---------- play services: sign in"), 1);
    EXPECT_EQ(store().getString(PlayServicesController::kIsGoogleAuthenticate), "true");

    PlayServicesController& again = launch(kStart + kHour);
    EXPECT_FALSE(again.authenticated());
    // The log spans both runs, so the first run's prompt line has to go or the last check would
    // find it.
    log.clear();
    again.CheckAutoSignIn();
    frames(1);
    EXPECT_TRUE(again.authenticated());
    EXPECT_TRUE(log.contains("signing in silently"));
    EXPECT_FALSE(log.contains("---------- play services: sign in"));
}

// The same calls are made twice, first after a declined sign-in and then after an accepted one.
// The first round leaves no trace even once the player is signed in.
TEST_F(PlayServices, ALevelUnlocksTheAchievementOfItsFirstPositionOnlyWhenSignedIn) {
    PlayServicesController& c = launch();
    games().signInAnswer = engine::games::SignInAnswer::Decline;
    c.CheckAutoSignIn();
    frames(1);
    c.Check_UnlockAchievement(2);
    c.SubmitScoreToLB(500);
    frames(1);
    EXPECT_TRUE(unlocked().empty());  // dropped, not queued
    EXPECT_TRUE(games().leaderboard(PlayServicesController::kLeaderboardIdentifier)->history.empty());

    games().signInAnswer = engine::games::SignInAnswer::Accept;
    c.ShowAchievements();  // signs in; the screen waits for the next press
    frames(1);
    EXPECT_TRUE(log.contains("Cannot show Achievements, not logged in"));
    EXPECT_EQ(games().shownScreen(), engine::games::Screen::None);
    // Level 7 is not in the list and does nothing. The repeated 4 reports success again, so there
    // are three log lines for two unlocked achievements.
    for (int level : {4, 2, 7, 4}) c.Check_UnlockAchievement(level);
    c.SubmitScoreToLB(500);
    frames(1);
    EXPECT_EQ(unlocked(), (std::vector<std::string>{id(0), id(1)}));
    EXPECT_EQ(log.count("Achievement unlocked True"), 3);
    EXPECT_TRUE(log.contains("Score submitted to LB True"));
    c.ShowLeaderBoards();
    EXPECT_EQ(games().shownScreen(), engine::games::Screen::Leaderboard);
}

// The whole game, through the driver.
class GameServicesInTheGame : public testing_support::MenuGame {
protected:
    // The controller's record of the service and the screens' own state are read separately, so a
    // test can tell a sign-in from a screen being open.
    nlohmann::json services() { return state()["PlayServicesController"]; }
    std::string shown() { return state()["GameServicesScreens"]["shown"]; }
};

TEST_F(GameServicesInTheGame, TheMenusButtonsOpenTheScreensAndBackClosesThem) {
    ASSERT_EQ(services()["authenticated"], true);  // the menu's sign-in, accepted
    run("click Btn_Ach\nwait 0.5");
    EXPECT_EQ(shown(), "achievements");
    EXPECT_EQ(state()["GameServicesScreens"]["Text_AchCount"], "0 of 10 unlocked");
    run("click Btn_AchBack\nwait 0.2");
    EXPECT_EQ(shown(), "none");
    run("click Btn_LB\nwait 0.5");
    EXPECT_EQ(shown(), "leaderboard");
    EXPECT_EQ(services()["screen"], "leaderboard");
    run("key Escape tap\nwait 0.5");
    EXPECT_EQ(shown(), "none");
    EXPECT_EQ(state()["MenuHandler"]["page"], "main");  // Back closed only the screen
}

TEST_F(GameServicesInTheGame, ADeclinedPromptIsOfferedAgainByTheAwardsButton) {
    // Signing out and loading the menu again gives a signed-out menu in the same run, where the
    // once-per-run check no longer signs in by itself.
    run("games sign-out\nscene 0_Menu\nwait 1");
    // A new menu keeps this run's automatic check done: the button asks.
    run("games answer ask\nclick Btn_Ach\nwait 0.5");
    EXPECT_EQ(shown(), "sign-in");
    run("key Escape tap\nwait 0.5");
    EXPECT_EQ(shown(), "none");
    EXPECT_EQ(services()["authenticated"], false);
    run("click Btn_Ach\nwait 0.5\nkey Return tap\nwait 0.5");  // Enter, as Sign in
    EXPECT_EQ(shown(), "none");  // signing in opens nothing; the next press does
    EXPECT_EQ(services()["authenticated"], true);
    run("click Btn_Ach\nwait 0.5");
    EXPECT_EQ(shown(), "achievements");
}

// Level 1 unlocks the first achievement and nothing else. The score posted is the whole coin
// balance after the level's pay, sent once, so the best score must equal the coins read here.
TEST_F(GameServicesInTheGame, ACompletedLevelUnlocksItsAchievementAndPostsTheCoinBalance) {
    completeLevelOne();
    // The pay is due at about 3 s, so 3.5 s leaves some room; reading the balance earlier would
    // miss it.
    run("wait 3.5");  // the page opens after 2 s and pays a second later
    const int balance = coins();
    ASSERT_GT(balance, 0);
    EXPECT_EQ(state()["GameServicesScreens"]["toast"], "Achievement unlocked: First Bite");
    auto s = services();
    EXPECT_TRUE(s["unlocked"].contains(PlayServicesController::kAchievementIdentifiers[0]));
    EXPECT_EQ(s["unlocked"].size(), 1u);
    EXPECT_EQ(s["boards"][PlayServicesController::kLeaderboardIdentifier]["best"], balance);
    EXPECT_EQ(s["boards"][PlayServicesController::kLeaderboardIdentifier]["submissions"], 1);
}

// The level-complete interstitial comes up with the unlock: the toast keeps
// its time for when the ad has gone.
TEST_F(GameServicesInTheGame, AnAchievementToastWaitsUnderAFullScreenAd) {
    // An ad that closed by itself would end the wait at an unknown moment, and the times below
    // would prove nothing.
    run("ads player human");  // the ad stays until it is closed
    completeLevelOne();
    run("wait 3.5");
    ASSERT_TRUE(state().contains("AdPage")) << "no interstitial came up";
    ASSERT_EQ(state()["GameServicesScreens"]["toast"], "Achievement unlocked: First Bite");
    run("wait 10");
    EXPECT_EQ(state()["GameServicesScreens"]["toast"], "Achievement unlocked: First Bite");
    run("ads close\nwait 1");
    EXPECT_FALSE(state().contains("AdPage"));
    EXPECT_EQ(state()["GameServicesScreens"]["toast"], "Achievement unlocked: First Bite");
    // One second after the ad closed the toast was still up, and after four more it must be gone.
    // Its time therefore ran from the close, not from the unlock more than ten seconds before.
    run("wait 4");
    EXPECT_EQ(state()["GameServicesScreens"]["toast"], "");
}

}  // namespace
}  // namespace engage_test

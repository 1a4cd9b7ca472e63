/*
 * Checks how the ad manager decides when and from which network an interstitial comes, and how it
 * leads a launch through the welcome gift and the loading wait to the menu. The tests set its
 * rotation lists and page slots directly, call its entry points, and read back its index and time
 * stamp, scheduled calls, the log and the scene name. Waits are run as frames, so real time and
 * game time can differ: the game clock stops under an ad or at time scale 0. Several tests stop
 * just before and just after a limit to pin it down.
 */
#include "tests/game/ads/AdsFixture.h"

using namespace ads_test;
using apex::PageType;

namespace {

// Adds no set-up: the tests launch for themselves, since some need the gift unclaimed or a page
// installed first.
class Orchestrator : public AdsFixture {};

}  // namespace

TEST_F(Orchestrator, RotationSkipsEmptySlotsInAtMostThreeSteps) {
    launch();
    // In {0, 0, 0, 0, 1} the start stops on index 2, still an empty slot. The next attempt passes
    // 3 and finds the 1 at index 4; the one after wraps through 0 and 1 and stops on 2 again, its
    // three steps used up. In {0, 2, 0} three steps lead from 1 back to 1.
    struct Case {
        std::vector<int> list;
        std::vector<int> positions;  // the start, then after each attempt
    } cases[] = {
        {{1, 2, 3}, {0, 1, 2, 0}},
        {{0, 2, 0}, {1, 1, 1}},
        {{0, 0, 0, 0, 1}, {2, 4, 2}},
        {{3, 0, 0, 2}, {0, 3, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        mgr().RotationAdsList = c.list;
        mgr().SetInitialAdIndex();
        std::vector<int> seen{mgr().AdIndexAtRAdsList};
        for (std::size_t i = 1; i < c.positions.size(); ++i) {
            mgr().RotationAdCheckCount = 0;
            mgr().setNextInterstitialAdIndex();
            seen.push_back(mgr().AdIndexAtRAdsList);
        }
        EXPECT_EQ(seen, c.positions);
    }
}

TEST_F(Orchestrator, AnEmptySlotReachedCountsForPacingWithAnErrorLine) {
    launch();
    mgr().RotationAdsList = {0, 0, 0, 0, 1};
    mgr().SetInitialAdIndex();
    // The start stopped on empty slot 2, so this call has no network to show, yet it moves on to
    // index 4 and stamps the time as a shown ad would.
    mgr().ShowAd();
    EXPECT_TRUE(log.contains("[error] ----------- Ads Not Activated"));
    EXPECT_EQ(mgr().AdIndexAtRAdsList, 4);
    EXPECT_EQ(mgr().LastAdShownTime, e().time().time());
}

TEST_F(Orchestrator, UnusableRotationListsFallBackToTheBuiltInOrder) {
    launch();
    // All slots empty, one value above 3, one below 0: a single bad entry rejects the whole list.
    for (std::vector<int> bad : {std::vector<int>{0, 0, 0}, std::vector<int>{1, 9, 2}, std::vector<int>{-1}}) {
        log.clear();
        mgr().RotationAdsList = bad;
        mgr().RotationVideoAdsList = bad;
        mgr().SetInitialAdIndex();
        EXPECT_EQ(mgr().RotationAdsList, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(mgr().RotationVideoAdsList, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(mgr().AdIndexAtRAdsList, 0);
        EXPECT_EQ(log.count("[error] ----------- Rotation"), 2);
    }
}

TEST_F(Orchestrator, AdDelayHoldsBackTheNextInterstitialOnTheGameClockAndAPauseDoesNotAdvanceIt) {
    launch();
    seconds(1);  // the networks have loaded
    mgr().RequestAd();
    seconds(1);
    mgr().ShowAd();  // the first of a run is allowed at once
    EXPECT_FALSE(log.contains("Wait for addelay"));
    const double first = mgr().LastAdShownTime;
    const int position = mgr().AdIndexAtRAdsList;
    seconds(5);  // the ad is up for 3.5 s of real time, while game time stands still
    EXPECT_EQ(onScreen(), "");
    EXPECT_NEAR(e().time().time() - first, 1.5, 0.1);

    e().time().setTimeScale(0);  // a paused game
    // Longer than the ad delay, so a wait measured in real time would let the next ad through.
    seconds(120);
    e().time().setTimeScale(1);
    mgr().ShowAd();
    EXPECT_TRUE(log.contains("[error] ------- Wait for addelay or Ads Not Activated"));
    // A refusal leaves the rotation and the stamp alone; moving the stamp would start the wait
    // over.
    EXPECT_EQ(mgr().AdIndexAtRAdsList, position);
    EXPECT_EQ(mgr().LastAdShownTime, first);

    while (e().time().time() < first + 89.9) frames(1);
    log.clear();
    mgr().ShowAd();
    EXPECT_TRUE(log.contains("Wait for addelay"));
    // Goes from about 89.9 s to about 90.1 s after the first ad, which brackets the 90 s delay.
    seconds(0.2);
    log.clear();
    mgr().ShowAd();
    EXPECT_FALSE(log.contains("Wait for addelay"));
    EXPECT_NE(mgr().AdIndexAtRAdsList, position);
}

TEST_F(Orchestrator, PageSlotsEnableOnlyWithTheirOwnCode) {
    launch();
    const PageType pages[] = {PageType::LvlSelection, PageType::Upgrade, PageType::LC, PageType::PreLF, PageType::LF};
    struct Case {
        // Indexes 1 to 5 belong to the pages above in order, and a page is enabled when its slot
        // holds the index plus one: 4 at index 3 turns on LC. In the last row those slots are
        // filled with wrong codes, so nothing shows.
        std::array<int, 6> slots;
        std::vector<bool> shows;  // per page above
    } cases[] = {
        {{1, 0, 0, 4, 0, 6}, {false, false, true, false, true}},
        {{1, 2, 3, 4, 5, 6}, {true, true, true, true, true}},
        {{1, 3, 2, 5, 4, 1}, {false, false, false, false, false}},
    };
    for (auto& c : cases) {
        mgr().AdInPages = c.slots;
        std::vector<bool> shows;
        for (PageType p : pages) {
            mgr().RunActions(p, 1, 0);
            shows.push_back(mgr().isInvoking("ShowAd"));
            // A call left pending would make the next page look enabled.
            mgr().cancelInvoke("ShowAd");
        }
        EXPECT_EQ(shows, c.shows) << ::testing::PrintToString(c.slots);
    }
}

TEST_F(Orchestrator, MenuAndLevelStartPreloadOnlyForTheirSlots) {
    launch();
    // The menu preloads when LvlSelection or Upgrade is enabled, the level start when LC, PreLF or
    // LF is. {1, 0, 0, 4, 0, 6} enables LC and LF, so InGame preloads and Menu does not.
    struct Case {
        PageType page;
        std::array<int, 6> slots;
        bool preload;
    } cases[] = {
        {PageType::Menu, {1, 0, 0, 4, 0, 6}, false}, {PageType::Menu, {1, 2, 0, 0, 0, 0}, true},
        {PageType::Menu, {1, 0, 3, 0, 0, 0}, true},  {PageType::InGame, {1, 0, 0, 4, 0, 6}, true},
        {PageType::InGame, {1, 2, 3, 0, 0, 0}, false}, {PageType::InGame, {0, 0, 0, 0, 5, 0}, true},
    };
    for (auto& c : cases) {
        log.clear();
        mgr().AdInPages = c.slots;
        mgr().RunActions(c.page, 1, 0);
        EXPECT_EQ(log.contains("---- RequestAd"), c.preload) << apex::AdManager::pageTypeName(c.page);
    }
}

TEST_F(Orchestrator, InterstitialsFallBackInTheirFixedOrderWhenNetworksFailToLoad) {
    struct Case {
        std::vector<int> rotation;
        bool ironSourceFails, admobFails;
        std::string shown;
    } cases[] = {
        {{1, 2, 3}, false, false, "IronSource"},
        {{1, 2, 3}, true, false, "AdMob"},
        {{1, 2, 3}, true, true, "Kestrel Ads"},
        {{2, 1, 3}, false, false, "AdMob"},
        {{2, 1, 3}, false, true, "IronSource"},
        {{2, 1, 3}, true, true, "Kestrel Ads"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rotation) + (c.ironSourceFails ? " IS fails" : "") +
                     (c.admobFails ? " AdMob fails" : ""));
        // A fresh launch per case, because only the first interstitial of a run is free of the
        // delay; later cases would otherwise be held back.
        makeEngine();
        launch();
        ads().settings().player = engine::ads::PlayerAction::Human;
        ads().settings().ironSource.failLoad = c.ironSourceFails;
        ads().settings().admob.failLoad = c.admobFails;
        mgr().RotationAdsList = c.rotation;
        mgr().SetInitialAdIndex();
        // Both networks are asked at their positions, as a menu and a level start would.
        mgr().RequestAdWithDelay();
        mgr().AdIndexAtRAdsList = 1;
        mgr().RequestAdWithDelay();
        // Back to the first position, so ShowAd begins with the network the rotation prefers and
        // falls back only if that one failed to load.
        mgr().AdIndexAtRAdsList = 0;
        seconds(1);
        mgr().ShowAd();
        seconds(0.1);
        EXPECT_EQ(onScreen(), c.shown);
    }
}

TEST_F(Orchestrator, LevelCompleteSubmitsOnlyARealScoreAndSchedulesTheRatePopUpOnce) {
    struct Services : apex::GameServices {
        std::vector<std::string> calls;
        void CheckAutoSignIn() override { calls.push_back("signin"); }
        void Check_UnlockAchievement(int n) override { calls.push_back("ach " + std::to_string(n)); }
        void SubmitScoreToLB(int s) override { calls.push_back("score " + std::to_string(s)); }
        void ShowLeaderBoards() override {}
        void ShowAchievements() override {}
    } services;
    launch();
    apex::GameServices::instance = &services;  // in place of the framework's own
    mgr().RatingPopInLevels = {3};
    // A score of 0 reports the achievement but submits nothing; the 450 on the next line does
    // both.
    mgr().RunActions(PageType::LC, 2, 0);
    mgr().RunActions(PageType::LC, 3, 450);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"ach 2", "ach 3", "score 450"}));
    EXPECT_TRUE(mgr().isInvoking("ShowRatePopUp"));
    store().setString(apex::AdManager::kIsRated, "true");
    EXPECT_FALSE(mgr().CheckAndDisplayPopUp(3));
    // The stub lives on this test's stack, so the static pointer must not outlive it.
    apex::GameServices::instance = nullptr;
}

TEST_F(Orchestrator, FirstLaunchOpensTheWelcomeGiftWhoseClaimPaysAndContinuesToTheMenu) {
    launch(false);
    EXPECT_EQ(store().getInt(apex::AdManager::kSessionCount), 1);
    EXPECT_TRUE(e().find("WelcomeGiftPage"));
    EXPECT_FALSE(e().find("Loading"));
    const int before = coins();
    ASSERT_EQ(engine::UiSystem::of(e())->clickNamed("Btn_Claim"), "");
    EXPECT_EQ(coins(), before + mgr().WelcomeGiftReward);
    EXPECT_FALSE(e().find("CoinsAddedPopUp"));  // a welcome gift opens no pop-up
    EXPECT_EQ(store().getString(apex::AdManager::kIsGotWelcomeGift), "true");
    EXPECT_TRUE(e().find("Loading"));
    // With the next wait this brackets the 8 s between claim and menu: still Start at 7.9 s, the
    // menu by 8.1 s.
    seconds(7.9);
    EXPECT_EQ(e().sceneName(), "Start");
    seconds(0.2);
    EXPECT_EQ(e().sceneName(), "0_Menu");
    EXPECT_FALSE(e().find("Loading"));

    // The second launch waits for the menu without a gift.
    makeEngine();
    launch(false);
    // SessionCount holds the launches before this one, while the saved count already includes it.
    EXPECT_EQ(mgr().SessionCount, 1);
    EXPECT_EQ(store().getInt(apex::AdManager::kSessionCount), 2);
    EXPECT_FALSE(e().find("WelcomeGiftPage"));
    EXPECT_TRUE(e().find("Loading"));
    seconds(8.1);
    EXPECT_EQ(e().sceneName(), "0_Menu");
}

TEST_F(Orchestrator, TheStartUpOpensNoMenuOnceAnotherSceneWasOpenedDuringItsWait) {
    launch();
    ASSERT_TRUE(e().find("Loading"));
    seconds(2);
    e().loadScene("Level");  // a script or a link got there first
    seconds(0.1);
    EXPECT_FALSE(e().find("Loading"));
    seconds(7);  // the 8 s wait ends
    EXPECT_EQ(e().sceneName(), "Level");
    mgr().menuAdImg = "menu_ad";
    mgr().OpenMenuScene(0, true);  // the menu image arriving late changes nothing either
    seconds(0.1);
    EXPECT_EQ(e().sceneName(), "Level");
    EXPECT_FALSE(mgr().IsMenuLoaded);
}

TEST_F(Orchestrator, AWelcomeGiftClaimedAfterTheRouteMovedOnOpensNoMenu) {
    launch(false);
    ASSERT_TRUE(e().find("WelcomeGiftPage"));
    e().loadScene("Level");  // the gift page stays up over the level
    seconds(0.1);
    ASSERT_EQ(engine::UiSystem::of(e())->clickNamed("Btn_Claim"), "");
    EXPECT_EQ(store().getString(apex::AdManager::kIsGotWelcomeGift), "true");
    // Longer than the 8 s that normally follow a claim, so a menu opened late would show here.
    seconds(9);
    EXPECT_EQ(e().sceneName(), "Level");
}

TEST_F(Orchestrator, TheMenuImageCutsTheWaitShortAndShowsItsPageOncePerRun) {
    struct Page : apex::FrameworkPage {
        int opened = 0;
        void Open() override { ++opened; }
    } menuAd;
    apex::FrameworkPages::MenuAd = &menuAd;
    launch();
    seconds(2);
    mgr().menuAdImg = "menu_ad";
    mgr().OpenMenuScene(0, true);  // as the configuration does when the image arrives
    seconds(0.1);
    EXPECT_EQ(e().sceneName(), "0_Menu");
    EXPECT_EQ(menuAd.opened, 1);
    e().loadScene("Level");
    seconds(0.1);
    // Index 1 is the menu, entered here by a plain scene load; its page must not open a second
    // time.
    e().loadScene(1);
    seconds(9);  // the first wait ends too, and opens nothing again
    EXPECT_EQ(menuAd.opened, 1);
    EXPECT_EQ(e().sceneName(), "0_Menu");
    apex::FrameworkPages::MenuAd = nullptr;
}

TEST_F(Orchestrator, FollowActionsOpenTheLinkStoreTheirKeyAndPayLater) {
    launch();
    const int before = coins();
    // A reward of 0 still stores its key, and the 50 coins paid below come from the Instagram call
    // alone.
    mgr().FBLike(0);
    mgr().InstagramFollow(50);
    EXPECT_EQ(store().getString("FacebookUsed"), "true");
    EXPECT_EQ(store().getString("InstagramUsed"), "true");
    EXPECT_FALSE(store().hasKey("TwitterUsed"));
    EXPECT_TRUE(log.contains("Link (not opened in this run): https://www.instagram.com/"));
    seconds(1.9);
    EXPECT_EQ(coins(), before);
    seconds(0.2);
    EXPECT_EQ(coins(), before + 50);
    EXPECT_EQ(e().find("CoinsAddedPopUp")->getComponent<apex::CoinsAddedPopUp>()->Desc->text, "Thank you for Sharing!");
}

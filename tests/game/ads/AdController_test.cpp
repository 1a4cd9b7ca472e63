/*
 * Drives rewarded videos through the framework and the local ad networks: which network's video
 * starts, what happens when none can, and when a result pays, pays nothing or is dropped. The
 * set-up launches, runs the menu action and lets a second pass, so videos are loaded before a test
 * body begins. The tests then advance frames and read the network on screen, the coin total and
 * the captured log. With a human player a page waits for the test to end it; otherwise the
 * simulated player does so while the frames run.
 */
#include "tests/game/ads/AdsFixture.h"

using namespace ads_test;
using apex::RewardType;
using engine::ads::PlayerAction;

namespace {

class Mediation : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        launch();
        mgr().RunActions(apex::PageType::Menu, 1, 0);  // preloads the videos
        seconds(1);
    }
    void nobodyClicks() { ads().settings().player = PlayerAction::Human; }
};

}  // namespace

TEST_F(Mediation, SuccessiveVideosStartOnEachNetworkOfTheRotationInTurn) {
    nobodyClicks();
    std::vector<std::string> shown;
    // Four rounds over three networks, so the last one shows the rotation wrapping back to
    // IronSource.
    for (int i = 0; i < 4; ++i) {
        mgr().ShowRewardVideo(10, RewardType::Coins);
        seconds(0.1);
        shown.push_back(onScreen());
        ads().watchPage();
        seconds(1.5);  // the networks load their next videos
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"IronSource", "AdMob", "Kestrel Ads", "IronSource"}));
}

TEST_F(Mediation, VideosFallBackInTheFixedOrderAndTellThePlayerWhenNoneIsReady) {
    struct Case {
        bool ironSource, admob, kestrel;  // has a video
        std::string shown;
    } cases[] = {
        {false, true, true, "AdMob"},
        {false, false, true, "Kestrel Ads"},
        {false, false, false, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The set-up has already preloaded videos, so each case needs a new engine with its fill
        // settings in place before the launch. The settings belong to the current engine's ad
        // service, so they are set after this call.
        makeEngine();
        ads().settings().ironSource.fill = c.ironSource;
        ads().settings().admob.fill = c.admob;
        ads().settings().kestrel.fill = c.kestrel;
        launch();
        mgr().RunActions(apex::PageType::Menu, 1, 0);
        seconds(1);
        nobodyClicks();
        log.clear();
        bool called = false;
        ctl().ShowIronSourceRewardVideo();
        mgr().RewardSuccessEvent = [&](bool) { called = true; };
        seconds(0.1);
        EXPECT_EQ(onScreen(), c.shown);
        if (c.shown.empty()) {
            // The Kestrel show fails at the network, and nothing else is ready.
            EXPECT_TRUE(log.contains("Toast: Video not ready to display"));
            EXPECT_FALSE(ctl().IsRewardVideoRequested);
            EXPECT_FALSE(ctl().videoInFlight());
            EXPECT_FALSE(called);
        }
    }
}

TEST_F(Mediation, ASecondVideoRequestWhileOneIsOnScreenIsRefused) {
    nobodyClicks();
    mgr().ShowRewardVideo(1000, RewardType::Coins);
    seconds(0.1);
    ASSERT_EQ(onScreen(), "IronSource");
    log.clear();
    bool called = false;
    mgr().ShowRewardVideoWithCallback([&](bool) { called = true; });
    EXPECT_TRUE(log.contains("request refused"));
    // Read after the refusal, so the 1000 coins below also show that the second request did not
    // replace the first one's reward.
    const int before = coins();
    ads().watchPage();
    seconds(0.1);
    EXPECT_EQ(coins(), before + 1000);  // the first video keeps its own reward
    EXPECT_FALSE(called);
}

TEST_F(Mediation, EachVideoPaysOnceAndOnlyWhenWatchedToTheEnd) {
    struct Case {
        RewardType type;
        bool watched;
        // Coins the call adds: DoubleCoins and Resume add none here even when watched to the end.
        int paid;
    } cases[] = {
        {RewardType::Coins, true, 1000},     {RewardType::Coins, false, 0},  {RewardType::DoubleCoins, true, 0},
        {RewardType::Resume, true, 0},
    };
    for (auto& c : cases) {
        ads().settings().player = c.watched ? PlayerAction::Watch : PlayerAction::Close;
        const int before = coins();
        mgr().ShowRewardVideo(1000, c.type);
        seconds(12);
        EXPECT_EQ(coins(), before + c.paid) << static_cast<int>(c.type) << " watched " << c.watched;
        // A stray second closing event pays nothing more.
        ctl().HandleRewardBasedVideoClosed();
        ctl().RewardedVideoAdClosedEvent();
        EXPECT_EQ(coins(), before + c.paid);
        seconds(1.5);
    }
}

TEST_F(Mediation, AFailedShowEndsTheRequestUnrewardedSoLaterVideosStillWork) {
    ads().settings().ironSource.failShow = true;
    std::vector<bool> results;
    // Collects every result, so comparing with a single false checks both the value and that the
    // callback ran once.
    mgr().ShowRewardVideoWithCallback([&](bool r) { results.push_back(r); });
    seconds(0.1);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(ctl().IsRewardVideoRequested);
    const int before = coins();
    mgr().ShowRewardVideo(1000, RewardType::Coins);  // AdMob's turn
    seconds(12);
    EXPECT_EQ(coins(), before + 1000);
}

TEST_F(Mediation, AResultArrivingAfterItsPageHasGoneGoesNowhere) {
    nobodyClicks();
    e().loadScene("Level");
    seconds(0.1);
    mgr().ShowRewardVideo(1000, RewardType::Coins);  // leaves a coins reward behind
    ads().closePage();
    seconds(1.5);
    int revived = 0;
    // Counts true results only. The coins video before it was closed early, so a late result paid
    // as that older request would raise the coin total by 1000.
    mgr().ShowRewardVideoWithCallback([&](bool r) { revived += r; });
    seconds(0.1);
    ASSERT_NE(onScreen(), "");
    e().loadScene("0_Menu");  // the level goes while the video plays
    seconds(0.1);
    const int before = coins();
    ads().watchPage();
    seconds(0.5);
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(log.contains("its result is dropped"));
}

TEST_F(Mediation, AdmobRewardedVideoLoadFailureIsRetriedOnceOnly) {
    makeEngine();
    ads().settings().admob.failLoad = true;
    launch();
    mgr().RotationVideoAdsList = {2, 0, 0};
    mgr().RequestRewardVideo();
    seconds(3);
    // The first try and its one retry make two failures; the three seconds leave room for a third,
    // which must not come.
    EXPECT_EQ(log.count("AdMob rewarded video failed to load"), 2);
    EXPECT_EQ(ctl().RequestCount, 1);
    EXPECT_FALSE(ctl().IsRequestedAdmobRewardBasedVideo);
}

TEST_F(Mediation, TimeStandsStillUnderAVideoAndTheNetworksHearTheGameCovered) {
    nobodyClicks();
    const double t = e().time().time();
    mgr().ShowRewardVideo(10, RewardType::Coins);
    seconds(5);
    // Exact equality: none of the 300 frames under the video may move the game clock.
    EXPECT_EQ(e().time().time(), t);
    EXPECT_TRUE(log.contains("[ironsource] application paused"));
    ads().closePage();
    seconds(1);
    EXPECT_GT(e().time().time(), t + 0.9);
    EXPECT_TRUE(log.contains("[ironsource] application resumed"));
}

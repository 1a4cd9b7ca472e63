/*
 * Drives the local ad service frame by frame and compares the callbacks of its three networks,
 * AdMob, IronSource and Kestrel, with exact event lists. A test changes the settings, requests a
 * load, runs enough frames for the latency to pass, shows the ad, and runs on until the page has
 * ended. The shared fixture turns AdMob and IronSource callbacks into strings in one vector, so
 * their order across networks is checked too. The last tests cover seeded fills and the reading of
 * settings from JSON.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ads/LocalAdService.h"
#include "tests/support/TempDir.h"

using namespace engine::ads;

namespace {

// Members are initialised in the order they are declared, so e must stay above ads, which is bound
// to a system that e creates.
class LocalAds : public ::testing::Test {
protected:
    LocalAds() : ads(e.addSystem<LocalAdService>(e)) { engine::log::setConsoleEnabled(false); }
    void run(float seconds) {
        // Simulated time moves in steps of 1/60 s. Adding 0.5 before the cast rounds to the
        // nearest frame, so 0.4 s gives 24 frames even if the float product falls just under 24.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) e.runFrame(1.f / 60);
    }
    // Records an event by name, and that it ran on the main thread.
    std::function<void()> rec(const std::string& name) {
        return [this, name] { note(name); };
    }
    void note(const std::string& name) {
        events.push_back(name);
        // A call from another thread adds an extra entry, which makes the exact list comparisons
        // fail without a check of its own in each test.
        if (std::this_thread::get_id() != mainThread) events.push_back("OFF-MAIN");
    }
    void wireAdmobVideo() {
        auto& v = ads.admob().RewardBasedVideo();
        v.OnAdLoaded = rec("loaded");
        v.OnAdFailedToLoad = [this](const std::string& m) { note("failed:" + m); };
        v.OnAdOpening = rec("opening");
        v.OnAdStarted = rec("started");
        v.OnAdRewarded = [this](const AdReward&) { note("rewarded"); };
        v.OnAdClosed = rec("closed");
    }
    void wireIronSource() {
        auto& s = ads.ironSource();
        // The flag becomes part of the event name, so a list shows both the change and its
        // direction. Error events carry their code in the same way, as in showfailed:520.
        s.RewardedVideoAvailabilityChangedEvent = [this](bool on) { note(on ? "available" : "unavailable"); };
        s.RewardedVideoAdOpenedEvent = rec("opened");
        s.RewardedVideoAdStartedEvent = rec("started");
        s.RewardedVideoAdEndedEvent = rec("ended");
        s.RewardedVideoAdRewardedEvent = [this](const IronSourcePlacement&) { note("rewarded"); };
        s.RewardedVideoAdClosedEvent = rec("closed");
        s.RewardedVideoAdShowFailedEvent = [this](const IronSourceError& err) { note("showfailed:" + std::to_string(err.Code)); };
        s.InterstitialAdReadyEvent = rec("ready");
        s.InterstitialAdShowFailedEvent = [this](const IronSourceError& err) { note("showfailed:" + std::to_string(err.Code)); };
        s.InterstitialAdLoadFailedEvent = [this](const IronSourceError& err) { note("loadfailed:" + std::to_string(err.Code)); };
    }

    engine::Engine e;
    LocalAdService& ads;
    std::vector<std::string> events;
    std::thread::id mainThread = std::this_thread::get_id();
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(LocalAds, InterstitialLoadsAfterItsLatencyShowsAPageThatStopsTimeAndCloses) {
    ads.settings().admob.latency = 0.5f;
    auto ad = ads.admob().CreateInterstitial("unit");
    ad->OnAdLoaded = rec("loaded");
    ad->OnAdOpening = rec("opening");
    ad->OnAdClosed = rec("closed");
    ad->LoadAd({});
    run(0.4f);
    EXPECT_FALSE(ad->IsLoaded());
    // 24 frames were short of the 0.5 s latency; these 12 bring the total to 36 frames, or 0.6 s.
    run(0.2f);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(events, Events{"loaded"});

    // With Human the page stays up until the test acts on it, which leaves time to look at the
    // close button.
    ads.settings().player = PlayerAction::Human;
    ad->Show();
    ASSERT_NE(ads.page(), nullptr);
    EXPECT_EQ(e.time().timeScale(), 0.f);
    // The game's time scale is 0 here, yet the page must go on counting: 2 s is short of the 3 s,
    // and 1.1 s more makes 3.1 s.
    run(2.f);
    EXPECT_FALSE(ads.page()->closeShown());  // the close button comes after 3 s
    run(1.1f);
    EXPECT_TRUE(ads.page()->closeShown());
    EXPECT_EQ(ads.closePage(), "");
    run(0.1f);
    EXPECT_EQ(events, (Events{"loaded", "opening", "closed"}));
    EXPECT_EQ(e.time().timeScale(), 1.f);
    EXPECT_EQ(ads.page(), nullptr);
}

TEST_F(LocalAds, RewardedVideosReportTheirRewardOnlyWhenWatchedToTheEnd) {
    for (PlayerAction player : {PlayerAction::Watch, PlayerAction::Close}) {
        SCOPED_TRACE(playerActionName(player));
        ads.settings().player = player;
        // Both rounds share one service and one event list, so the first round's events have to go
        // before the second is compared.
        events.clear();
        wireAdmobVideo();
        ads.admob().RewardBasedVideo().LoadAd({}, "video");
        run(1);
        ads.admob().RewardBasedVideo().Show();
        // Long enough for the video to end under either player action, so a late reward would show
        // up in the list.
        run(12);
        if (player == PlayerAction::Watch)
            EXPECT_EQ(events, (Events{"loaded", "opening", "started", "rewarded", "closed"}));
        else
            EXPECT_EQ(events, (Events{"loaded", "opening", "started", "closed"}));
    }
}

TEST_F(LocalAds, IronSourceReportsAvailabilityItselfAndReloadsAfterAVideo) {
    wireIronSource();
    // No load is requested anywhere in this test: init alone leads to the first "available", and
    // the end of the video to the last one.
    ads.ironSource().init("key", IronSourceAdUnit::RewardedVideo);
    run(1);
    EXPECT_TRUE(ads.ironSource().isRewardedVideoAvailable());
    ads.ironSource().showRewardedVideo();
    run(11);
    EXPECT_EQ(events, (Events{"available", "unavailable", "opened", "started", "ended", "rewarded", "closed", "available"}));
}

TEST_F(LocalAds, EveryNetworkFailsItsWayWhenItHasNoFillOrAFailingShow) {
    wireAdmobVideo();
    wireIronSource();
    // Two different causes are set up: a fill of 0 means that no ad is found, while failLoad makes
    // the load itself fail. The codes and messages expected below differ accordingly.
    ads.settings().ironSource.fill = 0;
    ads.settings().admob.failLoad = true;
    ads.settings().kestrel.fill = 0;
    ads.ironSource().init("key", IronSourceAdUnit::Interstitial);
    ads.ironSource().loadInterstitial();
    ads.admob().RewardBasedVideo().LoadAd({}, "video");
    ads.kestrel().Initialize("game");
    std::vector<ShowResult> results;
    run(1);
    EXPECT_EQ(events, (Events{"loadfailed:509", "failed:Internal error"}));
    EXPECT_FALSE(ads.kestrel().IsReady());
    // Showing without a ready ad still answers the callback, with Failed, so a caller waiting for
    // a result is not left hanging.
    ads.kestrel().Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    run(0.1f);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});

    // Loaded, then the show fails: IronSource says so, AdMob closes with no reward.
    events.clear();
    // Fresh settings drop the zero fills and failLoad. Without this the loads would fail again and
    // the show failures below could not be reached.
    ads.settings() = AdSettings{};
    ads.settings().ironSource.failShow = true;
    ads.settings().admob.failShow = true;
    ads.ironSource().loadInterstitial();
    ads.admob().RewardBasedVideo().LoadAd({}, "video");
    run(1);
    ads.ironSource().showInterstitial();
    ads.admob().RewardBasedVideo().Show();
    run(0.1f);
    EXPECT_EQ(events, (Events{"ready", "loaded", "showfailed:520", "closed"}));
    EXPECT_EQ(ads.page(), nullptr);
    EXPECT_EQ(e.time().timeScale(), 1.f);
}

TEST_F(LocalAds, KestrelVideoSkippedOrFinishedAndAnInterstitialDestroyedEarlySaysNothing) {
    ads.kestrel().Initialize("game");
    run(1);
    ASSERT_TRUE(ads.kestrel().IsReady("rewardedVideo"));
    std::vector<ShowResult> results;
    // Human keeps the video open until the test ends it: closePage cuts the first showing and
    // watchPage finishes the second, hence Skipped and then Finished.
    ads.settings().player = PlayerAction::Human;
    ads.kestrel().Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    run(2);
    ads.closePage();
    run(1);
    ads.kestrel().Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    run(0.5f);
    EXPECT_EQ(ads.watchPage(), "");
    run(0.1f);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));

    auto ad = ads.admob().CreateInterstitial("unit");
    ad->OnAdLoaded = rec("loaded");
    ad->LoadAd({});
    // The ad is destroyed and released while its load is still pending. The second that follows
    // would be time enough for the load to answer, so an empty list shows that the callback was
    // dropped.
    ad->Destroy();
    ad.reset();
    run(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(LocalAds, TheSameSeedGivesTheSameFillsOnTheSameFrames) {
    auto play = [](std::uint64_t seed) {
        // Each play has its own engine and service, so the seed is the one thing that differs
        // between runs.
        engine::Engine e;
        auto& ads = e.addSystem<LocalAdService>(e);
        ads.seed(seed);
        ads.settings().admob.fill = 0.5f;
        std::vector<long> frames;
        for (int i = 0; i < 20; ++i) {
            auto ad = ads.admob().CreateInterstitial("unit");
            // A fill is stored as the frame number and a failure as its negative. One list thus
            // holds both the outcome and its moment, and comparing two lists compares both.
            ad->OnAdLoaded = [&] { frames.push_back(e.time().frameCount()); };
            ad->OnAdFailedToLoad = [&](const std::string&) { frames.push_back(-e.time().frameCount()); };
            ad->LoadAd({});
            for (int f = 0; f < 40; ++f) e.runFrame(1.f / 60);
        }
        return frames;
    };
    auto a = play(7);
    EXPECT_EQ(a, play(7));
    EXPECT_NE(a, play(8));
    // Twenty loads give twenty entries, so failures are answered as well as fills.
    EXPECT_EQ(a.size(), 20u);
}

TEST(AdSettingsFile, BadValuesKeepTheirDefaultsWithOneErrorEach) {
    // The count is one per refused item. In the fourth document these are the network facebook,
    // the fill of 2, the text latency, the numeric fail_show and the key colour, which makes 5.
    // The last document is valid, and its network key "2" sets the admob values.
    struct Case {
        const char* doc;
        int errors;
    } cases[] = {
        {"not json", 1},
        {"[1,2]", 1},
        {R"({"player":"sleep","close_after":-1,"video_seconds":1e9})", 3},
        {R"({"networks":{"facebook":{},"admob":{"fill":2,"latency":"x","fail_show":1,"colour":3}}})", 5},
        {R"({"seed":-4,"networks":[]})", 2},
        {R"({"player":"close","networks":{"2":{"fill":0.25,"fail_load":true},"kestrel":{"latency":3}}})", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.doc);
        AdSettings s;
        std::vector<std::string> errors;
        parseAdSettings(c.doc, s, errors);
        EXPECT_EQ(static_cast<int>(errors.size()), c.errors);
        // The bad documents must leave these three fields at their defaults, including those where
        // the field itself was named with a bad value.
        if (c.errors) {
            EXPECT_EQ(s.player, PlayerAction::Watch);
            EXPECT_EQ(s.admob.fill, 1.f);
            EXPECT_EQ(s.closeAfter, 3.f);
        } else {
            EXPECT_EQ(s.player, PlayerAction::Close);
            EXPECT_EQ(s.admob.fill, 0.25f);
            EXPECT_TRUE(s.admob.failLoad);
            EXPECT_EQ(s.kestrel.latency, 3.f);
        }
    }
}

TEST_F(LocalAds, ASettingsFileThatIsBrokenOrMissingLeavesTheDefaultsWithAnErrorLine) {
    testing_support::TempDir dir;
    engine::log::Capture log;
    EXPECT_TRUE(ads.loadSettingsFile((dir.path() / "ads.json").string()));  // none: quietly the defaults
    // The text is one closing brace short, so it fails as a whole, and even its valid player value
    // is not taken.
    std::ofstream((dir.path() / "ads.json").string()) << R"({"player":"close","networks":{"admob":{"fill":7}})";
    EXPECT_FALSE(ads.loadSettingsFile((dir.path() / "ads.json").string()));
    EXPECT_TRUE(log.contains("[error] Ad settings"));
    EXPECT_EQ(ads.settings().player, PlayerAction::Watch);  // not JSON: nothing of it applies
    std::ofstream((dir.path() / "ads.json").string()) << R"({"player":"close","networks":{"admob":{"fill":7}}})";
    // Now the text parses and just the fill of 7 is refused. The result is still false, although
    // the player value has been applied.
    EXPECT_FALSE(ads.loadSettingsFile((dir.path() / "ads.json").string()));
    EXPECT_EQ(ads.settings().player, PlayerAction::Close);
    EXPECT_EQ(ads.settings().admob.fill, 1.f);
}

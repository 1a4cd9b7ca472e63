// The welcome gift, rate and share pop-ups and the follow panel on the ad
// framework's object: each pays its coins once and keeps its key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SharePage.h"
#include "game/engagement/SocialBtnsController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "platform/ui/Button.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/BlockedSave.h"

namespace {

using apex::AdManager;

// Adds page helpers to the ads fixture. Calling makeEngine() and then launch() stands for quitting
// and starting again on the same save, so what survives that pair was really stored.
class EngagementPages : public ads_test::AdsFixture {
protected:
    engine::UiSystem& ui() { return *engine::UiSystem::of(e()); }
    // Gives an empty string when the click landed, which is why the tests compare the result with
    // "".
    std::string click(const std::string& name) { return ui().clickNamed(name); }
    // A page that does not exist counts as not shown, and so does one whose parent is inactive.
    bool shown(const char* page) {
        engine::GameObject* o = e().find(page);
        return o && o->activeInHierarchy();
    }
    const std::vector<std::string>& links() { return engine::LinkOpener::of(e())->history(); }
    // Has no null checks: call it only after a launch has created the pop-up object.
    std::string popUpLine() { return e().find("CoinsAddedPopUp")->getComponent<apex::CoinsAddedPopUp>()->Desc->text; }
};

TEST_F(EngagementPages, TheWelcomeGiftPaysOnceForOneClaimAndNotAgainAtTheNextLaunch) {
    launch(false);
    ASSERT_TRUE(shown("WelcomeGiftPage"));
    auto* gift = apex::WelcomeGiftPage::instance;
    ASSERT_EQ(click("Btn_Claim"), "");
    // Goes past the button straight to the handler, after the first claim has closed the page; the
    // balance must stay at 500 instead of reaching 1000.
    gift->claimBtnClick();  // a second tap reaching the handler
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(store().getString(AdManager::kIsGotWelcomeGift), "true");
    EXPECT_FALSE(shown("WelcomeGiftPage"));
    makeEngine();
    launch(false);
    EXPECT_FALSE(shown("WelcomeGiftPage"));
    EXPECT_EQ(coins(), 500);
}

// The first run's balance is not checked, because the promise is about what the save holds: the
// next launch must find neither coins nor mark, and so offer the gift again.
TEST_F(EngagementPages, AGiftWhoseMarkCannotBeSavedKeepsNoCoinsAndIsOfferedAgain) {
    // The coins and the mark go together: without the mark, no coins are kept either.
    ASSERT_TRUE(testing_support::blockWrites(store().file().parent_path(), AdManager::kIsGotWelcomeGift));
    launch(false);
    ASSERT_EQ(click("Btn_Claim"), "");
    makeEngine();
    launch(false);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(shown("WelcomeGiftPage"));
}

// Four or five stars bring up the button to the store, three or fewer the thank-you button.
// Thanking also marks the game as rated, but opens no link.
TEST_F(EngagementPages, StarsLightUpToTheTapAndChooseBetweenRatingAndThanks) {
    launch();
    mgr().ShowRatePopUp();
    auto* rate = apex::RatePage::instance;
    ASSERT_TRUE(shown("RatePage"));
    auto lit = [&] {
        int n = 0;
        for (auto& s : rate->FillStars) n += s->activeSelf();
        return n;
    };
    EXPECT_EQ(lit(), 0);
    ASSERT_EQ(click("Btn_Star5"), "");
    EXPECT_EQ(lit(), 5);
    // Just one of the two buttons may be up at a time, so each tap has to hide the other one.
    EXPECT_TRUE(rate->RateBtn->activeSelf());
    ASSERT_EQ(click("Btn_Star2"), "");
    EXPECT_EQ(lit(), 5);  // the later stars keep their state
    EXPECT_FALSE(rate->RateBtn->activeSelf());
    EXPECT_TRUE(rate->ThankYouBtn->activeSelf());
    ASSERT_EQ(click("Btn_ThankYou"), "");
    EXPECT_EQ(store().getString(AdManager::kIsRated), "true");
    EXPECT_FALSE(shown("RatePage"));
    EXPECT_TRUE(links().empty());
}

// The rated mark and the store link come at once with the click, while the coins follow about two
// seconds later. A second rating opens the store again but finds the reward already paid.
TEST_F(EngagementPages, RatingOpensTheStoreAndPaysOnceEvenWhenThePageIsOpenedAgain) {
    launch();
    mgr().RateCoins = 100;
    mgr().RateDesc = "Rate us, shark fan!";
    mgr().ShowRatePopUp();
    EXPECT_EQ(apex::RatePage::instance->Desc->text, "Rate us, shark fan!");
    ASSERT_EQ(click("Btn_Star4"), "");
    ASSERT_EQ(click("Btn_RateNow"), "");
    EXPECT_EQ(store().getString(AdManager::kIsRated), "true");
    ASSERT_EQ(links().size(), 1u);
    EXPECT_EQ(links()[0], "market://details?id=com.quillforge.apextide");
    // The two waits bracket the delay: nothing is paid at 1.9 s, and everything is by 2.1 s.
    seconds(1.9);
    EXPECT_EQ(coins(), 0);
    seconds(0.2);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(popUpLine(), "Thank you for Rating!");

    apex::RatePage::instance->RateClick();  // the page is gone: a stray tap does nothing
    mgr().ShowRatePopUp();
    ASSERT_EQ(click("Btn_Star5"), "");
    ASSERT_EQ(click("Btn_RateNow"), "");
    seconds(3);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(links().size(), 2u);
}

// The click books the reward in the save before the wait begins, so a quit during the wait loses
// nothing. The next launch pays the booking and removes it, which the third launch proves by
// leaving the balance at 100.
TEST_F(EngagementPages, CoinsPromisedBeforeAQuitArePaidOnceAtTheNextLaunch) {
    launch();
    mgr().RateCoins = 100;
    mgr().ShowRatePopUp();
    ASSERT_EQ(click("Btn_Star5"), "");
    ASSERT_EQ(click("Btn_RateNow"), "");
    seconds(1);  // quit during the wait
    EXPECT_EQ(coins(), 0);
    // Dropping the engine one second in also drops the running wait, so the coins can now come
    // only from the booking.
    makeEngine();
    launch();
    EXPECT_EQ(coins(), 100);
    EXPECT_TRUE(log.contains("Coins promised in the last run: 100"));
    makeEngine();
    launch();
    seconds(3);
    EXPECT_EQ(coins(), 100);

    // A damaged booking pays nothing and goes.
    int n = 0;
    // Each body breaks the form in its own way: no number, a negative amount, a second number of
    // 9, trailing text, an amount above the int limit of 2147483647, and nothing at all. The
    // counter gives each row its own key, so none overwrites another and six log lines are due.
    for (const char* body : {"lots", "-5 3", "100 9", "100 3 x", "99999999999 3", ""})
        store().putRow("pending_rewards", "00000000009" + std::to_string(n++), body);
    makeEngine();
    launch();
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(log.count("A promised reward that does not read is dropped"), 6);
    EXPECT_TRUE(store().rows("pending_rewards").empty());
}

// The shared mark is set and the page closes at the click; the coins follow after the delay. Later
// shares still open the link, so the link count grows while the balance stays.
TEST_F(EngagementPages, SharingSharesEveryTimeButPaysOnce) {
    launch();
    mgr().ShareCoins = 50;
    mgr().ShareUrl = "https://example.com/apex?a=1&b=2";
    mgr().ShowSharePopUp();  // a level listed for sharing opens the share page
    ASSERT_TRUE(shown("SharePage"));
    ASSERT_EQ(click("Btn_ShareFB"), "");
    EXPECT_EQ(store().getString(AdManager::kIsFBShared), "true");
    EXPECT_FALSE(shown("SharePage"));
    ASSERT_EQ(links().size(), 1u);
    // The address is percent-encoded to stay one value: a bare & would end the u parameter, and
    // b=2 would be taken as a separate one.
    EXPECT_EQ(links()[0], "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fexample.com%2Fapex%3Fa%3D1%26b%3D2");
    seconds(2.1);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(popUpLine(), "Thank you for Sharing!");
    mgr().ShowSharePopUp();
    ASSERT_EQ(click("Btn_ShareFB"), "");
    seconds(3);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(links().size(), 2u);
}

// The button is still near zero size after 1 s and full size by 3.5 s. Closing without sharing
// must leave the key unwritten, so the reward stays open.
TEST_F(EngagementPages, TheShareCloseButtonGrowsInLateAndCloses) {
    launch();
    mgr().ShowSharePopUp();
    engine::GameObject* close = apex::SharePage::instance->CloseBtn.get();
    seconds(1);
    EXPECT_LT(close->transform().localScale().x, 0.01f);
    seconds(2.5);
    EXPECT_NEAR(close->transform().localScale().x, 1.f, 0.05f);
    ASSERT_EQ(click("Btn_ShareClose"), "");
    EXPECT_FALSE(shown("SharePage"));
    EXPECT_FALSE(store().hasKey(AdManager::kIsFBShared));
}

// A follow panel with its four buttons, as the menu builds it.
class FollowPanel : public EngagementPages {
protected:
    // The panel is switched off before the component is added, and Open() is called by the test
    // afterwards, when the buttons and coin amounts are in place. The Twitter and Instagram
    // amounts keep their defaults.
    apex::SocialBtnsController& build() {
        engine::Engine::BuildScope scope(e());
        engine::GameObject& panel = e().createObject("SocialBtns");
        panel.setActive(false);
        std::vector<engine::GameObject*> b;
        for (const char* name : {"Btn_FB", "Btn_YT", "Btn_TW", "Btn_IG"}) b.push_back(&e().createObject(name, &panel));
        auto& c = panel.addComponent<apex::SocialBtnsController>();
        c.FacebookBtn = b[0];
        c.YoutubeBtn = b[1];
        c.TwitterBtn = b[2];
        c.InstagramBtn = b[3];
        c.FBRewardCoins = 100;
        c.YoutubeRewardCoins = 70;
        return c;
    }
    // Reads each button's own flag, so the state of the panel above it does not matter. The names
    // are joined, so two buttons offered at once would read "FBYT" and fail the comparison.
    std::string offered(apex::SocialBtnsController& c) {
        std::string out;
        for (auto [ref, name] : {std::pair{&c.FacebookBtn, "FB"}, {&c.YoutubeBtn, "YT"}, {&c.TwitterBtn, "TW"}, {&c.InstagramBtn, "IG"}})
            if ((*ref)->activeSelf()) out += name;
        return out.empty() ? "none" : out;
    }
};

// The stored number is where the search starts: 0 FB, 1 YT, 2 TW, 3 IG. Used services are skipped,
// going round past the end, and the position after the offered one is stored. With FB and YT used
// and 0 stored, the search stops at TW, position 2, and stores 3. When all four are used the
// number is left alone. A value such as 2147483647 restarts at 0 and is not reduced by four, which
// would give 3 and offer IG.
TEST_F(FollowPanel, OffersOneUnusedServicePerOpeningInTurn) {
    struct Case {
        std::vector<const char*> used;
        int stored;
        const char* offered;
        int storedAfter;
    };
    const Case cases[] = {
        {{}, 0, "FB", 1},
        {{"FacebookUsed", "YoutubeUsed"}, 0, "TW", 3},
        {{}, 4, "FB", 1},  // wraps
        {{"InstagramUsed"}, 3, "FB", 1},
        {{"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"}, 1, "none", 1},
        {{}, -40000000, "FB", 1},  // a broken stored value starts again
        {{"FacebookUsed"}, 2147483647, "YT", 2},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered + std::string(" from ") + std::to_string(c.stored));
        // All cases share one save, so the marks of the case before are cleared first; "false"
        // counts as unused.
        for (const char* key : {"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"}) store().setString(key, "false");
        for (const char* key : c.used) store().setString(key, "true");
        store().setInt(apex::SocialBtnsController::kScocialBtnType, c.stored);
        auto& panel = build();
        panel.Open();
        EXPECT_EQ(offered(panel), c.offered);
        EXPECT_EQ(store().getInt(apex::SocialBtnsController::kScocialBtnType), c.storedAfter);
        // The old panel has to be gone before the next case builds buttons with the same names.
        e().destroy(panel.gameObject());
        frames(1);
    }
}

// The service is marked and the next one offered within the click, while the coins wait two
// seconds. The mark guards the reward for every way in, so FBLike opens a second link without
// paying.
TEST_F(FollowPanel, AFollowPaysOnceAndTheNextServiceIsOffered) {
    launch();
    auto& panel = build();
    panel.Open();
    ASSERT_EQ(offered(panel), "FB");
    panel.FacebookBtnClick();
    EXPECT_EQ(offered(panel), "YT");
    EXPECT_EQ(store().getString("FacebookUsed"), "true");
    seconds(2.1);
    EXPECT_EQ(coins(), 100);
    mgr().FBLike(100);  // a like button elsewhere: the page opens, no second pay
    seconds(2.1);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(links().size(), 2u);
}

// The rested state reaches a button in two ways: one that already exists is told by the page, and
// one made later finds it in the save on its first frame.
TEST_F(EngagementPages, ARateButtonRestsOnceTheGameIsRated) {
    launch();
    auto make = [&] {
        engine::Engine::BuildScope scope(e());
        engine::GameObject& o = e().createObject("Btn_RateTest");
        auto& b = o.addComponent<engine::Button>();
        o.addComponent<apex::RateBtnHandler>();
        return &b;
    };
    engine::Button* button = make();
    frames(1);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(button->performClick());
    EXPECT_TRUE(shown("RatePage"));
    ASSERT_EQ(click("Btn_Star1"), "");
    ASSERT_EQ(click("Btn_ThankYou"), "");
    // No frame runs between the thank-you click and this check, so the button must be switched off
    // within the click itself.
    EXPECT_FALSE(button->interactable);  // told by the page

    engine::Button* later = make();  // a rate button of a later page in a rated game
    frames(1);
    EXPECT_FALSE(later->interactable);
}

// The host is put in front of a fixed path. A refused link never enters the history, so the count
// staying at 2 shows that nothing was opened.
TEST_F(EngagementPages, LegalLinksOpenAndABadHostIsRefusedWithALogLine) {
    launch();
    engine::Engine::BuildScope scope(e());
    auto& legal = e().createObject("Legal").addComponent<apex::privacySystem>();
    legal.PrivacyPolicy();
    legal.TermsOfUse();
    ASSERT_EQ(links().size(), 2u);
    EXPECT_EQ(links()[0], "https://www.quillforge-games.com/privacy-policy/");
    EXPECT_EQ(links()[1], "https://www.quillforge-games.com/terms-of-use/");
    legal.Host = "javascript:alert(1)//";
    legal.PrivacyPolicy();
    EXPECT_EQ(links().size(), 2u);
    EXPECT_TRUE(log.contains("Link refused"));
}

// Level 3 is listed only for rating and level 4 only for sharing, so each case shows which list
// was consulted. The call returns true when a pop-up is due, and the page itself comes up within
// 0.1 s of the delay's end.
TEST_F(EngagementPages, ALevelListedForRatingOrSharingOpensItsPopUpAfterTheDelay) {
    launch();
    mgr().RatingPopInLevels = {3};
    mgr().SharingPopInLevels = {4};
    for (auto [level, page] : {std::pair{3, "RatePage"}, std::pair{4, "SharePage"}}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(mgr().CheckAndDisplayPopUp(level));
        seconds(mgr().PopUpDelayTime - 0.1);
        EXPECT_FALSE(shown(page));
        seconds(0.2);
        EXPECT_TRUE(shown(page));
        // Both pages are closed so the second case does not start with the first one's page still
        // open.
        apex::FrameworkPages::Rate->Close();
        apex::FrameworkPages::Share->Close();
    }
}

}  // namespace

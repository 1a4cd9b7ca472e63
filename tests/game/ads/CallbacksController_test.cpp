/*
 * Checks what happens once a reward is due: the coins are added, the pop-up opens with a matching
 * line or stays shut, and its button offers another video. The set-up runs the menu action and
 * waits a second, because that button needs a loaded video. The last two tests cover the
 * full-screen switch, which depends on a key in the save, so they start new engines on the same
 * store to act out later launches.
 */
#include "tests/game/ads/AdsFixture.h"

using namespace ads_test;
using apex::RewardDescType;
using apex::RewardType;

namespace {

class Rewards : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        launch();
        mgr().RunActions(apex::PageType::Menu, 1, 0);
        seconds(1);
    }
    apex::CoinsAddedPopUp& popup() { return *apex::CoinsAddedPopUp::instance; }
    bool popupShown() { return popup().gameObject().activeInHierarchy(); }
};

}  // namespace

TEST_F(Rewards, AddCoinsPaysAndOpensThePopUpWithTheLineOfItsKind) {
    // The rows run in order and the third depends on the second: WelcomeGift with type Coins opens
    // the pop-up but writes no line, so the Sharing text is still there. The type decides whether
    // the pop-up opens, the description decides the line, and an amount of 0 still opens it.
    struct Case {
        int coins;
        RewardDescType desc;
        RewardType type;
        bool popup;
        const char* line;
    } cases[] = {
        {100, RewardDescType::WelcomeGift, RewardType::WelcomeGift, false, ""},
        {100, RewardDescType::Sharing, RewardType::Coins, true, "Thank you for Sharing!"},
        {50, RewardDescType::WelcomeGift, RewardType::Coins, true, "Thank you for Sharing!"},  // the line stays
        {50, RewardDescType::Notification, RewardType::Coins, true, ""},
        {30, RewardDescType::WatchVideo, RewardType::WatchVideoAgain, false, ""},
        {0, RewardDescType::Rating, RewardType::Coins, true, "Thank you for Rating!"},
    };
    for (auto& c : cases) {
        // Without this, a pop-up left open by the row before would count as this row's.
        popup().Close();
        const int before = coins();
        apex::CallbacksController::instance->AddCoins(c.coins, c.desc, c.type);
        EXPECT_EQ(coins(), before + c.coins);
        EXPECT_EQ(popupShown(), c.popup) << c.coins << " " << static_cast<int>(c.desc);
        if (c.popup) {
            EXPECT_EQ(popup().Desc->text, c.line);
            EXPECT_EQ(popup().RewardDesc->text, "Your reward " + std::to_string(c.coins) + " Coins");
        }
    }
}

TEST_F(Rewards, ThePopUpSlidesInAndItsCloseButtonGrowsLate) {
    apex::CallbacksController::instance->AddCoins(100, RewardDescType::WatchVideo, RewardType::Coins);
    seconds(0.5);
    EXPECT_NEAR(popup().PopUp->transform().localPosition().y, 0, 1);
    // At half a second the panel has arrived but the button has not begun to grow; it is full size
    // by 3.5 s.
    EXPECT_EQ(popup().CloseBtn->transform().localScale().x, 0);
    seconds(3);
    EXPECT_NEAR(popup().CloseBtn->transform().localScale().x, 1, 1e-3);
    ASSERT_EQ(engine::UiSystem::of(e())->clickNamed("Btn_Close"), "");
    EXPECT_FALSE(popupShown());
}

TEST_F(Rewards, WatchAgainPaysOnlyForAVideoWatchedToTheEnd) {
    mgr().ShowRewardVideo(1000, RewardType::Coins);
    seconds(12);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popup().Desc->text, "Thank you for Watching!");

    ads().settings().player = engine::ads::PlayerAction::Close;
    int before = coins();
    ASSERT_EQ(engine::UiSystem::of(e())->clickNamed("Btn_WatchVideo"), "");
    seconds(3);
    EXPECT_EQ(coins(), before);
    // After an early close the pop-up stays, so its button can be pressed again below.
    EXPECT_TRUE(popupShown());

    ads().settings().player = engine::ads::PlayerAction::Watch;
    log.clear();
    ASSERT_EQ(engine::UiSystem::of(e())->clickNamed("Btn_WatchVideo"), "");
    seconds(12);
    EXPECT_EQ(coins(), before + mgr().RewardToWatchAnotherVideo);
    EXPECT_FALSE(popupShown());
    const std::string n = std::to_string(mgr().RewardToWatchAnotherVideo);
    EXPECT_TRUE(log.contains("Toast: " + n + " coins added successfully"));
    EXPECT_TRUE(log.contains("Toast: " + n + " Coins added successfully"));
}

TEST_F(Rewards, FullScreenSwitchRunsOnTheFirstLaunchOnlyAndIsKeptForTheNext) {
    // The fixture's launch was the first one.
    EXPECT_EQ(store().getInt("EnableFullScreen"), 1);
    EXPECT_TRUE(e().screen().fullScreen);

    makeEngine();
    // Starts off, so finding it on afterwards shows that the launch switched it.
    e().screen().fullScreen = false;
    launch();
    EXPECT_TRUE(e().screen().fullScreen);  // at once, no switching off
    EXPECT_FALSE(apex::AdManager::instance->gameObject().getComponent<apex::FullScreenController>()->isInvoking("ShowFullScreen"));
}

TEST_F(Rewards, FirstLaunchLeavesFullScreenThenComesBackAfterASecond) {
    makeEngine();
    // Both engines share the save, so removing the key makes the next launch count as the first.
    store().deleteKey("EnableFullScreen");
    e().screen().fullScreen = true;
    launch();
    EXPECT_FALSE(e().screen().fullScreen);
    seconds(0.9);
    EXPECT_FALSE(e().screen().fullScreen);
    seconds(0.2);
    EXPECT_TRUE(e().screen().fullScreen);
    EXPECT_EQ(store().getInt("EnableFullScreen"), 1);
}

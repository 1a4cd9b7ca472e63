// The cross-promotion pages in the real scenes: the menu image page, the
// level-complete panel, the Back key between the native exit view and the
// in-game pop-up, and the desktop side of the web-view bridge.
#include <gtest/gtest.h>

#include <sstream>

#include "content/Game.h"
#include "game/remote/ExitPopUp.h"
#include "game/remote/LCMoreGames.h"
#include "game/remote/MenuAdPage.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/WebViewController.h"
#include "game/remote/XMLReader.h"
#include "platform/core/GameObject.h"
#include "platform/net/HttpClient.h"
#include "platform/os/LinkOpener.h"
#include "platform/services/bridge/DesktopWebView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/DriverLines.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LocalWebHost.h"

using namespace apex;
using testing_support::LocalWebHost;

namespace {

class CrossPromotion : public ::testing::Test {
protected:
    void SetUp() override { engine::log::setConsoleEnabled(false); }
    void TearDown() override { XMLReader::ConfigHost = kDefaultConfigHost; }

    // Launches through the start scene against the sample host and waits
    // for every document and picture.
    void launch() {
        XMLReader::ConfigHost = host.url();
        game.store().setString("IsGotWelcomeGift", "true");  // a later launch: straight to the menu
        game.engine().loadSceneNow(firstSceneName(game.engine()));
        for (int i = 0; i < 40; ++i) run("net wait\nframes 1");
    }
    // Offline, the menu's More Games opens the view with nothing to show.
    void openMoreGamesOffline() {
        XMLReader::ConfigHost = testing_support::kDeadHost;
        game.store().setString("IsGotWelcomeGift", "true");
        game.engine().loadSceneNow(firstSceneName(game.engine()));
        run("net offline\nwait 9\nclick Btn_MG\nframes 2");
    }
    void run(const std::string& script) { testing_support::runLines(game.driver(), script); }
    void back() { run("key Escape tap\nframes 2"); }
    engine::DesktopWebView& view() { return *game.engine().findComponent<engine::DesktopWebView>(); }
    const std::vector<std::string>& links() { return engine::LinkOpener::of(game.engine())->history(); }
    bool popUpOpen() { return ExitPopUp::instance && ExitPopUp::instance->isNativeExtiOpened; }

    LocalWebHost host{LocalWebHost::sampleFolder()};
    testing_support::GameHarness game;
    engine::log::Capture log;
};

}  // namespace

TEST_F(CrossPromotion, TheMenuImageShowsOnceAndATapOpensItsLinkAndClosesIt) {
    launch();
    ASSERT_TRUE(MenuAdPage::instance);
    run("wait 1.5");
    EXPECT_TRUE(MenuAdPage::instance->Page->activeSelf());
    EXPECT_EQ(MenuAdPage::instance->MenuAdImg->sprite, "remote/menuAdImg");
    run("click MenuAdImg\nframes 1");
    EXPECT_FALSE(MenuAdPage::instance->Page->activeSelf());
    ASSERT_FALSE(links().empty());
    EXPECT_EQ(links().back(), "market://details?id=com.quillforge.reefrush");
    EXPECT_TRUE(log.contains("MenuAdLink=market://details?id=com.quillforge.reefrush"));
    // Back at the menu later in the run: no second showing.
    run("scene 0_Menu\nwait 2");
    EXPECT_FALSE(MenuAdPage::instance->Page->activeSelf());
}

TEST_F(CrossPromotion, BackOnlineTogglesTheNativeExitViewAndItsButtonsAnswer) {
    launch();
    run("click Btn_MenuAdClose\nframes 1");
    WebViewController& web = *WebViewController::instance;
    back();
    EXPECT_TRUE(web.showExitView);
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::Exit);
    EXPECT_EQ(view().exitLocation(), host.url() + "/exit.html");
    back();
    EXPECT_FALSE(web.showExitView);
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::None);
    back();
    EXPECT_TRUE(web.showExitView);
    EXPECT_FALSE(popUpOpen());

    // Stay answers through the bridge and the game forgets the view.
    run("click WebView_Stay\nframes 2");
    EXPECT_FALSE(web.showExitView);
    EXPECT_TRUE(log.contains("---------- kestrelhideWebView"));
    // A promoted game of the view goes back to the game by package.
    back();
    run("click WebView_Game1\nframes 2");
    EXPECT_TRUE(log.contains("---------- OpenLink=com.quillforge.turbodrift"));
    EXPECT_EQ(links().back(), "market://details?id=com.quillforge.turbodrift");
    run("click WebView_Quit\nframes 2");
    EXPECT_TRUE(game.engine().quitRequested());
}

TEST_F(CrossPromotion, BackOfflineTogglesThePopUpWhichTheConnectionDoesNotTakeOver) {
    launch();
    run("click Btn_MenuAdClose\nnet offline\nframes 1");
    back();
    EXPECT_TRUE(popUpOpen());
    EXPECT_TRUE(ExitPopUp::instance->ExitInNoNet->activeSelf());
    back();
    EXPECT_FALSE(popUpOpen());
    back();
    EXPECT_TRUE(popUpOpen());
    // The connection comes back while it is open: Back closes the pop-up.
    run("net online");
    back();
    EXPECT_FALSE(popUpOpen());
    EXPECT_FALSE(WebViewController::instance->showExitView);
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::None);
    // Stay closes it too; Quit ends the run.
    run("net offline");
    back();
    run("click Btn_ExitNo\nframes 1");
    EXPECT_FALSE(popUpOpen());
    back();
    run("click Btn_ExitYes\nframes 1");
    EXPECT_TRUE(game.engine().quitRequested());
}

// Back closes the more-games view on top and nothing under it: with no
// configuration (offline) the view says it has nothing to show.
TEST_F(CrossPromotion, BackClosesTheMoreGamesViewAndReachesNoPageUnderIt) {
    openMoreGamesOffline();
    ASSERT_EQ(view().shown(), engine::DesktopWebView::View::MoreGames);
    auto* subtitle = game.engine().find("Text_WebSubtitle");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->getComponent<engine::Text>()->text, "No games to show right now");
    back();
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::None);
    EXPECT_FALSE(WebViewController::instance->showWebView);
    EXPECT_FALSE(popUpOpen()) << "the Back that closed the view also asked to leave";
    back();
    EXPECT_TRUE(popUpOpen());
}

TEST_F(CrossPromotion, WithoutAnExitPageBackUsesThePopUpEvenOnline) {
    XMLReader::ConfigHost = testing_support::kDeadHost;
    game.store().setString("IsGotWelcomeGift", "true");
    game.engine().loadSceneNow(firstSceneName(game.engine()));
    run("net online\nnet wait\nwait 9");  // no picture: the menu opens after its wait
    back();
    EXPECT_TRUE(popUpOpen());
    EXPECT_FALSE(WebViewController::instance->showExitView);
}

TEST_F(CrossPromotion, TheLevelCompletePanelShowsTheNextGameAcrossLaunches) {
    game.store().setInt(LCMoreGames::kLastShownMGIndex, 4);
    launch();
    run("scene GamePlay_Surface\nframes 2");
    // The page is made after the pictures came in: it fills itself.
    engine::GameObject* lc = game.engine().find("LC_Page");
    ASSERT_EQ(lc, nullptr);  // not shown yet
    auto* mg = game.engine().findComponent<LCMoreGames>(true);
    ASSERT_TRUE(mg);
    mg->gameObject().setActive(true);  // as the page opens
    run("frames 1");
    EXPECT_TRUE(mg->IsCreatedMGList);
    EXPECT_EQ(mg->MgListCount, 5);
    EXPECT_EQ(mg->shownButton(), 0);  // five games, 4 shown last: the first comes next
    EXPECT_EQ(game.store().getInt(LCMoreGames::kLastShownMGIndex), 0);
    EXPECT_EQ(mg->MGList[0]->getComponent<engine::Image>()->sprite, "remote/mg0");
    mg->Close();
    mg->Open();
    EXPECT_EQ(mg->shownButton(), 1);
    run("click Btn_MGGame1\nframes 1");
    EXPECT_EQ(links().back(), "market://details?id=com.quillforge.turbodrift");
}

TEST_F(CrossPromotion, APanelOpenedBeforeThePicturesShowsItsFirstButton) {
    // The lists exist but no picture has been handed over yet.
    RemoteAdFields f = RemoteAdSettings::current().readAdFields();
    f.MgImgList.assign(3, "");
    RemoteAdSettings::current().writeAdFields(f, {});
    game.store().setInt(LCMoreGames::kLastShownMGIndex, 1);
    XMLReader::ConfigHost = testing_support::kDeadHost;
    game.engine().loadSceneNow("GamePlay_Surface");
    auto* mg = game.engine().findComponent<LCMoreGames>(true);
    ASSERT_TRUE(mg);
    mg->gameObject().setActive(true);
    run("frames 1");
    EXPECT_EQ(mg->MgListCount, 0);
    EXPECT_EQ(mg->shownButton(), 0);
    EXPECT_EQ(mg->MGList[0]->getComponent<engine::Image>()->sprite, "");
}

TEST_F(CrossPromotion, ToastsAndSharingOnTheDesktop) {
    launch();
    WebViewController& web = *WebViewController::instance;
    web.ShowToastMsg("Video not ready");
    EXPECT_EQ(view().toast(), "Video not ready");
    run("wait 3");
    EXPECT_EQ(view().toast(), "");
    web.FBShare("https://quillforge-games.com/apextide");
    EXPECT_EQ(links().back(), "https://quillforge-games.com/apextide");
    EXPECT_NE(view().toast().find("https://quillforge-games.com/apextide"), std::string::npos);
    web.shareIt(2);
    EXPECT_EQ(links().back(), "https://quillforge-games.com/apextide");
    web.ShowMoreGames();
    EXPECT_TRUE(web.showWebView);
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::MoreGames);
    run("click WebView_OpenPage\nframes 1");
    EXPECT_EQ(links().back(), host.url() + "/moregames.html");
    back();  // Back closes the view it opened
    EXPECT_FALSE(web.showWebView);
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::None);
}

// The desktop views' buttons are the game's own raised buttons: a lip under
// the face, a drawn icon before the caption, and they still answer.
TEST_F(CrossPromotion, TheViewsButtonsAreRaisedWithTheirIconsAndStillAnswer) {
    openMoreGamesOffline();
    ASSERT_EQ(view().shown(), engine::DesktopWebView::View::MoreGames);
    struct Case {
        const char* button;
        const char* icon;
        const char* caption;
    };
    const Case cases[] = {{"WebView_Close", "icon_close", "Close"},
                          {"WebView_OpenPage", "icon_next", "Open page"},
                          {"WebView_Quit", "icon_power", "Quit"},
                          {"WebView_Stay", "icon_check", "Stay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::GameObject* card = game.engine().find("WebView_Card");
        ASSERT_TRUE(card);
        engine::GameObject* b = card->child(c.button);  // the exit view's are hidden here
        ASSERT_TRUE(b);
        const std::string name = c.button;
        EXPECT_TRUE(b->child(name + "_Lip"));
        EXPECT_TRUE(b->child(name + "_Face"));
        engine::GameObject* icon = b->child(name + "_Icon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->getComponent<engine::Image>()->sprite, c.icon);
        engine::GameObject* caption = b->child(name + "_Text");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->getComponent<engine::Text>()->text, c.caption);
    }
    run("click WebView_Close\nframes 2");
    EXPECT_EQ(view().shown(), engine::DesktopWebView::View::None);
    EXPECT_TRUE(log.contains("---------- kestrelhideWebView"));
}

// The player's route through the real scenes, played by the driver: menu,
// mode choice, level selection, store, loading scene and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "content/Game.h"
#include "game/core/Collaborators.h"
#include "game/core/StaticVariables.h"
#include "game/menus/LoadingPage.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/Sound_Manager.h"
#include "game/ui/FocusNavigator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "game/core/InGameUIHandler.h"
#include "tests/game/core/CoreFixture.h"
#include "tests/support/DriverLines.h"
#include "tests/support/GameHarness.h"

namespace {

using apex::StaticVariables;

// Each test starts on the open menu, because SetUp plays the launch before the body runs. The
// tests then act through driver lines and clicks by button name, and read results from the state
// JSON, the scene name, the store or the log.
class PlayerRoute : public ::testing::Test {
protected:
    testing_support::GameHarness game;
    engine::log::Capture log;
    // TearDown clears the global pointer to this object before the members are destroyed. Members
    // go in reverse order, so the harness outlives the fake and must not find a pointer to it.
    core_test::FakeAds ads;

    void SetUp() override {
        // A static outlives the scene and the test, so a value left by an earlier test would
        // change the ad counts here.
        apex::MenuHandler::menuAdshowd = false;
        game.store().setString("IsGotWelcomeGift", "true");
        game.engine().loadSceneNow(apex::firstSceneName(game.engine()));
        run("wait 8.1");  // the start scene's orchestrator opens the menu after its wait
        // Set after the wait, so ad calls made during the launch are not in the fake's list and
        // the counts start at the menu.
        apex::AdOrchestrator::instance = &ads;  // pages talk to the recording stand-in from here
    }
    void TearDown() override {
        apex::AdOrchestrator::instance = nullptr;
        apex::MenuHandler::menuAdshowd = false;
    }
    void run(const std::string& script) { testing_support::runLines(game.driver(), script); }
    // A click that must reach its button.
    void click(const std::string& name) {
        // An empty string from clickNamed means the click was accepted. ASSERT returns from this
        // helper alone, so the calling test goes on after a refused click and may fail again
        // further down.
        ASSERT_EQ(engine::UiSystem::of(game.engine())->clickNamed(name), "");
        run("frames 1");
    }
    std::string logText() {
        std::string all;
        for (auto& l : log.lines()) all += l + "\n";
        return all;
    }
    // Builds a fresh snapshot on each call. A result kept in a variable does not follow the game,
    // so tests take it again after each action.
    nlohmann::json state() { return testing_support::stateOf(game.driver()); }
    std::string scene() { return game.engine().sceneName(); }
    // Counts exact matches of the whole recorded text, arguments included, so "RunActions 0 1 0"
    // and "RunActions 1 1 0" are counted apart.
    int count(const std::string& call) {
        int n = 0;
        for (auto& c : ads.calls) n += c == call;
        return n;
    }
    // Must start from the menu's main page; mode is the name of the button on the mode page. The
    // waits let one page give way to the next before the following click.
    void toLevels(const char* mode) {
        run("wait 0.5");
        click("Btn_Play");
        run("wait 0.5");
        click(mode);
        run("wait 0.7");
    }
};

}  // namespace

TEST_F(PlayerRoute, FromLaunchThroughTheStoreIntoLevelThree) {
    game.store().setInt("UnlockedLevelsA", 3);
    EXPECT_EQ(scene(), "0_Menu");
    run("wait 0.5");
    EXPECT_EQ(state()["MenuHandler"]["page"], "main");
    toLevels("Btn_Career");
    auto s = state();
    EXPECT_EQ(s["MenuHandler"]["page"], "career levels");
    // Fifteen career levels with three open leave 4 to 15 locked.
    EXPECT_EQ(s["LevelSelectionHandler"]["lockedC"], (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    click("Btn_Level3");
    run("frames 2");
    EXPECT_EQ(scene(), "LoadingScene");
    EXPECT_EQ(StaticVariables::mi_CurrentLevel, 3);
    // Long enough for the loading page, which holds its scene for two seconds before it moves on.
    run("wait 3");
    EXPECT_EQ(scene(), "Upgrade");
    run("wait 1");
    EXPECT_EQ(state()["UpgradeManager"]["mi_SharkID"], 1);
    // The store's Play button has the same name as the menu's; the loaded scene decides which one
    // is clicked.
    click("Btn_Play");
    run("wait 3");
    EXPECT_EQ(scene(), "GamePlay_Surface");
    s = state();
    // The level chosen in the menu has to survive two passes through the loading scene, so it is
    // checked again in play.
    EXPECT_EQ(s["StaticVariables"]["mi_CurrentLevel"], 3);
    EXPECT_EQ(s["StaticVariables"]["m_GamePlay"], "Surface");
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
}

TEST_F(PlayerRoute, LockedLevelsChangeNothingAndTimerAttackHasItsOwnCount) {
    game.store().setInt("UnlockedLevelsA", 9);
    game.store().setInt("UnlockedLevelsB", 2);
    toLevels("Btn_Timer");
    auto s = state();
    EXPECT_EQ(s["MenuHandler"]["page"], "timer levels");
    // Two open levels of ten leave 3 to 10 locked. Had the career's count of 9 been used, the list
    // would hold just 10.
    EXPECT_EQ(s["LevelSelectionHandler"]["lockedT"], (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(s["LevelSelectionHandler"]["levelsT"], 10);
    click("Btn_Level7");  // open in the career, locked against the clock
    // Waits as long as an accepted choice needs to reach the store, so still being in the menu
    // shows a refusal and not a slow load.
    run("wait 3");
    EXPECT_EQ(scene(), "0_Menu");
    EXPECT_EQ(StaticVariables::mi_CurrentLevel, 1);
    click("Btn_Level2");
    run("wait 3");
    EXPECT_EQ(scene(), "Upgrade");
    EXPECT_EQ(StaticVariables::mi_CurrentLevel, 2);
}

TEST_F(PlayerRoute, LeavingALevelOpensTheMenuOnTheRightPage) {
    // setup names the button that brings up the page holding the tested one. It is clicked just
    // for Btn_Home; the other two cases get there in their own way and leave it empty.
    struct Case {
        const char* button;
        const char* page;
        const char* setup;
    } cases[] = {{"Btn_Home", "main", "Btn_Pause"}, {"Btn_Next", "career levels", ""}, {"Btn_Back", "career levels", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (std::string(c.button) == "Btn_Back") {
            run("scene Upgrade\nwait 1");
        } else {
            run("scene GamePlay_Surface\nframes 1");
            // Calls the handler directly to bring up Btn_Next, which spares the test from playing
            // a level through. The frame run before it gives the scene time to set _instance.
            if (std::string(c.button) == "Btn_Next") apex::InGameUIHandler::_instance->Call_LC();
            else click(c.setup);
            run("wait 0.5");
        }
        click(c.button);
        run("wait 2.5");
        // An ASSERT here ends the whole test, so the remaining cases do not run after a wrong
        // scene.
        ASSERT_EQ(scene(), "0_Menu");
        run("wait 0.5");
        EXPECT_EQ(state()["MenuHandler"]["page"], c.page);
        // Pausing sets the time scale to 0, and a menu entered with that value would stand still.
        EXPECT_EQ(game.engine().time().timeScale(), 1.f);
    }
}

TEST_F(PlayerRoute, TheMenuPageAdsRunOncePerRun) {
    run("wait 1");
    EXPECT_EQ(count("RunActions 0 1 0"), 1);
    click("Btn_Settings");
    run("wait 0.5");
    click("Btn_SetBack");
    run("wait 0.5");
    // Loading the menu scene again builds its page anew, so the unchanged count shows that the
    // limit is kept outside the scene.
    run("scene 0_Menu\nwait 1");
    EXPECT_EQ(count("RunActions 0 1 0"), 1);
    toLevels("Btn_Career");
    EXPECT_EQ(count("RunActions 1 1 0"), 1);
}

TEST_F(PlayerRoute, EscapeStepsBackAndTheMainPageAsksBeforeLeaving) {
    toLevels("Btn_Career");
    for (const char* page : {"mode", "main"}) {
        run("key Escape tap\nwait 0.5");
        EXPECT_EQ(state()["MenuHandler"]["page"], page);
    }
    // From the main page Back belongs to the exit pop-up (no exit page was
    // configured): it opens, closes, opens again, and its Quit leaves.
    for (bool open : {true, false, true}) {
        // Three presses end with the pop-up open, which the click on Btn_ExitYes below depends on.
        run("key Escape tap\nwait 0.5");
        EXPECT_EQ(state()["ExitPopUp"]["isNativeExtiOpened"], open);
        EXPECT_EQ(state()["MenuHandler"]["page"], "main");
    }
    click("Btn_ExitYes");
    EXPECT_TRUE(game.engine().quitRequested());
}

TEST_F(PlayerRoute, KeysMoveTheFocusAndEnterPressesIt) {
    run("wait 1");
    // Gives an empty name when there is no navigator or nothing has the focus, so a comparison
    // fails instead of reading through null.
    auto focused = [&] {
        auto* nav = game.engine().findComponent<apex::FocusNavigator>();
        return nav && nav->focused() ? nav->focused()->name() : std::string();
    };
    // With nothing focused, the first Return just places the focus. Play is not pressed yet, as
    // the Down key still moves among the main page's buttons.
    run("key Return tap\nframes 2");
    EXPECT_EQ(focused(), "Btn_Play");
    run("key Down tap\nframes 2");
    const std::string below = focused();
    EXPECT_TRUE(below == "Btn_Upgrade" || below == "Btn_FreeCash") << below;
    run("key Up tap\nframes 2\nkey Return tap\nwait 0.5");
    EXPECT_EQ(state()["MenuHandler"]["page"], "mode");
    // On the level cards the first arrow lands on a card, not on the corner's Back.
    click("Btn_Career");
    run("wait 0.7\nkey Down tap\nframes 2");
    // rfind with position 0 tests for a prefix: it gives 0 when the name begins with "Btn_Level"
    // and npos otherwise.
    EXPECT_EQ(focused().rfind("Btn_Level", 0), 0u) << focused();
}

TEST_F(PlayerRoute, SoundSwitchesFollowTheStoreAndMusicOffStopsEverySource) {
    run("wait 0.5");
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(game.store().getInt("SoundOn", -1), 1);
    EXPECT_EQ(game.store().getInt("MusicOn", -1), 1);
    // Every start copies the switch, whatever "SoundOn" said before.
    game.store().setInt("SC_Sound", 0);
    // The two keys are made to disagree, so the 0 read after the restart can only have come from
    // SC_Sound.
    game.store().setInt("SoundOn", 1);
    run("scene 0_Menu\nwait 0.5");
    EXPECT_EQ(game.store().getInt("SoundOn", -1), 0);
    EXPECT_EQ(state()["MenuHandler"]["Text_SoundOff"], true);
    // The pointer is used again after a later scene load, so this test relies on the manager
    // outliving the menu scene.
    apex::Sound_Manager* sm = apex::Sound_Manager::_instance;
    ASSERT_NE(sm, nullptr);
    // Starts an effect beside the menu music, so the check after music is switched off covers more
    // than the music source.
    sm->Sound_SharkEat->play();
    EXPECT_TRUE(sm->Sound_Menu->isPlaying());
    click("Btn_Settings");
    run("wait 0.5");
    // Two quick presses flip the switch twice; the labels follow each 0.1 s later.
    click("Btn_Sound");
    click("Btn_Sound");
    // The saved switch went 0, 1, 0 and is right at once; SoundOn and the labels are read after
    // the delay has passed.
    EXPECT_EQ(game.store().getInt("SC_Sound", -1), 0);
    run("wait 0.15");
    EXPECT_EQ(game.store().getInt("SoundOn", -1), 0);
    EXPECT_EQ(state()["MenuHandler"]["Text_SoundOff"], true);
    click("Btn_Music");
    run("wait 0.2");
    EXPECT_EQ(game.store().getInt("MusicOn", -1), 0);
    for (engine::AudioSource* s : sm->mlist_Sounds) EXPECT_FALSE(s->isPlaying()) << s->clip;
    EXPECT_EQ(state()["MenuHandler"]["Text_MusicOff"], true);
    // The next start shows music off as it was saved; the first press turns it on.
    run("scene 0_Menu\nwait 0.5");
    EXPECT_EQ(state()["MenuHandler"]["Text_MusicOff"], true);
    EXPECT_EQ(state()["MenuHandler"]["Text_MusicOn"], false);
    click("Btn_Settings");
    run("wait 0.5");
    click("Btn_Music");
    run("wait 0.2");
    EXPECT_EQ(game.store().getInt("MusicOn", -1), 1);
    EXPECT_EQ(state()["MenuHandler"]["Text_MusicOn"], true);
    EXPECT_TRUE(sm->Sound_Menu->isPlaying());
}

// The settings page steps the drawing quality as F4 does, for players
// without a keyboard; its label reads the level in use.
TEST_F(PlayerRoute, TheSettingsQualityButtonStepsTheLevelAndKeepsIt) {
    run("wait 0.5");
    click("Btn_Settings");
    run("wait 0.5");
    auto* r = game.engine().system<engine::Renderer>();
    ASSERT_TRUE(r);
    auto label = [&] { return game.engine().find("Text_Quality")->getComponent<engine::Text>()->text; };
    const int first = r->qualityLevel();
    EXPECT_EQ(label(), std::string("Quality: ") + engine::Renderer::levelName(first));
    // Three steps go once round the three levels and end where they began: from 2 the values are
    // 0, 1, 2. The test therefore works from whatever level the renderer starts at.
    for (int step = 1; step <= 3; ++step) {
        click("Btn_Quality");
        run("frames 2");
        const int now = (first + step) % 3;
        EXPECT_EQ(r->qualityLevel(), now);
        EXPECT_EQ(game.store().getInt("GraphicsQuality", -1), now);
        EXPECT_EQ(label(), std::string("Quality: ") + engine::Renderer::levelName(now));
    }
}

TEST_F(PlayerRoute, TheLoadingPageWaitsTwoSecondsAndShowsTheProgress) {
    // The loading page takes its target from this static, so it is set before the scene is loaded.
    StaticVariables::_sSceneToLoad = "Upgrade";
    run("scene LoadingScene\nwait 1.9");
    EXPECT_EQ(scene(), "LoadingScene");
    auto s = state()["LoadingPage"];
    EXPECT_EQ(s["loading"], false);
    EXPECT_EQ(s["txt_Loading1"], "0 %");
    auto* page = game.engine().findComponent<apex::LoadingPage>();
    ASSERT_NE(page, nullptr);
    // The bar shows the given progress plus a tenth: 0.45 gives 55 % and 0.9 gives 100 %. Dividing
    // by 0.9 instead would give 50 % here.
    page->ShowProgress(0.45f);
    EXPECT_EQ(page->txt_Loading1->text, "55 %");
    EXPECT_FLOAT_EQ(page->_ProgressBarSlider->fillAmount(), 0.55f);
    page->ShowProgress(0.9f);
    EXPECT_EQ(page->txt_Loading1->text, "100 %");
    run("wait 0.5");
    EXPECT_EQ(scene(), "Upgrade");
}

TEST_F(PlayerRoute, BadSavesAndNamesTakeTheSafeRoute) {
    // A scene that does not exist: an error and the menu, never a stuck page.
    StaticVariables::_sSceneToLoad = "NoSuchScene";
    run("scene LoadingScene\nwait 2.5");
    EXPECT_EQ(scene(), "0_Menu");
    EXPECT_TRUE(log.contains("NoSuchScene")) << logText();

    // A selected shark not owned and a damaged owned-sharks string: shark 1 on show.
    game.store().setInt("SelectedSharkA", 3);
    // The x is neither 0 nor 1, the two marks an owned-sharks string is made of.
    game.store().setString("strUnlockedSharks", "1x0");
    run("scene Upgrade\nwait 1");
    EXPECT_EQ(state()["UpgradeManager"]["mi_SharkID"], 1);
    // The profile puts the string right where it is read, and says so.
    EXPECT_TRUE(log.contains("---- The saved strUnlockedSharks '1x0' is not valid")) << logText();
    EXPECT_TRUE(log.contains("is not an owned shark")) << logText();

    // A stored level beyond what is open: level 1 is played.
    for (int level : {0, 7, 16}) {
        // 0 lies below the first level, 16 beyond the fifteenth, and 7 exists but is not open in
        // this profile.
        SCOPED_TRACE(level);
        game.store().setInt("SelectedLevelA", level);
        run("scene Upgrade\nwait 1");
        click("Btn_Play");
        run("wait 3");
        EXPECT_EQ(scene(), "GamePlay_Surface");
        EXPECT_EQ(StaticVariables::mi_CurrentLevel, 1);
    }
}

TEST_F(PlayerRoute, BackgroundingPausesPlayAndComingBackStaysOnThePausePage) {
    run("scene GamePlay_Surface\nframes 1\nclick Btn_Help\nframes 1");
    game.store().setInt("probe", 1);  // something in the save's log to flush
    // SQLite keeps its write-ahead log beside the database under the same name with "-wal" added.
    const std::filesystem::path wal = game.store().file().string() + "-wal";
    // The log must hold something first, or the size of 0 checked after backgrounding would prove
    // nothing.
    ASSERT_GT(std::filesystem::file_size(wal), 0u);
    log.clear();
    run("app background");
    // Checked before another frame runs, since the system may stop an app in the background at any
    // moment; the save has to be flushed within the event itself.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    run("frames 2");
    auto s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "Pause");
    EXPECT_EQ(s["InGameUIHandler"]["mg_Pause"], true);
    EXPECT_EQ(s["timeScale"], 0.f);
    EXPECT_TRUE(engine::AudioSystem::of(game.engine())->suspended());
    EXPECT_EQ(log.count("[ironsource] application paused"), 1) << logText();

    run("app foreground\nframes 2");
    // Returning wakes the audio but not the level: the time scale stays 0 until the player leaves
    // the pause page.
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "Pause");
    EXPECT_EQ(s["InGameUIHandler"]["mg_Pause"], true);
    EXPECT_EQ(s["timeScale"], 0.f);
    EXPECT_FALSE(engine::AudioSystem::of(game.engine())->suspended());
    EXPECT_EQ(log.count("[ironsource] application resumed"), 1) << logText();

    run("key Escape tap\nframes 2");
    s = state();
    EXPECT_EQ(s["GameManager"]["m_GameState"], "GamePlay");
    EXPECT_EQ(s["timeScale"], 1.f);
    // Home from the pause page leaves the level for good.
    run("key Escape tap\nframes 2");
    click("Btn_Home");
    EXPECT_EQ(scene(), "LoadingScene");
    // The handler goes with its scene and must clear its static pointer, or later code would reach
    // a destroyed object.
    EXPECT_EQ(apex::InGameUIHandler::_instance, nullptr);
}

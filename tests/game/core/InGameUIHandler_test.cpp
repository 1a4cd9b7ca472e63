/*
 * Follows a level to its end: completion, failure, the revive offer with its countdown and video,
 * pausing, and the buttons that leave the level. Outcomes are triggered by calling the HUD handler
 * or by clicking its widgets, and are then checked through the manager's state, the coin balance,
 * the page texts and the calls recorded by the fakes. Payment comes a second after a result page
 * opens and the texts count up after that, so tests of the coins let time pass first. The fake
 * orchestrator keeps the video callback, which lets a test report success or failure at a chosen
 * moment.
 */
#include "content/PlaceholderShark.h"
#include "tests/game/core/CoreFixture.h"

using namespace core_test;
using apex::e_GameMode;
using apex::e_Gamestate;
using apex::StaticVariables;

namespace {

class CoreOutcome : public CoreFixture {
protected:
    // The base must run first because it creates the engine. The small loading scene gives the
    // leaving buttons a scene to open.
    void SetUp() override {
        CoreFixture::SetUp();
        e().registerScene("LoadingScene", 2, [](engine::Engine& en) { en.createObject("LoadingPage"); });
    }
};

}  // namespace

TEST_F(CoreOutcome, LevelCompletePaysLevelTimeAndHitScoreAndCountsThemUp) {
    FakeAds ads;
    apex::AdOrchestrator::instance = &ads;
    StaticVariables::mi_TotalCoins = 100;
    play(4);
    // Set after play(), since a new level starts with a score of 0.
    gm().mi_DamageScore = 700;
    timer().TimeInSec = 20;  // the time bonus comes from what is left on the clock
    ui().Call_LC();
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LC);
    EXPECT_TRUE(ui().Obj_LC->activeSelf());
    EXPECT_FALSE(timer().TimerCanRun);
    EXPECT_TRUE(gm().WaterBubbles->isPlaying());
    seconds(0.95);
    EXPECT_EQ(coins(), 100);  // paid a second after the page opens
    seconds(0.3);
    // The time bonus is random, so it is worked out from the balance: subtract the 100 held
    // before, 4 * 300 for the level and 700 for the hits. With 20 s left it has to lie between 101
    // and 150.
    const int bonus = coins() - 100 - 1200 - 700;  // paid in full at once
    EXPECT_GE(bonus, 101);
    EXPECT_LE(bonus, 150);
    // The field is the running figure on the page, not the amount paid: 1.25 s after opening it is
    // still between 0 and 1200, although the coins are already in the balance.
    EXPECT_GT(ui().mi_LevelReward, 0);  // counting up: part way there
    EXPECT_LT(ui().mi_LevelReward, 1200);
    seconds(1.5);
    EXPECT_EQ(ui().Text_LevelReward->text, "1200");
    EXPECT_EQ(ui().Text_TimerReward->text, std::to_string(bonus));
    EXPECT_EQ(ui().Text_DamageReward->text, "700");
    EXPECT_EQ(ui().Text_TotalReward->text, std::to_string(1200 + bonus + 700));
    EXPECT_EQ(ui().mi_TotalReward, 1200 + bonus + 700);
    EXPECT_TRUE(log.contains("<color=cyan>---- Total Reward ::::" + std::to_string(1200 + bonus + 700) + "</color>"));
    // The score passed is the balance after the payment, not the reward.
    EXPECT_EQ(ads.calls.back(), "RunActions 4 4 " + std::to_string(coins()));
}

TEST_F(CoreOutcome, TimeBonusBandsFollowTheTimeLeft) {
    struct Case {
        float left;
        int lo, hi;
    } cases[] = {{45, 200, 249}, {30.5f, 200, 249}, {30, 101, 150}, {15.5f, 101, 150}, {15, 51, 100}, {0, 51, 100}};
    for (auto& c : cases) {
        // The bonus is drawn at random, so each time is tried with 20 fixed seeds; a failure can
        // then be repeated.
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            e().random().seed(seed);
            play(1);
            timer().TimeInSec = c.left;
            // Called directly, without the page or its one-second wait, as only the amounts matter
            // here.
            ui().Show_LCProperties();
            EXPECT_GE(ui().mi_TimerReward, c.lo) << c.left;
            EXPECT_LE(ui().mi_TimerReward, c.hi) << c.left;
        }
    }
}

TEST_F(CoreOutcome, CompletingTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        e_GameMode mode;
        // Highest unlocked level and level played, then the expected counters for Career and Timer
        // Attack. Career stops at 15 and Timer Attack at 10; playing below the highest unlocked
        // level changes nothing.
        int unlocked, played, career, timer;
    } cases[] = {
        {e_GameMode::Career, 4, 4, 5, 1},       {e_GameMode::Career, 6, 4, 6, 1},  // replay: nothing
        {e_GameMode::Career, 15, 15, 15, 1},    {e_GameMode::TimerAttack, 3, 3, 1, 4},
        {e_GameMode::TimerAttack, 10, 10, 1, 10}, {e_GameMode::Multiplayer, 4, 4, 4, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.played));
        // Puts the counter of the mode not played back to its default of 1, whatever the last case
        // left behind.
        store->deleteAll();
        play(4, c.mode == e_GameMode::Multiplayer ? e_GameMode::Career : c.mode);
        // Changed after the load, for the match case that is loaded as Career; the payout looks at
        // the mode when it is called.
        StaticVariables::m_GameMode = c.mode;
        // A match must move neither counter, so both start at 4 and both are expected to stay
        // there.
        if (c.mode == e_GameMode::Multiplayer) StaticVariables::mi_UnlockedLevelsTa = c.unlocked;
        (c.mode == e_GameMode::TimerAttack ? StaticVariables::mi_UnlockedLevelsTa : StaticVariables::mi_UnlockedLevelsCr) =
            c.unlocked;
        // Set after the load because the layout has just four levels, while the cases reach up to
        // level 15.
        StaticVariables::mi_CurrentLevel = c.played;
        ui().Show_LCProperties();
        EXPECT_EQ(StaticVariables::mi_UnlockedLevelsCr, c.career);
        EXPECT_EQ(StaticVariables::mi_UnlockedLevelsTa, c.timer);
        EXPECT_EQ(ui().mi_LevelReward, c.played * 300);
    }
}

TEST_F(CoreOutcome, LevelFailedPaysFiftyPlusTheHitScore) {
    FakeAds ads;
    FakeSound sound;
    apex::AdOrchestrator::instance = &ads;
    apex::SoundPlayer::instance = &sound;
    StaticVariables::MusicOn = 1;
    play(3);
    gm().mi_DamageScore = 120;
    ui().Call_LF();
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
    EXPECT_TRUE(ui().Obj_LF->activeSelf());
    EXPECT_TRUE(log.contains("<color=magenta>---- STATE :::: LF</color>"));
    // Only the last two calls are compared, since the start of the level has already recorded its
    // own music.
    EXPECT_EQ(std::vector<std::string>(sound.calls.end() - 2, sound.calls.end()),
              (std::vector<std::string>{"Stop_AllSounds", "Sound_LeveFail"}));
    seconds(3);
    // A fixed 50 plus the hit score of 120; there is no time bonus for a failed level.
    EXPECT_EQ(coins(), 170);
    EXPECT_EQ(StaticVariables::mi_UnlockedLevelsCr, 1);
    EXPECT_EQ(ui().Text_LFLevelReward->text, "50");
    EXPECT_EQ(ui().Text_LFTotalReward->text, "170");
    EXPECT_EQ(ads.calls.back(), "RunActions 5 3 170");
    // Once failed, another failure request (retry from a pause, say) pays nothing more.
    ui().On_BtnClick("Btn_PauseRetry");
    seconds(2);
    EXPECT_EQ(coins(), 170);
    // The state guard refuses the second failure, so no second payment is started.
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
}

TEST_F(CoreOutcome, ReviveCountdownEndsInTheFailedPage) {
    play(1);
    ui().Call_Revive();
    EXPECT_EQ(gm().m_GameState, e_Gamestate::Revive);
    frames(1);
    EXPECT_TRUE(ui().reviveShown());
    seconds(2.7);
    // Half full at 2.7 s and full by 5.3 s fits a fill of 5 s that begins about 0.2 s after the
    // offer.
    EXPECT_NEAR(ui().im_ReviveFill->fillAmount(), 0.5f, 0.02f);
    seconds(2.6);  // 5.3 s: the bar is full and the panel closes
    EXPECT_EQ(ui().im_ReviveFill->fillAmount(), 1.f);
    EXPECT_FALSE(ui().reviveShown());
    // The panel closes before the level fails: the state stays Revive for a moment and turns to LF
    // within the next 0.3 s.
    EXPECT_EQ(gm().m_GameState, e_Gamestate::Revive);
    seconds(0.3);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
    seconds(1.1);
    // The 50 for a failed level, with no hit score to add, paid a second after the page opened.
    EXPECT_EQ(coins(), 50);
}

TEST_F(CoreOutcome, WatchedVideoRevivesAndStopsTheCountdown) {
    FakeAds ads;
    apex::AdOrchestrator::instance = &ads;
    play(1);
    auto& shark = *gm().mg_CurrentShark->getComponent<apex::PlaceholderShark>();
    // The shark is out of health, so the 50 checked below can only come from the revive.
    shark.mf_CurrentHeath = 0;
    ui().Call_Revive();
    seconds(2);
    EXPECT_EQ(click("ResumeGame"), "");
    ASSERT_TRUE(ads.pending);
    // Plays the part of the orchestrator reporting a video watched to the end.
    ads.pending(true);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    EXPECT_EQ(shark.mf_CurrentHeath, 50.f);
    const float fill = ui().im_ReviveFill->fillAmount();
    // Longer than the whole countdown, so one that was still running would have failed the level
    // by now.
    seconds(6);
    EXPECT_EQ(ui().im_ReviveFill->fillAmount(), fill);  // no more updates
    EXPECT_FALSE(ui().reviveShown());
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    EXPECT_EQ(coins(), 0);

    // The offer comes again at the next failure, with the same callback.
    ASSERT_TRUE(apex::InGameUIHandler::ReviveSuccessEvent.has_value());
    ui().Call_Revive();
    ui().On_BtnClick("ResumeGame");
    ads.pending(false);  // not watched to the end: the countdown runs on
    // Covers the 5.3 s of the bar and the short wait before the level fails.
    seconds(6);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
    // A video that reports success after the level failed changes nothing.
    ads.pending(true);
    // The fake still holds the callback. Success must not revive once the state has left Revive,
    // or a level already failed would go on.
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
}

TEST_F(CoreOutcome, NoOrchestratorMeansNoVideoAndTheCountdownRunsOn) {
    play(1);
    ui().Call_Revive();
    // No orchestrator is set, so there is nobody to show a video; the button must neither fail nor
    // stop the countdown.
    ui().On_BtnClick("ResumeGame");
    seconds(6);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
}

TEST_F(CoreOutcome, PauseStopsTheClockAndTheCountdown) {
    // Keeps the help panel of level 1 from opening at the start.
    apex::StaticVariables::_iHelpDone = 1;
    play(1, e_GameMode::TimerAttack);
    ui().Call_Revive();
    seconds(1);
    EXPECT_EQ(click("Btn_Pause"), "");
    EXPECT_TRUE(ui().mg_Pause->activeSelf());
    EXPECT_EQ(e().time().timeScale(), 0.f);
    const float fill = ui().im_ReviveFill->fillAmount();
    // Frames go on running while paused, but with a time scale of 0 the countdown gets no time and
    // the bar stays put.
    seconds(10);
    EXPECT_EQ(ui().im_ReviveFill->fillAmount(), fill);
    EXPECT_EQ(click("Btn_Resume"), "");
    EXPECT_FALSE(ui().mg_Pause->activeSelf());
    EXPECT_EQ(gm().m_GameState, e_Gamestate::Revive);  // the offer is still pending
    EXPECT_EQ(e().time().timeScale(), 1.f);

    EXPECT_EQ(click("Btn_Pause"), "");
    EXPECT_EQ(click("Btn_PauseRetry"), "");
    EXPECT_EQ(e().time().timeScale(), 1.f);
    EXPECT_FALSE(ui().mg_Pause->activeSelf());
    // Retry has to leave the pause before it fails the level, because a failure request in the
    // Pause state is refused. The resumed Revive state accepts it.
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
    EXPECT_TRUE(ui().Obj_LF->activeSelf());
}

TEST_F(CoreOutcome, LeavingButtonsSetTheNextSceneAndOpenTheLoadingScene) {
    struct Case {
        const char* button;
        const char* next;
        bool showLevelsel;
        // A 0 here means that the button does not touch the time scale.
        float scaleAfter;  // starting from a paused game
    } cases[] = {
        {"Btn_Home", "0_Menu", false, 1.f},
        {"Btn_Next", "0_Menu", true, 0.f},
        {"Btn_LFRetry", "Upgrade", true, 0.f},  // leaves the menu flag as it was
    };
    // The order of the cases matters: the retry button leaves the menu flag alone, so its expected
    // true is the one set by Btn_Next just before.
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        play(1);
        // Emptied so that a target left by the previous case cannot pass for this one.
        StaticVariables::_sSceneToLoad = "";
        e().time().setTimeScale(0);
        ui().On_BtnClick(c.button);
        EXPECT_EQ(StaticVariables::_sSceneToLoad, c.next);
        EXPECT_EQ(StaticVariables::mb_ShowLevelsel, c.showLevelsel);
        EXPECT_EQ(e().time().timeScale(), c.scaleAfter);
        e().time().setTimeScale(1);
        // The button only requests the new scene; the change happens in the next frame.
        frames(1);
        EXPECT_EQ(e().sceneName(), "LoadingScene");
        // Leaving the level clears both singletons, so gm() and ui() cannot be used from here
        // until the next play().
        EXPECT_EQ(apex::GameManager::_instance, nullptr);
        EXPECT_EQ(apex::InGameUIHandler::_instance, nullptr);
    }
}

TEST_F(CoreOutcome, ButtonsAskTheOrchestratorAndClickWithSound) {
    FakeAds ads;
    FakeSound sound;
    apex::AdOrchestrator::instance = &ads;
    apex::SoundPlayer::instance = &sound;
    play(1);
    // Set after play(), right before the presses that are counted.
    StaticVariables::SoundOn = 1;
    for (const char* b : {"Btn_FreeCash", "Btn_FShare", "Btn_MG", "Btn_Nonsense"}) ui().On_BtnClick(b);
    // The first entry comes from the start of the level. The unknown button name adds no request.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"RunActions 3 1 0", "ShowRewardVideo 1000 1", "FacebookShare 0",
                                                   "ShowMoreGames"}));
    // The click sound comes with each of the four presses, even for a name that no action belongs
    // to.
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "Sound_Button"), 4);
    StaticVariables::SoundOn = 0;
    ui().On_BtnClick("Btn_Nonsense");
    // The count stays at 4 because the press with sound switched off adds none.
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "Sound_Button"), 4);
    EXPECT_EQ(click("Btn_Jump"), "");
    EXPECT_TRUE(log.contains("---- Jump"));
    // One click on the widget must reach the shark as exactly one jump.
    EXPECT_EQ(gm().mg_CurrentShark->getComponent<apex::PlaceholderShark>()->jumps, 1);
}

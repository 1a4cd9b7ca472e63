/*
 * Checks the manager from scene load to the end of play: the shark and level it puts up, the
 * repair of bad save values, the state changes it lets through, what a revive gives back, and what
 * the first frame asks of sound and ads. The tests mostly load through play(), force a state or
 * value by hand, call one handler and read the manager, HUD and timer. What the level reads while
 * loading must be set before play(); m_GameState, health and clock must be set after it, because a
 * load builds a new level.
 */
#include "content/PlaceholderShark.h"
#include "platform/scene/Camera.h"
#include "tests/game/core/CoreFixture.h"

using namespace core_test;
using apex::e_Gamestate;
using apex::StaticVariables;

namespace {

class CoreSession : public CoreFixture {
protected:
    // Looked up anew on each call, since a new load brings a new shark; do not keep the reference
    // across play().
    apex::PlaceholderShark& shark() { return *gm().mg_CurrentShark->getComponent<apex::PlaceholderShark>(); }
    // Returns names in list order and skips empty references. Comparing the result with a one-name
    // list also proves that the other levels are switched off.
    std::vector<std::string> activeLevels() {
        std::vector<std::string> out;
        for (auto& l : gm().mlist_Levels)
            if (l && l->gameObject().activeSelf()) out.push_back(l->gameObject().name());
        return out;
    }
};

}  // namespace

TEST_F(CoreSession, SetUpPlacesTheChosenSharkAtTheLevelStartAndActivatesOnlyThatLevel) {
    // Has to come before play(), which picks the shark during the load.
    StaticVariables::mi_SelectedShark = 2;
    play(1);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    ASSERT_TRUE(gm().mg_CurrentShark);
    EXPECT_EQ(gm().mg_CurrentShark->name(), "PlayerShark_2");
    EXPECT_EQ(gm().mg_CurrentShark->transform().position(), glm::vec3(1, 0, -20));
    // The 30 degrees are the start rotation [0, 30, 0] of level 1 in the layout; the camera has to
    // be turned along with the shark.
    EXPECT_NEAR(gm().mg_CurrentShark->transform().eulerAngles().y, 30.f, 1e-3f);
    EXPECT_NEAR(engine::Camera::main(e())->transform().eulerAngles().y, 30.f, 1e-3f);
    EXPECT_NE(gm().playerShark(), nullptr);
    EXPECT_EQ(activeLevels(), (std::vector<std::string>{"Level_1"}));
    EXPECT_EQ(gm().mi_DamageScore, 0);
    EXPECT_FALSE(gm().WaterBubbles->isPlaying());
}

TEST_F(CoreSession, TestOverrideStoresItsLevelAndShark) {
    // Differs from the test level, so the 3 read back below can only come from the override.
    apex::StaticVariables::mi_CurrentLevel = 1;
    e().registerScene("Override", 60, [](engine::Engine& en) {
        apex::GamePlaySettings settings;
        settings.isTest = true;
        settings.testLevel = 3;
        settings.testShark = 4;
        apex::buildGamePlayScene(en, apex::e_GamePlay::Surface, kLevels, "test levels", settings);
    });
    // No frame is run: the override has to be stored, and the shark and level chosen, by the end
    // of the load itself.
    e().loadSceneNow("Override");
    EXPECT_EQ(StaticVariables::mi_CurrentLevel, 3);
    EXPECT_EQ(StaticVariables::mi_SelectedShark, 4);
    EXPECT_EQ(gm().mg_CurrentShark->name(), "PlayerShark_4");
    EXPECT_EQ(gm().scr_LevelInfo->gameObject().name(), "Level_3");
    EXPECT_TRUE(log.contains("---- Test Lvl Num:::: 3"));
}

TEST_F(CoreSession, DamagedSaveFallsBackToLevelOneAndSharkOne) {
    const char* onlyEven = R"({"levels": [{"level": 2, "start": {"position": [0, 0, 0]}, "scuba": [[0, 0, 3]]},
                                          {"level": 4, "start": {"position": [0, 0, 0]}, "scuba": [[0, 0, 3]]}]})";
    // Stored values on the left, the values that must be played on the right; a pair that differs
    // marks a repair.
    struct Case {
        int storedLevel, storedShark;
        const char* doc;
        int playedLevel, playedShark;
    } cases[] = {
        {99, 1, kLevels, 1, 1},      // past the last level
        {0, 1, kLevels, 1, 1},       // below the first
        {-7, 42, kLevels, 1, 1},     // and a shark that does not exist
        {3, 0, kLevels, 3, 1},
        {1, 2, onlyEven, 2, 2},      // a level of the other scene: this scene's first level
    };
    for (auto& c : cases) {
        // Written straight to the store, as a damaged profile would hold them. play() is not used
        // here because it would set the current level itself.
        store->setInt("SelectedSharkA", c.storedShark);
        store->setInt("SelectedLevelA", c.storedLevel);
        // Without this, an error logged for an earlier case would still be found in the checks
        // below.
        log.clear();
        layouts_ = c.doc;
        e().loadSceneNow("CoreTest");
        frames(1);
        SCOPED_TRACE(std::to_string(c.storedLevel) + "/" + std::to_string(c.storedShark));
        EXPECT_EQ(gm().scr_LevelInfo->gameObject().name(), "Level_" + std::to_string(c.playedLevel));
        EXPECT_EQ(gm().mg_CurrentShark->name(), "PlayerShark_" + std::to_string(c.playedShark));
        // The profile is put right, so rewards and unlocking match the level played.
        EXPECT_EQ(StaticVariables::mi_CurrentLevel, c.playedLevel);
        EXPECT_EQ(StaticVariables::mi_SelectedShark, c.playedShark);
        // The error must appear exactly when a value was replaced. Stored 3/0 logs the shark alone
        // and plays 3/1; stored 1/2 with the even levels logs the level alone and plays 2/2.
        EXPECT_EQ(log.contains("[error] ---- The saved level"), c.playedLevel != c.storedLevel);
        EXPECT_EQ(log.contains("[error] ---- The saved shark"), c.playedShark != c.storedShark);
    }
}

TEST_F(CoreSession, StateMachineGuardsReviveAndFailureButNotPause) {
    const e_Gamestate all[] = {e_Gamestate::GamePlay, e_Gamestate::Pause, e_Gamestate::LF, e_Gamestate::LC,
                               e_Gamestate::Revive};
    for (e_Gamestate from : all) {
        SCOPED_TRACE(apex::gameStateName(from));
        // Each of the three requests starts from a fresh level, so the outcome of one cannot leak
        // into the next.
        play(1);
        gm().m_GameState = from;
        ui().Call_Revive();
        // A revive is offered from GamePlay alone; a request from another state leaves that state
        // as it was.
        EXPECT_EQ(gm().m_GameState, from == e_Gamestate::GamePlay ? e_Gamestate::Revive : from);

        play(1);
        gm().m_GameState = from;
        ui().Call_LF();
        // Failure is accepted from GamePlay and from Revive, the latter because an unused offer
        // ends in it. From LF the state stays LF but the page stays shut, since the request is
        // refused before it opens anything.
        const bool fails = from == e_Gamestate::GamePlay || from == e_Gamestate::Revive;
        EXPECT_EQ(gm().m_GameState, fails ? e_Gamestate::LF : from);
        EXPECT_EQ(ui().Obj_LF->activeSelf(), fails);

        play(1);
        gm().m_GameState = from;
        ui().Call_Pause(true);
        // Pausing is not guarded: even an ended level goes to Pause, and the state it came from is
        // remembered for the resume.
        EXPECT_EQ(gm().m_GameState, e_Gamestate::Pause);
        EXPECT_EQ(e().time().timeScale(), 0.f);
        ui().Call_Pause(false);
        // An ended level or a pending revive is given back; anything else plays on.
        const bool kept = from == e_Gamestate::LF || from == e_Gamestate::LC || from == e_Gamestate::Revive;
        EXPECT_EQ(gm().m_GameState, kept ? from : e_Gamestate::GamePlay);
        EXPECT_EQ(e().time().timeScale(), 1.f);
    }
}

TEST_F(CoreSession, VideoSuccessRevivesByTimeOrByHealth) {
    play(1, apex::e_GameMode::TimerAttack);
    // By time: exactly 30 s, whatever was on the clock.
    timer().TimeInSec = 12;
    gm()._isTimeBasedLF = true;
    gm().m_GameState = e_Gamestate::Revive;
    // The clock is set, not topped up: 12 s becomes 30 s and not 42 s.
    gm().Call_VideoSuccessEvent();
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    EXPECT_EQ(timer().TimeInSec, 30.f);
    EXPECT_TRUE(timer().TimerCanRun);

    // By health: 50 and a half-full bar, whatever the maximum.
    shark().mf_HealthVal = 300;
    shark().mf_CurrentHeath = 0;
    ui().im_HealthBar->setFillAmount(0);
    // Stopped by hand, to show that a revive by health starts the clock again as well.
    timer().TimerCanRun = false;
    gm()._isTimeBasedLF = false;
    gm().Call_VideoSuccessEvent();
    EXPECT_EQ(shark().mf_CurrentHeath, 50.f);
    // Health and bar are set separately: 50 of 300 would be a sixth, yet the bar shows a half.
    EXPECT_EQ(ui().im_HealthBar->fillAmount(), 0.5f);
    EXPECT_EQ(timer().TimeInSec, 30.f);
    EXPECT_TRUE(timer().TimerCanRun);
}

TEST_F(CoreSession, DebugKeysReviveOnlyWhenDebugInputIsOn) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug keys on" : "debug keys off");
        e().setDebugInput(debug);
        play(1);
        // Health at zero makes a revive visible as a jump to 50.
        shark().mf_CurrentHeath = 0;
        // The tap is queued before the frame that has to see it.
        e().input().tapKey(engine::Key::H);
        frames(1);
        EXPECT_EQ(shark().mf_CurrentHeath, debug ? 50.f : 0.f);
        EXPECT_EQ(gm()._isTimeBasedLF, false);
        e().input().tapKey(engine::Key::T);
        frames(1);
        // This flag tells the two keys apart: H leaves it false and T sets it. The running clock
        // alone would not, since a revive by health starts it too.
        EXPECT_EQ(gm()._isTimeBasedLF, debug);
        EXPECT_EQ(timer().TimerCanRun, debug);
    }
}

TEST_F(CoreSession, FirstFrameStartsTheMusicAndTheInGameAction) {
    FakeAds ads;
    FakeSound sound;
    struct Case {
        int music;
        apex::e_GamePlay play;
        std::vector<std::string> sounds;
    } cases[] = {
        {1, apex::e_GamePlay::Surface, {"Stop_AllSounds", "Sound_PlayBG", "Sound_Surface"}},
        {1, apex::e_GamePlay::UnderWater, {"Stop_AllSounds", "Sound_PlayBG", "Sound_UnderWater"}},
        {0, apex::e_GamePlay::Surface, {"Stop_AllSounds"}},
    };
    for (auto& c : cases) {
        apex::AdOrchestrator::instance = &ads;
        apex::SoundPlayer::instance = &sound;
        ads.calls.clear();
        sound.calls.clear();
        StaticVariables::MusicOn = c.music;
        // play() hands the play type to the scene builder but does not set this static, which the
        // choice of the ambient sound follows.
        StaticVariables::m_GamePlay = c.play;
        play(c.play == apex::e_GamePlay::Surface ? 1 : 2, apex::e_GameMode::Career, c.play);
        // The stop is requested even with the music off; the two tracks follow it only when the
        // music is on.
        EXPECT_EQ(sound.calls, c.sounds);
        // The same call is expected for level 1 and level 2: at the start of play the level
        // argument is 1 in both.
        EXPECT_EQ(ads.calls, (std::vector<std::string>{"RunActions 3 1 0"}));
    }
    // Without either collaborator the level simply plays.
    apex::AdOrchestrator::instance = nullptr;
    apex::SoundPlayer::instance = nullptr;
    play(1);
    frames(10);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
}

TEST_F(CoreSession, SplashPlaysAfterItsDelay) {
    play(1);
    gm().SplashEffect(0.5f);
    // 27 frames, then 6 more: the checks fall at 0.45 s and 0.55 s, on either side of the 0.5 s
    // delay with a margin of three frames.
    seconds(0.45);
    EXPECT_FALSE(gm().WaterSplash->isPlaying());
    seconds(0.1);
    EXPECT_TRUE(gm().WaterSplash->isPlaying());
}

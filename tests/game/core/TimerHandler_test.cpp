#include "tests/game/core/CoreFixture.h"

using namespace core_test;
using apex::e_Gamestate;
using apex::e_TimeFormat;
using apex::TimerHandler;

namespace {
class CoreTimer : public CoreFixture {
protected:
    // Shows a clock reading without advancing it: a paused frame has no length.
    std::string show(float seconds, e_TimeFormat format) {
        timer().m_TimeFormat = format;
        timer().TimeInSec = seconds;
        timer().TimerCanRun = true;
        e().time().setTimeScale(0);
        frames(1);
        e().time().setTimeScale(1);
        return timer().Text_Timer->text;
    }
};
}  // namespace

TEST_F(CoreTimer, FormatsAClockReadingInEachStyle) {
    play(1, apex::e_GameMode::TimerAttack);
    struct Case {
        float seconds;
        e_TimeFormat format;
        const char* text;
    } cases[] = {
        {75.3f, e_TimeFormat::MM_SS, "01:16"},      // seconds round up
        {7.25f, e_TimeFormat::SS_MS, "08:50s"},     // the last two digits of the rounded-up milliseconds
        {75.f, e_TimeFormat::SS, "15"},             // no minutes in the seconds-only styles
        {75.f, e_TimeFormat::SS_MS, "15:0s"},
        {125.5f, e_TimeFormat::MM_SS_MS, "02:06:0s"},
        {61.04f, e_TimeFormat::Auto, "01:02:40s"},  // minutes: with them
        {9.01f, e_TimeFormat::Auto, "10:10s"},      // none: without
        {0.5f, e_TimeFormat::MM_SS, "00:01"},
    };
    for (auto& c : cases) EXPECT_EQ(show(c.seconds, c.format), c.text) << c.seconds;
    EXPECT_EQ(TimerHandler::FormatTime(e_TimeFormat::MM_SS_MS, 3, 7, 5), "03:07:5s");
}

TEST_F(CoreTimer, TimerAttackCountsTheLevelLimitDownOnceTheHelpIsClosed) {
    // Level 1 with its help unseen: the clock holds the full limit until the button.
    play(1, apex::e_GameMode::TimerAttack);
    EXPECT_EQ(timer().TimeInSec, 40.f);
    seconds(3);
    EXPECT_EQ(timer().TimeInSec, 40.f);
    EXPECT_TRUE(ui().mg_SurfaceHelp->activeSelf());
    EXPECT_EQ(click("Btn_Help"), "");
    seconds(2.5);
    EXPECT_NEAR(timer().TimeInSec, 37.5f, 0.05f);
    EXPECT_EQ(timer().Text_Timer->text, "00:38");

    // Help seen before: the clock starts with the level.
    play(3, apex::e_GameMode::TimerAttack);
    EXPECT_TRUE(timer().TimerCanRun);
    EXPECT_NEAR(timer().TimeInSec, 60.f - kFrame, 1e-4f);
}

TEST_F(CoreTimer, ReachingZeroInPlayOpensTheReviveOfferForTime) {
    apex::StaticVariables::_iHelpDone = 1;
    play(1, apex::e_GameMode::TimerAttack);
    timer().TimeInSec = 0.5f;
    seconds(0.6);
    EXPECT_FALSE(timer().TimerCanRun);
    EXPECT_TRUE(gm()._isTimeBasedLF);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::Revive);
    // The crossing step shows zero, not a negative remainder.
    EXPECT_EQ(timer().Text_Timer->text, "00:00");
    EXPECT_EQ(timer().MilliSec, 0);
}

TEST_F(CoreTimer, ReachingZeroOutsidePlayOnlyStopsTheClock) {
    apex::StaticVariables::_iHelpDone = 1;
    for (e_Gamestate state : {e_Gamestate::LC, e_Gamestate::Pause}) {
        play(1, apex::e_GameMode::TimerAttack);
        gm().m_GameState = state;
        timer().TimeInSec = 0.2f;
        seconds(0.5);
        EXPECT_FALSE(timer().TimerCanRun);
        EXPECT_EQ(gm().m_GameState, state);
        EXPECT_FALSE(ui().reviveShown());
    }
}

TEST_F(CoreTimer, ATimeReviveGivesThirtySecondsAndTheNextExpiryOffersAgain) {
    apex::StaticVariables::_iHelpDone = 1;
    play(1, apex::e_GameMode::TimerAttack);
    timer().TimeInSec = 0.1f;
    seconds(0.3);
    ASSERT_EQ(gm().m_GameState, e_Gamestate::Revive);
    gm().Call_VideoSuccessEvent();
    frames(1);
    EXPECT_EQ(timer().Text_Timer->text, "00:30");
    seconds(29.9);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    seconds(0.2);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::Revive);
}

TEST_F(CoreTimer, OutsideTimerAttackTheClockStaysStoppedEvenAfterARevive) {
    play(1, apex::e_GameMode::Career);
    EXPECT_FALSE(timer().TimerCanRun);
    EXPECT_FALSE(ui().mg_TimerPanel->activeSelf());
    gm().Call_VideoSuccessEvent();  // a health revive sets the clock running...
    seconds(2);
    // ...but this scene's clock counts up from 0, which stops on its first step.
    EXPECT_FALSE(timer().TimerCanRun);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
}

TEST_F(CoreTimer, ACountUpClockRunsFromAPositiveStart) {
    play(1);
    timer().m_TimeType = apex::e_TimeType::Increment;
    timer().TimeInSec = 5;
    timer().TimerCanRun = true;
    seconds(1.5);
    EXPECT_NEAR(timer().TimeInSec, 6.5f, 1e-3f);
    EXPECT_EQ(timer().Text_Timer->text, "00:07");
}

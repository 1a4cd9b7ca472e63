/*
 * Drives the in-game HUD through its handler and its named widgets and reads back texts, active
 * flags, positions and fill amounts. Kills reported through LevelInfo reach the target rows at
 * once, while slides, flashes, pop-ups and count-ups need simulated time, so those tests step past
 * the moments where something changes. The saved help flags, the mode and the play type decide
 * which panels a level opens with, and are therefore set before play(). The later tests cover the
 * order of pages over the minimap, the coin balance on the result pages and the wording of the
 * revive offer.
 */
#include "game/core/FadeInOut.h"
#include "game/core/Text_Effect.h"
#include "platform/core/StateWriter.h"
#include "platform/ui/Image.h"
#include <nlohmann/json.hpp>
#include "tests/game/core/CoreFixture.h"

using namespace core_test;
using apex::e_GameMode;
using apex::e_GamePlay;
using apex::StaticVariables;
using apex::TargetKind;

namespace {

class CoreHud : public CoreFixture {
protected:
    // Joins the name and count texts of each visible row, so "Humans :" and "2 / 5" give "Humans
    // :2 / 5". Hidden rows are skipped, which lets one comparison check both the texts and the
    // number of rows in use.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < 6; ++r)
            if (ui().mg_TargetObjs[r]->activeSelf())
                out.push_back(ui().Text_TaragetNames[r]->text + ui().Text_TargetCounts[r]->text);
        return out;
    }
};

}  // namespace

TEST_F(CoreHud, TargetRowsShowTheKindsOfTheLevelInKindOrder) {
    play(4);  // 2 boats, 5 people, 3 stars
    // One figure per kind in kind order: boats, hunters, people, scuba divers, stars, fish. Level
    // 4 therefore gives 2, 0, 5, 0, 3, 0.
    EXPECT_TRUE(log.contains("---- DATA :::: 2_0_5_0_3_0"));
    EXPECT_EQ(log.count("Split:::"), 6);
    // The kinds that have targets, by their place in that order; the zeros at 1, 3 and 5 get no
    // row.
    EXPECT_EQ(ui().TargetID, (std::vector<int>{0, 2, 4}));
    // At the start this holds the same kind numbers as TargetID, not counts of what is done.
    EXPECT_EQ(ui().TargetDoneCount, ui().TargetID);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Boats :0 / 2", "Humans :0 / 5", "Stars :0 / 3"}));
    EXPECT_EQ(ui().Text_TotalTargetCount->text, "0 / 10");

    // One boat and two people make 3 of 10. No frame is run before the checks, so a report has to
    // update the rows directly.
    apex::LevelInfo::ReportKill(TargetKind::Boats, 2.f);
    apex::LevelInfo::ReportKill(TargetKind::People);
    apex::LevelInfo::ReportKill(TargetKind::People);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Boats :1 / 2", "Humans :2 / 5", "Stars :0 / 3"}));
    EXPECT_EQ(ui().Text_TotalTargetCount->text, "3 / 10");
}

TEST_F(CoreHud, SetLevelTargetsWritesTheTotalsOnTheRows) {
    play(4);
    ui().Set_LevelTargets();  // before any redraw of the counts
    // The total stands alone here, in place of the "0 / 2" form that the rows have after a redraw.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Boats : 2", "Humans : 5", "Stars : 3"}));
}

TEST_F(CoreHud, AllSixKindsUseAllSixRows) {
    // Fish is given as a number, the other kinds as lists of positions. One of each of five kinds
    // plus 4 fish makes the total of 9.
    play(1, e_GameMode::Career, e_GamePlay::Surface, R"({"levels": [{"level": 1, "fish": 4,
        "start": {"position": [0, 0, 0]}, "boats": [[0, 0, 9]], "hunters": [[1, 0, 9]], "people": [[2, 0, 9]],
        "scuba": [[3, 0, 9]], "stars": [[4, 0, 9]]}]})");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Boats :0 / 1", "Hunters :0 / 1", "Humans :0 / 1", "ScubaDivers :0 / 1",
                                                "Stars :0 / 1", "Fishes :0 / 4"}));
    apex::LevelInfo::ReportKill(TargetKind::Fish);
    EXPECT_EQ(rows().back(), "Fishes :1 / 4");
    EXPECT_EQ(ui().Text_TotalTargetCount->text, "1 / 9");
}

TEST_F(CoreHud, TheHudFitsTheModePlayTypeAndFirstLevels) {
    // The timer panel follows the mode; the jump button and the height arrows follow the play type
    // and exclude each other. Help appears on level 1 at the surface or level 2 under water, as
    // long as the flag for that play type is 0. Level 3 shows none although both flags are 0.
    struct Case {
        e_GameMode mode;
        e_GamePlay playType;
        int level, helpDone, helpDoneU;
        bool timerPanel, jump, arrows, surfaceHelp, underwaterHelp;
    } cases[] = {
        {e_GameMode::Career, e_GamePlay::Surface, 1, 0, 0, false, true, false, true, false},
        {e_GameMode::TimerAttack, e_GamePlay::UnderWater, 2, 0, 0, true, false, true, false, true},
        {e_GameMode::Career, e_GamePlay::Surface, 1, 1, 0, false, true, false, false, false},
        {e_GameMode::Career, e_GamePlay::UnderWater, 2, 0, 1, false, false, true, false, false},
        {e_GameMode::TimerAttack, e_GamePlay::Surface, 3, 0, 0, true, true, false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Must be set before play(), which decides on the help panels.
        StaticVariables::_iHelpDone = c.helpDone;
        StaticVariables::_iHelpDoneU = c.helpDoneU;
        play(c.level, c.mode, c.playType);
        EXPECT_EQ(ui().mg_TimerPanel->activeSelf(), c.timerPanel);
        EXPECT_EQ(ui().mg_BtnJump->activeSelf(), c.jump);
        EXPECT_EQ(ui().YArrowsParent->activeSelf(), c.arrows);
        EXPECT_EQ(ui().mg_SurfaceHelp->activeSelf(), c.surfaceHelp);
        EXPECT_EQ(ui().mg_UnderWaterHelp->activeSelf(), c.underwaterHelp);
        EXPECT_TRUE(ui().mg_TargetsObj->activeSelf());
        EXPECT_EQ(ui()._fMaxHealth, 100.f);
    }
    // The help buttons close their panel for good.
    StaticVariables::_iHelpDoneU = 0;
    play(2, e_GameMode::Career, e_GamePlay::UnderWater);
    EXPECT_EQ(click("Btn_HelpU"), "");
    EXPECT_FALSE(ui().mg_UnderWaterHelp->activeSelf());
    // The button has to store the flag as well as close the panel, or the help would open again
    // the next time the level is played.
    EXPECT_EQ(StaticVariables::_iHelpDoneU, 1);
}

TEST_F(CoreHud, AMatchHidesTheTargetsPanelOnly) {
    play(1, e_GameMode::Multiplayer);
    EXPECT_FALSE(ui().mg_TargetsObj->activeSelf());
    // In a match the maximum health is not read at the start, unlike in the other modes, where it
    // is 100 by now.
    EXPECT_EQ(ui()._fMaxHealth, 0.f);
    // The counts are passed in here instead of being taken from the level's own targets.
    ui().UpdateTargetText_Multiplayer(4, 12);
    EXPECT_EQ(ui().Text_TotalTargetCount->text, "4 / 12");
    // The bar still follows a hit, against the shark's maximum read then.
    ui().Call_BloodEffect(25);
    // 25 of the shark's 100. Dividing by the 0 seen above would not give this, so the maximum has
    // to be read at the hit.
    EXPECT_EQ(ui().im_HealthBar->fillAmount(), 0.25f);
}

TEST_F(CoreHud, TargetsPanelSlidesOutAndBack) {
    play(1);
    // Reads the position anew on each call, so one name serves before, during and after the slide.
    auto x = [&] { return ui().mg_TargetsObj->transform().localPosition().x; };
    EXPECT_EQ(x(), -403.f);
    EXPECT_EQ(ui().Text_TargetPlacementInfo->text, "<");
    EXPECT_EQ(click("Btn_TargetsOpen"), "");
    // The arrow flips with the click, before the panel has moved; the position is checked only
    // after 0.6 s, when the slide is over.
    EXPECT_EQ(ui().Text_TargetPlacementInfo->text, ">");
    seconds(0.6);
    EXPECT_FLOAT_EQ(x(), -617.f);
    EXPECT_TRUE(ui()._isTargetsopen);
    ui().On_BtnClick("Btn_TargetsOpen");
    seconds(0.6);
    EXPECT_FLOAT_EQ(x(), -403.f);
    EXPECT_EQ(ui().Text_TargetPlacementInfo->text, "<");
}

TEST_F(CoreHud, HeightArrowsSetTheFlagOfTheLastPress) {
    // An underwater level, because the height arrows are hidden at the surface.
    play(2, e_GameMode::Career, e_GamePlay::UnderWater);
    EXPECT_EQ(widgets().pressNamed("Btn_Down"), "");
    EXPECT_TRUE(ui().MoveDown);
    EXPECT_FALSE(ui().MoveUp);
    EXPECT_EQ(widgets().releaseNamed("Btn_Down"), "");
    EXPECT_FALSE(ui().MoveDown);
    EXPECT_EQ(widgets().pressNamed("Btn_Up"), "");
    EXPECT_TRUE(ui().MoveUp);
    EXPECT_EQ(widgets().releaseNamed("Btn_Up"), "");
    EXPECT_FALSE(ui().MoveUp);
    // Both in turn without letting go: only the last one's flag.
    ui().moveYBtn(true);
    // true means down and false means up. Each call sets its own flag and clears the other, so the
    // two are not both set even without a release in between.
    ui().moveYBtn(false);
    EXPECT_TRUE(ui().MoveUp);
    EXPECT_FALSE(ui().MoveDown);
}

TEST_F(CoreHud, AHitSetsTheHealthBarAndFlashesTheScreen) {
    play(1);
    auto& fade = *apex::FadeInOut::_instance;
    ui().Call_BloodEffect(40);
    // The argument is the health that is left, not the damage: 40 of 100 fills the bar to 0.4.
    EXPECT_EQ(ui().im_HealthBar->fillAmount(), 0.4f);
    seconds(0.05);
    EXPECT_EQ(fade.alpha(), 0.f);  // waits 0.1 s
    // The checks fall at 0.05, 0.35, 0.5 and 0.8 s after the hit. This fits a wait of 0.1 s, a
    // rise of 0.25 s, a hold of 0.15 s and a fall of 0.25 s, which is over at 0.75 s.
    seconds(0.3);
    EXPECT_NEAR(fade.alpha(), 0.7f, 0.01f);
    seconds(0.15);
    EXPECT_NEAR(fade.alpha(), 0.7f, 0.01f);  // holds 0.15 s
    seconds(0.3);
    EXPECT_EQ(fade.alpha(), 0.f);  // 0.65 s after the delay
}

TEST_F(CoreHud, StateShowsPagesPanelsLabelsAndFlags) {
    play(4);
    // Sets MoveDown, so that the dump has one flag of each value to show.
    ui().moveYBtn(true);
    nlohmann::json j = nlohmann::json::object();
    engine::StateWriter w(j);
    ui().writeState(w);
    EXPECT_EQ(j["Text_TotalTargetCount"], "0 / 10");
    // Objects are written by name, and only the three rows in use are listed.
    EXPECT_EQ(j["mg_TargetObjs"], (std::vector<std::string>{"TargetRow_1", "TargetRow_2", "TargetRow_3"}));
    // Rows are filled without gaps: people are kind 2 but take the second row, index 1.
    EXPECT_EQ(j["Text_TaragetNames"][1], "Humans :");
    EXPECT_EQ(j["MoveDown"], true);
    EXPECT_EQ(j["MoveUp"], false);
    EXPECT_EQ(j["Obj_LC"], false);
    EXPECT_EQ(j["mg_ReviveObj"], false);
    EXPECT_EQ(j["im_ReviveFill"], 0.f);
    // For these fields only their presence is checked; the message names the one that is missing.
    for (const char* f : {"mi_LevelReward", "mi_TimerReward", "mi_DamageReward", "mi_TotalReward", "mi_LFLevelReward",
                          "mi_LFTotalReward", "Obj_LF", "mg_Pause", "mg_SurfaceHelp", "mg_UnderWaterHelp",
                          "mg_TimerPanel", "mg_BtnJump", "YArrowsParent", "Text_LevelReward", "Text_LFTotalReward",
                          "Text_TargetPlacementInfo"})
        EXPECT_TRUE(j.contains(f)) << f;
}

TEST_F(CoreHud, PopUpsAddToTheHitScoreAndFlyAway) {
    play(1);
    auto& popups = *apex::Text_Effect::_instance;
    popups.Instantaite_Text(120);
    frames(2);
    popups.Instantaite_Text(80);
    // The score grows by 120 and then 80 when the pop-ups are made, without waiting for them to
    // fly off.
    EXPECT_EQ(gm().mi_DamageScore, 200);
    std::vector<engine::GameObject*> shown;
    // Pop-ups are clones added under the canvas. Matching the clone's name leaves out the hidden
    // template MainText, which is checked at the end.
    for (auto* c : popups.GameCanvas->children())
        if (c->name() == "MainText(Clone)") shown.push_back(c);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getComponent<engine::Text>()->text, "120");
    EXPECT_EQ(shown[1]->getComponent<engine::Text>()->text, "80");
    EXPECT_EQ(shown[1]->transform().localScale(), glm::vec3(0.8f));
    EXPECT_EQ(shown[1]->transform().localPosition(), glm::vec3(0, 110, 0));
    // A reference that turns empty when its object is destroyed. The plain pointers in shown must
    // not be used once the time below has passed.
    engine::ObjectRef last = shown[1];
    seconds(0.95);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->transform().localPosition().x, -150.f, 5.f);
    // The pop-up starts at height 110 and climbs 250 while it drifts 150 to the left; just before
    // the end it is within 5 units of that.
    EXPECT_NEAR(last->transform().localPosition().y, 360.f, 5.f);
    EXPECT_NEAR(last->transform().localScale().x, 1.f, 0.1f);
    // Depth keeps the starting 0.8 while the width grows towards 1.
    EXPECT_EQ(last->transform().localScale().z, 0.8f);
    seconds(0.1);
    EXPECT_FALSE(last);  // gone a second after it was made
    EXPECT_FALSE(popups.MainText->activeSelf());
}

TEST_F(CoreHud, KeyPScoresFiftyInAnyStateWithDebugKeysOnly) {
    for (bool debug : {false, true}) {
        e().setDebugInput(debug);
        play(1);
        // An ended level, to show that the key does not depend on GamePlay.
        gm().m_GameState = apex::e_Gamestate::LC;
        e().input().tapKey(engine::Key::P);
        frames(2);
        e().input().tapKey(engine::Key::P);
        frames(2);
        // Two taps of 50 make 100. Each round starts again from 0 because play() loads a new
        // level.
        EXPECT_EQ(gm().mi_DamageScore, debug ? 100 : 0);
    }
}

// The minimap is part of the HUD: the help, pause and result pages cover it.
// The result pages show the coin balance with the menus' coin.
TEST_F(CoreHud, PagesCoverTheMinimapAndTheResultPagesShowTheCoin) {
    play(1);
    engine::GameObject* canvas = &ui().gameObject();
    engine::GameObject* disc = canvas->child("Minimap_Disc");
    ASSERT_TRUE(disc);
    for (const char* page : {"SurfaceHelp", "UnderWaterHelp", "PausePage", "LC_Page", "LF_Page"}) {
        engine::GameObject* p = canvas->child(page);
        ASSERT_TRUE(p) << page;
        // Siblings are drawn in order, later ones on top, so the disc needs a lower index than
        // each page.
        EXPECT_LT(disc->siblingIndex(), p->siblingIndex()) << "the minimap is drawn over " << page;
    }
    for (engine::GameObject* page : {ui().Obj_LC.get(), ui().Obj_LF.get()}) {
        engine::GameObject* badge = page->child("CoinBadge");
        ASSERT_TRUE(badge) << page->name();
        EXPECT_EQ(badge->findDescendant("CoinIcon")->getComponent<engine::Image>()->sprite, "ui_coin");
    }
}

// The badge does not jump to the new balance while the total is still being
// counted up: it rises with it from the balance the page opened with.
TEST_F(CoreHud, TheResultPagesBalanceRisesWithTheCountUpOfTheTotal) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        StaticVariables::mi_TotalCoins = 1000;
        play(1);
        gm().mi_DamageScore = 400;
        if (complete) ui().Call_LC();
        else ui().Call_LF();
        engine::GameObject* page = complete ? ui().Obj_LC.get() : ui().Obj_LF.get();
        engine::Text* badge = page->child("CoinBadge")->findDescendant("Text_TotalCoins")->getComponent<engine::Text>();
        // Still before the payment, which comes a second after the page opens.
        seconds(0.5);
        EXPECT_EQ(badge->text, "1000");
        int last = 1000;
        bool between = false;
        // 60 steps of 0.05 s cover 3 s, enough for the payment and the whole count-up.
        for (int i = 0; i < 60; ++i) {
            seconds(0.05);
            const int shown = std::stoi(badge->text);
            // The shown balance may not fall and may not run ahead of the real one, which takes
            // the full reward at once.
            EXPECT_GE(shown, last);
            EXPECT_LE(shown, StaticVariables::mi_TotalCoins);
            between = between || (shown > 1000 && shown < StaticVariables::mi_TotalCoins);
            last = shown;
        }
        // With 1000 coins and a hit score of 400, failing pays 50 + 400 and gives 1450. Completing
        // level 1 pays 300, a time bonus and 400, so both ways end above 1400.
        EXPECT_GT(StaticVariables::mi_TotalCoins, 1400);
        EXPECT_TRUE(between) << "the balance jumped";
        EXPECT_EQ(badge->text, std::to_string(StaticVariables::mi_TotalCoins));
        // Coins paid later (a doubled reward) show at once.
        StaticVariables::mi_TotalCoins = StaticVariables::mi_TotalCoins + 500;
        // With the count-up over, the badge follows the balance directly.
        frames(2);
        EXPECT_EQ(badge->text, std::to_string(StaticVariables::mi_TotalCoins));
    }
}

// The revive offer says what ran out, so the player knows what the video gives back.
TEST_F(CoreHud, TheReviveOfferSaysWhatRanOut) {
    for (bool byTime : {true, false}) {
        SCOPED_TRACE(byTime);
        play(1, byTime ? e_GameMode::TimerAttack : e_GameMode::Career);
        // Set by hand before the offer opens, since it says whether time or health ran out.
        gm()._isTimeBasedLF = byTime;
        ui().Call_Revive();
        frames(2);
        engine::GameObject* reason = ui().mg_ReviveObj->findDescendant("Text_ReviveReason");
        ASSERT_TRUE(reason);
        const std::string& says = reason->getComponent<engine::Text>()->text;
        // Looks for the phrase inside the text, so the words around it can change freely.
        EXPECT_NE(says.find(byTime ? "Time's up" : "Out of health"), std::string::npos) << says;
    }
}

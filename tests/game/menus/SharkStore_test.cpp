// The shark store scene with its real content: buying, playing, the arrows and
// their lock, the recommendation panel and the level-to-scene table; and the
// store's button highlight.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "game/core/StaticVariables.h"
#include "game/menus/CoinLabels.h"
#include "game/menus/UpgradeManager.h"
#include "game/ui/FocusNavigator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameHarness.h"

namespace {

using apex::StaticVariables;

class SharkStore : public ::testing::Test {
protected:
    testing_support::GameHarness game;
    engine::log::Capture log;

    void open(int level = 1, int coins = 0) {
        game.store().setInt("SelectedLevelA", level);
        game.store().setInt("UnlockedLevelsA", 15);
        game.store().setInt("TotalCoinsA", coins);
        game.engine().loadSceneNow("Upgrade");
        wait(1);
    }
    void wait(float s) {
        std::string error;
        ASSERT_TRUE(game.driver().execute("wait " + std::to_string(s), error)) << error;
    }
    std::string click(const std::string& name) {
        std::string r = engine::UiSystem::of(game.engine())->clickNamed(name);
        wait(0.02f);
        return r;
    }
    nlohmann::json store() { return nlohmann::json::parse(game.driver().stateJson())["UpgradeManager"]; }
    apex::UpgradeManager& um() { return *apex::UpgradeManager::_instance; }
};

}  // namespace

TEST_F(SharkStore, AFreshProfileShowsSharkOneOwnedWithOnlyTheNextArrow) {
    open();
    auto s = store();
    EXPECT_EQ(s["mi_SharkID"], 1);
    EXPECT_EQ(s["Text_SharkName"], "Reef Shark");
    EXPECT_EQ(s["Text_SwimSpeed"], "55 %");
    EXPECT_EQ(s["mg_BtnBuy"], false);
    EXPECT_EQ(s["mg_BtnPrevS"], false);
    EXPECT_EQ(s["mg_BtnNextS"], true);
    EXPECT_EQ(s["sharkX"][0], "1.00");
    EXPECT_EQ(s["sharkX"][1], "45.00");
    // Escape is the way back, to the menu's level selection.
    std::string error;
    ASSERT_TRUE(game.driver().execute("key Escape tap", error)) << error;
    wait(0.1f);
    EXPECT_EQ(game.engine().sceneName(), "LoadingScene");
    EXPECT_EQ(StaticVariables::_sSceneToLoad, "0_Menu");
    EXPECT_TRUE(StaticVariables::mb_ShowLevelsel);
}

TEST_F(SharkStore, ArrowsSlideTheRowAndLockForEightTenths) {
    open();
    EXPECT_EQ(click("Btn_NextUpgrade"), "");
    EXPECT_EQ(store()["arrowsLocked"], true);
    EXPECT_NE(click("Btn_NextUpgrade"), "");  // refused while locked
    wait(0.5f);
    EXPECT_EQ(store()["arrowsLocked"], true);
    wait(0.35f);
    auto s = store();
    EXPECT_EQ(s["mi_SharkID"], 2);
    EXPECT_EQ(s["sharkX"][0], "-45.00");
    EXPECT_EQ(s["sharkX"][1], "1.00");
    EXPECT_EQ(s["sharkX"][2], "45.00");
    EXPECT_EQ(s["Text_KillPower"], "75 %");
    EXPECT_EQ(s["mg_BtnBuy"], true);
    EXPECT_EQ(s["Text_SharkCost"], "3000");
    EXPECT_EQ(s["arrowsLocked"], false);
    // At the last shark the next arrow goes.
    click("Btn_NextUpgrade");
    wait(0.9f);
    click("Btn_NextUpgrade");
    wait(0.9f);
    s = store();
    EXPECT_EQ(s["mi_SharkID"], 4);
    EXPECT_EQ(s["mg_BtnNextS"], false);
    EXPECT_EQ(s["mg_BtnPrevS"], true);
    EXPECT_EQ(s["Text_SwimSpeed"], "95 %");
    // Browsing alone never changes the profile.
    EXPECT_EQ(StaticVariables::mi_SelectedShark, 1);
}

TEST_F(SharkStore, BuyingAtTheExactPriceLeavesNothingAndPlayOnALockedSharkBuysAndStays) {
    open(1, 3000);
    click("Btn_NextUpgrade");
    wait(0.9f);
    EXPECT_EQ(click("Btn_Play"), "");
    wait(0.5f);
    EXPECT_EQ(game.engine().sceneName(), "Upgrade");
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 0);
    EXPECT_TRUE(StaticVariables::IsSharkUnlocked(2));
    EXPECT_EQ(store()["mg_BtnBuy"], false);
    // The coin badge follows within a frame.
    auto* label = game.engine().findComponent<apex::UpdateCoins>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text_TotalCoins->text, "0");
    // Too few coins for the next: nothing changes.
    click("Btn_NextUpgrade");
    wait(0.9f);
    click("Btn_Buy");
    EXPECT_FALSE(StaticVariables::IsSharkUnlocked(3));
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 0);
    // Back to the owned one, and play starts the level with it.
    click("Btn_PrevUpgrade");
    wait(0.9f);
    click("Btn_Play");
    EXPECT_EQ(StaticVariables::mi_SelectedShark, 2);
    wait(3);
    EXPECT_EQ(game.engine().sceneName(), "GamePlay_Surface");
}

TEST_F(SharkStore, TheLevelNumberChoosesThePlayAndTheScene) {
    struct Case {
        int level;
        const char* scene;
        apex::e_GamePlay play;
    } cases[] = {{9, "GamePlay_UnderWater", apex::e_GamePlay::UnderWater},
                 {8, "GamePlay_Surface", apex::e_GamePlay::Surface},
                 {2, "GamePlay_UnderWater", apex::e_GamePlay::UnderWater},
                 {15, "GamePlay_UnderWater", apex::e_GamePlay::UnderWater}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        open(c.level);
        ASSERT_NE(apex::UpgradeManager::_instance, nullptr);
        um().LoadLevel();
        EXPECT_EQ(StaticVariables::_sSceneToLoad, c.scene);
        EXPECT_EQ(StaticVariables::m_GamePlay, c.play);
        wait(0.02f);
        EXPECT_EQ(game.engine().sceneName(), "LoadingScene");
    }
}

TEST_F(SharkStore, TheRecommendationShowsUntilABetterSharkIsOwned) {
    struct Case {
        int level;
        const char* owned;
        bool panel;
    } cases[] = {{4, "10000000000000000000", true},  {4, "11000000000000000000", false},
                 {4, "10100000000000000000", false}, {7, "11000000000000000000", true},
                 {5, "10000000000000000000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.owned);
        game.store().setString("strUnlockedSharks", c.owned);
        open(c.level);
        EXPECT_EQ(store()["mg_WarnPanel"], c.panel);
    }
}

TEST_F(SharkStore, TheHighlightDropsHiddenButtonsAndLeavesItsChoiceAtFullSize) {
    engine::Engine& e = game.engine();
    engine::Engine::BuildScope* scope = new engine::Engine::BuildScope(e);
    engine::GameObject& page = e.createObject("Page");
    std::vector<engine::GameObject*> buttons;
    for (int i = 0; i < 4; ++i) {
        std::string name = "B";  // appended, not "B" + ...: GCC 12 warns falsely (-Wrestrict) on that form
        name += std::to_string(i);
        buttons.push_back(&e.createObject(name, &page));
    }
    buttons[1]->setActive(false);
    buttons[2]->setActive(false);
    auto& h = page.addComponent<apex::StoreBtnHighlight>();
    for (auto* b : buttons) h.mlist_Btns.emplace_back(b);
    delete scope;
    ASSERT_EQ(h.mlist_Btns.size(), 2u);
    EXPECT_EQ(h.mlist_Btns[0].get(), buttons[0]);
    EXPECT_EQ(h.mlist_Btns[1].get(), buttons[3]);
    engine::GameObject* chosen = h.chosen();
    ASSERT_NE(chosen, nullptr);
    wait(0.37f);
    EXPECT_NE(chosen->transform().localScale(), glm::vec3(1.f));
    h.setEnabled(false);
    EXPECT_EQ(chosen->transform().localScale(), glm::vec3(1.f));
    wait(0.2f);
    EXPECT_EQ(chosen->transform().localScale(), glm::vec3(1.f));
    // The removed buttons stay out, even once they show again.
    buttons[1]->setActive(true);
    h.setEnabled(true);
    EXPECT_EQ(h.mlist_Btns.size(), 2u);
}

// The pulse scales a button's face; its lip under it goes with it, or a strip
// narrower than the face shows below it.
TEST_F(SharkStore, APulsingButtonKeepsItsLipUnderItsFace) {
    open();
    engine::GameObject* face = game.engine().find("Btn_Play_Face");
    engine::GameObject* lip = game.engine().find("Btn_Play_Lip");
    ASSERT_TRUE(face && lip);
    ASSERT_EQ(store()["mg_BtnBuy"], false);  // Play is the one pulsing
    for (float t : {0.1f, 0.13f, 0.2f}) {
        wait(t);
        game.engine().prepareDraw(nullptr);  // as a drawn frame does
        EXPECT_NE(face->transform().localScale(), glm::vec3(1.f));
        EXPECT_EQ(lip->transform().localScale(), face->transform().localScale());
    }
}

// Play stands in the middle when it is alone; a buy the coins do not cover
// flashes the price red (and changes nothing), a buy that goes through does not.
TEST_F(SharkStore, APlayAloneIsCentredAndARefusedBuyFlashesThePrice) {
    auto x = [&](const char* name) {
        engine::GameObject* o = game.engine().find(name);
        EXPECT_TRUE(o) << name;
        return o ? o->getComponent<engine::RectTransform>()->anchoredPosition().x : -1.f;
    };
    auto priceRed = [&] {
        engine::GameObject* o = game.engine().find("Text_SharkCost");
        EXPECT_TRUE(o);
        return o && o->getComponent<engine::Text>()->color.g < 0.6f;
    };
    open(1, 100);
    EXPECT_EQ(x("Btn_Play"), 0.f);
    click("Btn_NextUpgrade");
    wait(0.9f);
    EXPECT_EQ(x("Btn_Play"), 200.f);
    EXPECT_EQ(x("Btn_Buy"), -200.f);
    EXPECT_FALSE(priceRed());
    for (const char* press : {"Btn_Buy", "Btn_Play"}) {
        SCOPED_TRACE(press);
        click(press);
        EXPECT_TRUE(priceRed());
        EXPECT_EQ(StaticVariables::mi_TotalCoins, 100);
        wait(1);
        EXPECT_FALSE(priceRed());
    }
    StaticVariables::mi_TotalCoins = 3000;
    click("Btn_Buy");
    EXPECT_TRUE(StaticVariables::IsSharkUnlocked(2));
    EXPECT_EQ(store()["mg_BtnBuy"], false);
    EXPECT_EQ(x("Btn_Play"), 0.f);
}

// Drawing only: the shown shark is drawn as it was made, those beside it not at
// all (no tail peeks in past the arrows), one sliding in or out fades; the
// store's own state is the same drawn or not.
TEST_F(SharkStore, OnlyTheShownSharkIsDrawnAndOneSlidingFades) {
    struct Share {
        float x, drawn;
    };
    for (const Share& s : {Share{apex::UpgradeManager::kShownX, 1.f}, Share{9.f, 1.f}, Share{-7.f, 1.f},
                           Share{16.f, 0.25f}, Share{-14.f, 0.25f}, Share{23.f, 0.f}, Share{apex::UpgradeManager::kNextX, 0.f},
                           Share{apex::UpgradeManager::kPrevX, 0.f}})
        EXPECT_FLOAT_EQ(apex::UpgradeManager::shownShare(s.x), s.drawn) << s.x;

    open();
    struct Made {
        float alpha;
        bool transparent, enabled;
    };
    auto renderers = [&](int shark) {
        return um().mg_Sharks[static_cast<std::size_t>(shark - 1)]->getComponentsInChildren<engine::MeshRenderer>(true);
    };
    std::vector<std::vector<Made>> made;
    for (int n = 1; n <= um().sharkCount(); ++n) {
        made.emplace_back();
        for (engine::MeshRenderer* r : renderers(n)) made.back().push_back({r->material.color.a, r->material.transparent, r->enabled()});
    }
    auto asMade = [&](int shark) {
        auto rs = renderers(shark);
        for (std::size_t i = 0; i < rs.size(); ++i) {
            const Made& m = made[static_cast<std::size_t>(shark - 1)][i];
            if (rs[i]->material.color.a != m.alpha || rs[i]->material.transparent != m.transparent ||
                rs[i]->enabled() != m.enabled)
                return false;
        }
        return !rs.empty();
    };
    auto drawnParts = [&](int shark) {
        int n = 0;
        for (engine::MeshRenderer* r : renderers(shark)) n += r->enabled();
        return n;
    };
    // Drawn, blended and fainter than it was made (some parts, like the foam, are see-through anyway).
    auto fading = [&](int shark) {
        auto rs = renderers(shark);
        for (std::size_t i = 0; i < rs.size(); ++i) {
            const Made& m = made[static_cast<std::size_t>(shark - 1)][i];
            const float a = rs[i]->material.color.a;
            if (!rs[i]->enabled() || !rs[i]->material.transparent || !(a > 0.f && a < m.alpha * 0.95f)) return false;
        }
        return !rs.empty();
    };
    auto drawFrame = [&] {
        const std::string before = game.driver().stateJson();
        game.engine().prepareDraw(nullptr);
        EXPECT_EQ(game.driver().stateJson(), before) << "drawing changed the store";
    };

    drawFrame();
    EXPECT_TRUE(asMade(1));
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(drawnParts(n), 0) << "shark " << n;

    // The one leaving fades before the one coming in shows, and that one
    // fades in; the rest stay hidden. (The slide starts 0.15 s after the
    // click and takes 0.5 s.)
    click("Btn_NextUpgrade");
    wait(0.26f);
    drawFrame();
    EXPECT_TRUE(fading(1));
    EXPECT_EQ(drawnParts(2), 0);
    EXPECT_EQ(drawnParts(3), 0);
    wait(0.22f);
    drawFrame();
    EXPECT_EQ(drawnParts(1), 0);
    EXPECT_TRUE(fading(2));
    EXPECT_EQ(drawnParts(3), 0);

    wait(0.3f);
    drawFrame();
    EXPECT_TRUE(asMade(2));
    EXPECT_EQ(drawnParts(1), 0);
    EXPECT_EQ(drawnParts(3), 0);
    EXPECT_EQ(store()["sharkX"][0], "-45.00");
    EXPECT_EQ(store()["sharkX"][1], "1.00");
}

// The key focus ring goes round the whole of a pulsing button: the face grown
// past the button's box stays inside the ring all through the pulse.
TEST_F(SharkStore, TheFocusRingStaysRoundAPulsingFace) {
    open();
    ASSERT_EQ(store()["mg_BtnBuy"], false);  // Play is the one pulsing
    std::string error;
    ASSERT_TRUE(game.driver().execute("key Down tap", error)) << error;
    wait(0.05f);
    engine::GameObject* ring = game.engine().find("FocusRing");
    engine::GameObject* face = game.engine().find("Btn_Play_Face");
    ASSERT_TRUE(ring && face);
    auto* nav = game.engine().findComponent<apex::FocusNavigator>();
    ASSERT_TRUE(nav && nav->focused());
    ASSERT_EQ(nav->focused()->name(), "Btn_Play");
    float grown = 1.f;
    for (int frame = 0; frame < 90; ++frame) {
        ASSERT_TRUE(game.driver().execute("frames 1", error)) << error;
        game.engine().prepareDraw(nullptr);  // as a drawn frame does
        const engine::Rect f = face->getComponent<engine::RectTransform>()->screenRect();
        const engine::Rect r = ring->getComponent<engine::RectTransform>()->screenRect();
        grown = std::max(grown, face->transform().localScale().x);
        EXPECT_LE(r.x, f.x) << "frame " << frame;
        EXPECT_GE(r.x + r.width, f.x + f.width) << "frame " << frame;
        EXPECT_LE(r.y, f.y) << "frame " << frame;
        EXPECT_GE(r.y + r.height, f.y + f.height) << "frame " << frame;
    }
    EXPECT_GT(grown, 1.05f) << "the face did not pulse while the case ran";
}

// Page and element effects, button feedback and the gradient, on a bare
// engine with a canvas and the tweener.
#include <gtest/gtest.h>

#include "game/ui/ButtonEffects.h"
#include "game/ui/PageAnimHandler.h"
#include "game/ui/TweenHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using apex::e_EffectType;
using apex::e_SlideFrom;
using apex::TweenHandler;
using engine::GameObject;

// Builds small pages on a bare engine, attaches effects to their elements and advances time in
// fixed frames, comparing position, scale or colour at chosen moments. An element starts in its
// hidden state when its build ends; its page's handler then plays all collected effects in or out
// together. Button bounces and highlight pulses write the same local scale as the scale effects,
// so several tests check which of them prevails.
constexpr float kFrame = 0.02f;

class PageEffects : public ::testing::Test {
protected:
    engine::Engine e;
    engine::log::Capture log;
    GameObject* canvas = nullptr;

    PageEffects() {
        e.addSystem<engine::Tweener>();
        e.addSystem<engine::UiSystem>(e);
        canvas = &e.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>();
    }
    void seconds(float s) {
        // Adding a half rounds to the nearest whole frame, so a quotient just under an integer
        // loses none: 0.25 s is 12.5 frames and runs 13.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) e.runFrame(kFrame);
    }
    // An element on its own page; components are added by `with` before the build ends.
    template <class F>
    GameObject& element(F with, glm::vec2 at = {100, 50}) {
        // Start-up waits for the end of this scope, so the handler added last finds an element
        // whose effects are already configured.
        engine::Engine::BuildScope scope(e);
        GameObject& page = e.createObject("Page", canvas);
        page.addComponent<engine::RectTransform>().fillParent();
        GameObject& o = e.createObject("Element", &page);
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.setSizeDelta({100, 40});
        rt.setAnchoredPosition(at);
        with(o);
        page.addComponent<apex::PageAnimHandler>();
        return o;
    }
    TweenHandler& effect(GameObject& o, e_EffectType type, float time, float delay = 0, e_SlideFrom from = e_SlideFrom::None) {
        auto& t = o.addComponent<TweenHandler>();
        t.m_EffectType = type;
        t.mf_Time = time;
        t.mf_Delay = delay;
        t.m_SlideFrom = from;
        // Linear easing keeps the values part of the way through proportional to the time passed,
        // which the tests rely on.
        t.effectType = engine::Ease::linear;
        return t;
    }
    // Works only for objects made by element(), whose direct parent is the page that carries the
    // handler.
    apex::PageAnimHandler& pageOf(GameObject& o) { return *o.parent()->getComponent<apex::PageAnimHandler>(); }
    glm::vec2 pos(GameObject& o) { return o.getComponent<engine::RectTransform>()->anchoredPosition(); }
};

}  // namespace

TEST_F(PageEffects, ASlideHidesOffScreenAndReturnsOverItsTimeAfterItsDelay) {
    GameObject& o = element([&](GameObject& g) { effect(g, e_EffectType::Slide, 0.5f, 0.2f, e_SlideFrom::Left); });
    EXPECT_EQ(pos(o), glm::vec2(-1500, 50));
    pageOf(o).Call_TweenIn();
    seconds(0.2f);
    EXPECT_EQ(pos(o), glm::vec2(-1500, 50));
    // Now 0.45 s in: 0.2 s of delay and half of the 0.5 s slide, so the element is between its two
    // places. The next 0.3 s goes past the end at 0.7 s.
    seconds(0.25f);
    EXPECT_GT(pos(o).x, -1500.f);
    EXPECT_LT(pos(o).x, 100.f);
    seconds(0.3f);
    EXPECT_EQ(pos(o), glm::vec2(100, 50));
    // Backward it jumps off at once.
    pageOf(o).Call_TweenOut();
    EXPECT_EQ(pos(o), glm::vec2(-1500, 50));
    // Turned back half way in, it stays out: the slide in does not carry on.
    pageOf(o).Call_TweenIn();
    seconds(0.45f);
    pageOf(o).Call_TweenOut();
    // Longer than the 0.25 s the slide in had left, so a tween still running would have brought
    // the element back by now.
    seconds(0.5f);
    EXPECT_EQ(pos(o), glm::vec2(-1500, 50));
}

TEST_F(PageEffects, ASlideFromNoneNeverMoves) {
    GameObject& o = element([&](GameObject& g) { effect(g, e_EffectType::Slide, 0.5f); });
    EXPECT_EQ(pos(o), glm::vec2(100, 50));
    pageOf(o).Call_TweenIn();
    seconds(1);
    EXPECT_EQ(pos(o), glm::vec2(100, 50));
}

TEST_F(PageEffects, ScaleEffectsAndTheirReverseTimings) {
    struct Case {
        e_EffectType type;
        glm::vec3 hidden, shown;
        float reverseTakes;  // seconds until hidden again
    } cases[] = {
        {e_EffectType::Scale, {0, 0, 0}, {1, 1, 0}, 0.1f},  // z keeps the 0 of its hidden state
        {e_EffectType::Scale_X, {0, 1, 1}, {1, 1, 1}, 0.f},
        {e_EffectType::Scale_Y, {1, 0, 1}, {1, 1, 1}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(apex::effectTypeName(c.type));
        GameObject& o = element([&](GameObject& g) { effect(g, c.type, 2.f); });
        EXPECT_EQ(o.transform().localScale(), c.hidden);
        pageOf(o).Call_TweenIn();
        seconds(2.1f);
        EXPECT_EQ(o.transform().localScale(), c.shown);
        pageOf(o).Call_TweenOut();
        // A time of 0 means the element must be hidden as soon as the call returns, so no frame is
        // run for it.
        if (c.reverseTakes > 0) {
            // Two frames into the 0.1 s shrink the element is still partly visible. The reverse
            // does not use the 2 s given for the way in.
            seconds(0.04f);
            EXPECT_NE(o.transform().localScale(), c.hidden);
            seconds(c.reverseTakes);
        }
        // Only x and y are compared; the depth scale after a reverse is left open.
        const glm::vec3 s = o.transform().localScale();
        EXPECT_EQ(glm::vec2(s.x, s.y), glm::vec2(c.hidden.x, c.hidden.y));
    }
}

TEST_F(PageEffects, FadesTakeTheirTimeLessATenthForwardAndTheirTimeBackAfterTheReverseDelay) {
    GameObject& o = element([&](GameObject& g) {
        g.addComponent<engine::Image>().color = {1, 0.5f, 0.2f, 0.8f};
        auto& t = effect(g, e_EffectType::AlphaFade, 0.5f);
        t.mf_AlphaVal = 0.9f;
        t.mf_RevDelay = 0.2f;
    });
    auto* img = o.getComponent<engine::Image>();
    EXPECT_EQ(img->color, glm::vec4(1, 0.5f, 0.2f, 0));
    pageOf(o).Call_TweenIn();
    // The tenth is of a second: 0.5 - 0.1 = 0.4 s, so the fade is unfinished at 0.36 s and
    // complete at 0.42 s.
    seconds(0.36f);
    EXPECT_LT(img->color.a, 0.9f);
    seconds(0.06f);
    EXPECT_FLOAT_EQ(img->color.a, 0.9f);
    pageOf(o).Call_TweenOut();
    // The reverse delay holds the alpha at 0.9 for this long before the fade begins.
    seconds(0.2f);
    EXPECT_FLOAT_EQ(img->color.a, 0.9f);
    // 0.4 s into a 0.5 s fade from 0.9 to 0.8 gives about 0.82, still above 0.8.
    seconds(0.4f);
    EXPECT_GT(img->color.a, 0.8f);  // fading towards the recorded 0.8 ...
    seconds(0.2f);
    EXPECT_EQ(img->color.a, 0.f);  // ... and snapped to nothing at the end
}

TEST_F(PageEffects, AConfiguredListIsKeptAndAnEmptyOneIsFilledFromActiveDescendants) {
    // Held by pointer so that the build can be ended in mid-test by the delete below, after both
    // handlers are set up and before the lists are read.
    auto* scope = new engine::Engine::BuildScope(e);
    GameObject& page = e.createObject("Page", canvas);
    page.addComponent<engine::RectTransform>();
    GameObject& a = e.createObject("A", &page);
    GameObject& b = e.createObject("B", &page);
    GameObject& hidden = e.createObject("Hidden", &page);
    hidden.setActive(false);
    for (GameObject* o : {&a, &b, &hidden}) o->addComponent<engine::RectTransform>(), effect(*o, e_EffectType::Scale, 0.1f);
    auto& collected = page.addComponent<apex::PageAnimHandler>();
    GameObject& other = e.createObject("Other", canvas);
    auto& configured = other.addComponent<apex::PageAnimHandler>();
    // `b` is not a descendant of this page, so finding one entry afterwards shows that the list
    // was not collected anew.
    configured.Tween_Objs = {b.getComponent<TweenHandler>()};
    delete scope;
    ASSERT_EQ(collected.Tween_Objs.size(), 2u);
    EXPECT_EQ(collected.Tween_Objs[0].get(), a.getComponent<TweenHandler>());
    EXPECT_EQ(collected.Tween_Objs[1].get(), b.getComponent<TweenHandler>());
    ASSERT_EQ(configured.Tween_Objs.size(), 1u);
}

TEST_F(PageEffects, PressFeedbackOnlyOnInteractableButtonsAndPagesWin) {
    for (bool interactable : {true, false}) {
        SCOPED_TRACE(interactable);
        GameObject& o = element([&](GameObject& g) {
            g.addComponent<engine::Image>();
            g.addComponent<engine::Button>().interactable = interactable;
            g.addComponent<apex::ButtonClickAnimation>();
        });
        // The button gets one frame after its build before it is pressed.
        e.runFrame(kFrame);
        engine::UiSystem::of(e)->press(o);
        seconds(0.06f);
        // A button that is not interactable must keep its scale of exactly 1, so the comparison
        // has to equal the flag.
        EXPECT_EQ(o.transform().localScale() != glm::vec3(1.f), interactable);
        seconds(0.24f);  // widening by now
        if (interactable) {
            EXPECT_GT(o.transform().localScale().x, 1.f);
        }
        seconds(1.f);
        EXPECT_EQ(o.transform().localScale(), glm::vec3(1.f));
    }
    // A page hiding the button while it bounces keeps it hidden.
    GameObject& o = element([&](GameObject& g) {
        g.addComponent<engine::Image>();
        g.addComponent<engine::Button>();
        g.addComponent<apex::UIButtonClickAnimation>();
        effect(g, e_EffectType::Scale, 0.1f);
    });
    pageOf(o).Call_TweenIn();
    // The page's 0.1 s scale in is over before the press, so the bounce starts from full size.
    seconds(0.2f);
    engine::UiSystem::of(e)->press(o);
    seconds(0.04f);
    pageOf(o).Call_TweenOut();
    // Long enough for the rest of the bounce to have played; if it were still running it would
    // have scaled the hidden button up again.
    seconds(0.5f);
    EXPECT_EQ(glm::vec2(o.transform().localScale()), glm::vec2(0, 0));
}

// A window's frames are not 1/50 s: the bounce back must not hang on the
// shrink having reached exactly 0.9 by the frame its delay ends in.
TEST_F(PageEffects, APressedButtonComesBackToFullSizeAtAnyFrameRate) {
    for (float frame : {1 / 60.f, 1 / 30.f, 0.023f, 0.045f, 1 / 144.f, 0.11f}) {
        SCOPED_TRACE(frame);
        GameObject& o = element([&](GameObject& g) {
            g.addComponent<engine::Image>();
            g.addComponent<engine::Button>();
            g.addComponent<apex::UIButtonClickAnimation>();
        });
        e.runFrame(frame);
        engine::UiSystem::of(e)->press(o);
        // Runs at least 0.8 s whatever the frame length; at 0.11 s that is 8 frames, or 0.88 s.
        for (float t = 0; t < 0.8f; t += frame) e.runFrame(frame);
        EXPECT_EQ(o.transform().localScale(), glm::vec3(1.f));
    }
}

TEST_F(PageEffects, TheHighlightPulsesOnlyAnElementAtFullSize) {
    GameObject& shown = element([&](GameObject& g) { g.addComponent<apex::ButtonHighLightScript>(); });
    GameObject& hidden = element([&](GameObject& g) {
        g.addComponent<apex::ButtonHighLightScript>();
        // The scale effect puts this element at zero and its page is never played in, so a pulse
        // here would make a hidden button show.
        effect(g, e_EffectType::Scale, 0.1f);
    });
    seconds(2.1f);
    EXPECT_TRUE(shown.getComponent<apex::ButtonHighLightScript>()->pulsing());
    EXPECT_FALSE(hidden.getComponent<apex::ButtonHighLightScript>()->pulsing());
    seconds(0.1f);
    EXPECT_NE(shown.transform().localScale(), glm::vec3(1.f));
    EXPECT_EQ(hidden.transform().localScale(), glm::vec3(0.f));
}

TEST_F(PageEffects, AGradientRunsFromEndAtTheBottomToStartAtTheTop) {
    apex::Gradient g;
    g.StartColor = {255, 0, 0, 255};
    g.EndColor = {0, 0, 255, 255};
    GameObject& o = element([&](GameObject& obj) { obj.addComponent<engine::Image>(); });
    auto& grad = o.addComponent<apex::Gradient>();
    grad.StartColor = g.StartColor;
    grad.EndColor = g.EndColor;
    e.runFrame(kFrame);
    // Heights -20, 20 and 0 lie at 0, 1 and one half of the mesh's extent, giving the end colour,
    // the start colour and an even mix. The 0 to 255 channels come out as 0 to 1.
    std::vector<engine::UiVertex> v = {{{0, -20}}, {{0, 20}}, {{0, 0}}};
    grad.ModifyMesh(v);
    EXPECT_EQ(v[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(v[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(v[2].color, glm::vec4(0.5f, 0, 0.5f, 1));
    // Flat along its axis: every vertex takes the start colour, nothing divides by zero.
    grad.GradientType = apex::Gradient::Type::Horizontal;
    // The vertices still carry the colours of the first pass; v[0] turning from blue to red shows
    // that they are replaced, not blended.
    grad.ModifyMesh(v);
    for (auto& vert : v) EXPECT_EQ(vert.color, glm::vec4(1, 0, 0, 1));
}

/*
 * Builds a canvas, viewport, content strip and card by hand, scrolls the strip to its end through
 * the bar, then asks reveal() to bring the card back. Layout is read only after runFrame(), so a
 * frame follows the scroll and another follows the reveal.
 */
#include <gtest/gtest.h>

#include "game/ui/ScrollContent.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace {

using engine::GameObject;

// A strip of cards scrolled so that a card off the screen's left comes back
// inside the part of the screen a notch leaves clear.
TEST(ScrollContentReveal, BringsACardInsideTheSafeArea) {
    for (int notch : {0, 200}) {
        engine::Engine e;
        e.screen().safeArea.left = notch;
        GameObject& canvas = e.createObject("Canvas");
        canvas.addComponent<engine::Canvas>().scaleMode = engine::ScaleMode::ConstantPixelSize;
        canvas.addComponent<engine::RectTransform>();
        auto& view = e.createObject("Viewport", &canvas).addComponent<engine::RectTransform>();
        view.setAnchors({0, 0.5f}, {1, 0.5f});
        view.setSizeDelta({0, 300});
        auto& content = e.createObject("Content", &view.gameObject()).addComponent<engine::RectTransform>();
        content.setAnchors({0, 0.5f}, {0, 0.5f});
        content.setPivot({0, 0.5f});
        content.setSizeDelta({3000, 200});
        auto& card = e.createObject("Card", &content.gameObject()).addComponent<engine::RectTransform>();
        card.setAnchors({0, 0.5f}, {0, 0.5f});
        card.setSizeDelta({200, 200});
        card.setAnchoredPosition({1150, 0});
        auto& bar = e.createObject("Bar", &canvas).addComponent<engine::Scrollbar>();
        auto& scroll = view.gameObject().addComponent<apex::ScrollContent>();
        scroll.bar = &bar;
        scroll.content = &content;
        // The strip is 3000 wide and the bound below takes the screen as 1280, so the travel is
        // 3000 - 1280 = 1720.
        scroll.range = 1720;
        bar.setValue(1.f);
        e.runFrame(1.f / 60);
        // The card must start off the left edge, or the last check could pass with reveal() doing
        // nothing.
        ASSERT_LT(card.screenRect().x, 0.f);
        scroll.reveal(card);
        e.runFrame(1.f / 60);
        // The bound is the notch plus a 5% margin, less 1 for rounding: 63 without a notch, 263
        // with 200.
        EXPECT_GE(card.screenRect().x, static_cast<float>(notch) + 1280 * 0.05f - 1) << notch;
    }
}

}  // namespace

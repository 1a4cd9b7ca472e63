/*
 * Keeps the content's x in step with a scrollbar. The wheel, drags and reveal() change only the
 * bar's value, and onFrame derives the position from it, so the bar is the single source of truth
 * and the content follows at the next onFrame.
 */
#include "game/ui/ScrollContent.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace apex {

void ScrollContent::onFrame() {
    engine::Scrollbar* b = bar.get();
    engine::RectTransform* c = content.get();
    if (!b || !c) return;
    const float wheel = engine().input().axis("Mouse ScrollWheel");
    const float span = travel();
    if (wheel != 0 && span > 0) b->setValue(b->value() - wheel * 0.1f);
    const float x = startX - b->value() * span;
    if (c->anchoredPosition().x != x) c->setAnchoredPositionX(x);
}

float ScrollContent::travel() const {
    if (!fitToViewport) return range;
    const engine::RectTransform* c = content.get();
    const auto* view = gameObject().getComponent<engine::RectTransform>();
    if (!c || !view) return range;
    // Content 2000 wide with startX 50 in a view of 1280 travels 820. Content that already fits
    // gives 0, which stops the wheel and drags from moving the bar.
    return std::max(0.f, c->width() + 2 * startX - view->width());
}

void ScrollContent::onPointerDown(engine::PointerEvent&) {}

void ScrollContent::onDrag(engine::PointerEvent& e) { scrollByScreen(e.delta.x); }

void ScrollContent::scrollByScreen(float dx) {
    engine::Scrollbar* b = bar.get();
    engine::Canvas* canvas = engine::Canvas::rootOf(gameObject());
    const float span = travel();
    if (!b || !canvas || span <= 0) return;
    // Pixels become canvas units, then a share of the travel: 200 pixels at scale 2 over a span of
    // 1000 lower the value by 0.1. Moving right lowers it, so the content goes with the finger.
    b->setValue(b->value() - dx / canvas->scaleFactor() / span);
}

void ScrollContent::reveal(engine::RectTransform& element) {
    const engine::Rect r = element.screenRect();
    // Inside the part of the screen a notch leaves clear.
    const engine::Screen& screen = engine().screen();
    const float width = static_cast<float>(screen.width);
    const float margin = width * 0.05f;
    const float left = static_cast<float>(screen.safeArea.left) + margin;
    const float right = width - static_cast<float>(screen.safeArea.right) - margin;
    // The left edge is tested first, so an element wider than the clear area is lined up by its
    // left side.
    if (r.x < left) scrollByScreen(left - r.x);
    else if (r.x + r.width > right) scrollByScreen(right - (r.x + r.width));
}

}  // namespace apex

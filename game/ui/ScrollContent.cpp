#include "game/ui/ScrollContent.h"

#include "platform/ui/Canvas.h"

namespace apex {

void ScrollContent::onFrame() {
    engine::Scrollbar* b = bar.get();
    engine::RectTransform* c = content.get();
    if (!b || !c) return;
    const float wheel = engine().input().axis("Mouse ScrollWheel");
    if (wheel != 0 && range > 0) b->setValue(b->value() - wheel * 0.1f);
    const float x = startX - b->value() * range;
    if (c->anchoredPosition().x != x) c->setAnchoredPositionX(x);
}

void ScrollContent::onPointerDown(engine::PointerEvent&) {}

void ScrollContent::onDrag(engine::PointerEvent& e) { scrollByScreen(e.delta.x); }

void ScrollContent::scrollByScreen(float dx) {
    engine::Scrollbar* b = bar.get();
    engine::Canvas* canvas = engine::Canvas::rootOf(gameObject());
    if (!b || !canvas || range <= 0) return;
    b->setValue(b->value() - dx / canvas->scaleFactor() / range);
}

void ScrollContent::reveal(engine::RectTransform& element) {
    const engine::Rect r = element.screenRect();
    const float width = static_cast<float>(engine().screen().width);
    const float margin = width * 0.05f;
    if (r.x < margin) scrollByScreen(margin - r.x);
    else if (r.x + r.width > width - margin) scrollByScreen(width - margin - (r.x + r.width));
}

}  // namespace apex

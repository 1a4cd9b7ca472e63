/*
 * Keeps a scrollbar's value and its handle in step, whether code or a pointer sets the value.
 * Presses and drags share moveTo, which turns the pointer's place into a value for setValue; that
 * stores it, moves the handle's anchors and only then tells the listeners.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

namespace {
// std::clamp lets NaN through, so NaN becomes 0 first.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
bool horizontal(ScrollDirection d) { return d == ScrollDirection::LeftToRight || d == ScrollDirection::RightToLeft; }
bool reversed(ScrollDirection d) { return d == ScrollDirection::RightToLeft || d == ScrollDirection::TopToBottom; }
}  // namespace

void Scrollbar::setValueWithoutNotify(float v) {
    v = clamp01(v);
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        // With 5 steps the stops lie 0.25 apart: 0.3 becomes round(1.2) / 4 = 0.25.
        v = std::round(v * steps) / steps;
    }
    value_ = v;
    updateHandle();
}

void Scrollbar::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    if (value_ == before) return;
    // A copy, since a listener may change the list during the loop.
    auto calls = onValueChanged;
    for (auto& fn : calls)
        if (fn) fn(value_);
}

void Scrollbar::setSize(float s) {
    size_ = clamp01(s);
    updateHandle();
}

void Scrollbar::updateHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    // Value 0.5 and size 0.2 give 0.4 to 0.6: the handle slides over the 0.8 it leaves free.
    float lo = value_ * (1.f - size_), hi = lo + size_;
    if (reversed(direction)) {
        float l = 1.f - hi;
        hi = 1.f - lo;
        lo = l;
    }
    if (horizontal(direction)) h->setAnchors({lo, 0.f}, {hi, 1.f});
    else h->setAnchors({0.f, lo}, {1.f, hi});
}

// Undoes updateHandle: with size 0.2, a pointer at 0.5 gives (0.5 - 0.1) / 0.8 = 0.5. A handle as
// long as the bar has no room to slide, so the value is 0.
void Scrollbar::moveTo(const PointerEvent& e) {
    if (!interactable || !isActiveAndEnabled() || !CanvasGroup::groupsAllowInteraction(gameObject())) return;
    // The handle slides in its parent's rectangle, or the bar's own.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get())
        if (GameObject* p = h->gameObject().parent()) area = p->getComponent<RectTransform>();
    if (!area) area = gameObject().getComponent<RectTransform>();
    if (!area) return;
    glm::vec2 local;
    if (!RectTransform::screenPointToLocalPointInRectangle(*area, e.position, e.pressEventCamera, local)) return;
    Rect r = area->rect();
    float along = horizontal(direction) ? (r.width > 0 ? (local.x - r.x) / r.width : 0.f)
                                        : (r.height > 0 ? (local.y - r.y) / r.height : 0.f);
    if (reversed(direction)) along = 1.f - along;
    // The handle's centre follows the pointer.
    setValue(size_ < 1.f ? (along - size_ * 0.5f) / (1.f - size_) : 0.f);
}

void Scrollbar::onCreate() { updateHandle(); }
void Scrollbar::onPointerDown(PointerEvent& e) { moveTo(e); }
void Scrollbar::onDrag(PointerEvent& e) { moveTo(e); }

}  // namespace engine

#include "game/ui/ButtonEffects.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace apex {
namespace {

int scaleTo(engine::GameObject& o, float x, float y, float z, float duration, float delay, engine::Ease ease, bool allAxes) {
    engine::Tweener* tw = engine::Tweener::of(o.engine());
    if (!tw) return 0;
    engine::TweenArgs a;
    a.duration = duration;
    a.delay = delay;
    a.ease = ease;
    // Presses answer at once even on a paused page.
    a.unscaled = true;
    if (allAxes) return tw->scaleTo(o, glm::vec3(x, y, z), a);
    return tw->scaleTo(o, x, y, std::nullopt, a);
}

float channel(std::uint8_t v) { return static_cast<float>(v) / 255.f; }

}  // namespace

// The tweener throws out a waiting scale tween as soon as the next one is
// made, so each later step is started when its delay has passed: it then
// replaces the one before at that moment.
void ButtonClickAnimation::onCreate() {
    bind("Widen", &ButtonClickAnimation::Widen);
    bind("Settle", &ButtonClickAnimation::Settle);
}

void ButtonClickAnimation::onPointerDown(engine::PointerEvent&) {
    auto* img = gameObject().getComponent<engine::Image>();
    auto* button = gameObject().getComponent<engine::Button>();
    if (!img || !img->raycastTarget || !button || !button->isInteractable()) return;
    scaleTo(gameObject(), 0.95f, 1.4f, 0, 0.5f, 0.f, engine::Ease::easeOutBack, false);
    cancelInvoke();
    invoke("Widen", 0.1f, true);
    invoke("Settle", 0.25f, true);
}

void ButtonClickAnimation::Widen() { scaleTo(gameObject(), 1.1f, 0.95f, 0, 0.3f, 0.f, engine::Ease::easeOutBack, false); }
void ButtonClickAnimation::Settle() { scaleTo(gameObject(), 1.f, 1.f, 0, 0.5f, 0.f, engine::Ease::easeOutBack, false); }

void ButtonClickAnimation::onDisable() {
    cancelInvoke();
    if (engine::Tweener* tw = engine::Tweener::of(engine())) tw->stop(gameObject());
    transform().setLocalScale({1, 1, 1});
}

void ShrinkAndBounce::onCreate() { bind("Bounce", &ShrinkAndBounce::Bounce); }

void ShrinkAndBounce::shrink(engine::GameObject* target) {
    target_ = target;
    if (!target) return;
    shrinkTween_ = scaleTo(*target, 0.9f, 0.9f, 0.9f, 0.1f, 0.f, engine::Ease::linear, true);
    cancelInvoke("Bounce");
    invoke("Bounce", 0.1f, true);
}

// A page that hid the button meanwhile keeps it hidden: its tween replaced the
// shrink. The shrink itself may still be on its last frame when the delay ends.
void ShrinkAndBounce::Bounce() {
    engine::GameObject* t = target_.get();
    if (!t) return;
    engine::Tweener* tw = engine::Tweener::of(t->engine());
    const bool stillShrinking = tw && shrinkTween_ > 0 && tw->isRunning(shrinkTween_);
    if (!stillShrinking && glm::length(t->transform().localScale() - glm::vec3(0.9f)) > 1e-3f) return;
    scaleTo(*t, 1.f, 1.f, 1.f, 0.25f, 0.f, engine::Ease::easeOutBounce, true);
}

void ButtonClickEffect::onFirstFrame() {
    _obj = gameObject().parent();
    _img = gameObject().getComponent<engine::Image>();
}

void ButtonClickEffect::onPointerDown(engine::PointerEvent&) {
    shrink(_obj.get());
}

void UIButtonClickAnimation::onPointerDown(engine::PointerEvent&) { shrink(&gameObject()); }

void ButtonHighLightScript::onFirstFrame() { startSequence(Highlight()); }

engine::Sequence ButtonHighLightScript::Highlight() {
    co_await engine::WaitSeconds{delayTime};
    // An element still hidden or being scaled by its page is left alone.
    if (transform().localScale() != glm::vec3(1.f)) co_return;
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!tw) co_return;
    engine::TweenArgs a;
    a.duration = 2 * totalTime;
    a.local = true;
    a.loop = engine::Loop::Loop;
    tw->punchScale(gameObject(), glm::vec3(changeAmount), a);
    pulsing_ = true;
}

void Gradient::ModifyMesh(std::vector<engine::UiVertex>& vertices) {
    if (!isActiveAndEnabled() || vertices.empty()) return;
    const bool vertical = GradientType == Type::Vertical;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const auto& v : vertices) {
        const float c = vertical ? v.position.y : v.position.x;
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    const glm::vec4 start{channel(StartColor.r), channel(StartColor.g), channel(StartColor.b), channel(StartColor.a)};
    const glm::vec4 end{channel(EndColor.r), channel(EndColor.g), channel(EndColor.b), channel(EndColor.a)};
    // A flat mesh has no extent to spread the colours over: it takes the start colour.
    const float extent = hi - lo;
    for (auto& v : vertices) {
        const float c = vertical ? v.position.y : v.position.x;
        const float t = extent > 0 ? std::clamp((c - lo) / extent - Offset, 0.f, 1.f) : 1.f;
        v.color = end + (start - end) * t;
    }
}

}  // namespace apex

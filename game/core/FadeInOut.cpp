/*
 * Flashes an overlay image by animating its alpha in two legs. Call_Fade starts the Flash
 * sequence, which waits and raises the alpha to 0.7; the tweener then calls OnFadeComplete, which
 * lowers it to 0. After the delay a flash takes 0.25 + 0.15 + 0.25 = 0.65 seconds.
 */
#include "game/core/FadeInOut.h"

#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"

namespace apex {

FadeInOut* FadeInOut::_instance = nullptr;

namespace {
engine::Image* imageOf(const engine::ObjectRef& o) {
    engine::GameObject* g = o.get();
    return g ? g->getComponent<engine::Image>() : nullptr;
}
}  // namespace

void FadeInOut::onCreate() {
    _instance = this;
    // The tweener calls back by name, so SpriteFade and OnFadeComplete must match the strings in
    // the tween arguments.
    bind("Call_Fade", &FadeInOut::Call_Fade);
    bind("SpriteFade", &FadeInOut::SpriteFade);
    bind("OnFadeComplete", &FadeInOut::OnFadeComplete);
}

void FadeInOut::onRemoved() {
    if (_instance == this) _instance = nullptr;
}

float FadeInOut::alpha() const {
    engine::Image* img = imageOf(FadeImage);
    return img ? img->color.a : 0.f;
}

void FadeInOut::Call_Fade(float _delay) { startSequence(Flash(_delay)); }

engine::Sequence FadeInOut::Flash(float delay) {
    co_await engine::WaitSeconds{delay};
    engine::GameObject* overlay = FadeImage.get();
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!overlay) co_return;
    if (!tw) {
        SpriteFade(0.f);  // nothing to animate with: no flash rather than one stuck on
        co_return;
    }
    engine::TweenArgs a;
    a.duration = 0.25f;
    a.ease = engine::Ease::linear;
    a.onUpdate = "SpriteFade";
    a.onComplete = "OnFadeComplete";
    a.updateTarget = &gameObject();
    a.completeTarget = &gameObject();
    // Starting from the present alpha avoids a jump when a flash begins while another is fading.
    tw->valueTo(*overlay, alpha(), 0.7f, a);
}

void FadeInOut::SpriteFade(float _val) {
    if (engine::Image* img = imageOf(FadeImage)) img->color.a = _val;
}

void FadeInOut::OnFadeComplete() {
    engine::GameObject* overlay = FadeImage.get();
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!overlay || !tw) return;
    engine::TweenArgs a;
    a.duration = 0.25f;
    a.delay = 0.15f;
    a.ease = engine::Ease::linear;
    // No onComplete on this leg, so the flash ends here instead of repeating.
    a.onUpdate = "SpriteFade";
    a.updateTarget = &gameObject();
    tw->valueTo(*overlay, alpha(), 0.f, a);
}

}  // namespace apex

/*
 * Adds a hit's points to the level's score and shows them as a short-lived label, built by copying
 * the template's rectangle and text part by part. Instantaite_Text drives it all: score first,
 * then copy, placement, two tweens and a timed destroy. The level's GameManager, the canvas and
 * the tweener may each be absent, and the rest still runs.
 */
#include "game/core/Text_Effect.h"

#include <string>

#include "game/core/GameManager.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

Text_Effect* Text_Effect::_instance = nullptr;

void Text_Effect::onCreate() {
    _instance = this;
    bind("Instantaite_Text", &Text_Effect::Instantaite_Text);
}

void Text_Effect::onRemoved() {
    // A newer instance may have taken the pointer already; it must not be cleared by the old one's
    // removal.
    if (_instance == this) _instance = nullptr;
}

void Text_Effect::onFrame() {
    // Developer key: P scores 50.
    if (engine().debugInput() && engine().input().keyDown(engine::Key::P)) Instantaite_Text(50);
}

// The engine makes objects from registered templates only, so the pop-up
// template scene object is copied by hand: its rectangle and its label.
engine::GameObject* Text_Effect::copyTemplate() {
    // Only what is copied below reaches the pop-up; another component or a child added to the
    // template needs its own copying code here.
    engine::GameObject* source = MainText.get();
    if (!source) return nullptr;
    engine::Engine::BuildScope scope(engine());
    engine::GameObject& copy = engine().createObject(source->name() + "(Clone)");
    copy.setTag(source->tag());
    copy.setLayer(source->layer());
    if (auto* rt = source->getComponent<engine::RectTransform>()) {
        auto& r = copy.addComponent<engine::RectTransform>();
        r.setAnchors(rt->anchorMin(), rt->anchorMax());
        r.setPivot(rt->pivot());
        r.setSizeDelta(rt->sizeDelta());
    }
    if (auto* t = source->getComponent<engine::Text>()) {
        auto& label = copy.addComponent<engine::Text>();
        label.text = t->text;
        label.fontSize = t->fontSize;
        label.alignment = t->alignment;
        label.bold = t->bold;
        label.font = t->font;
        label.lineSpacing = t->lineSpacing;
        label.color = t->color;
        // Set rather than copied, so a pop-up does not catch touches meant for what lies under it.
        label.raycastTarget = false;
    }
    return &copy;
}

void Text_Effect::Instantaite_Text(int _scoreval) {
    // Done before the copy is made, so the points count even when there is no template to show.
    if (GameManager* gm = GameManager::_instance) gm->mi_DamageScore += _scoreval;
    engine::GameObject* copy = copyTemplate();
    if (!copy) return;
    copy->transform().setPosition({0, 110, 0});
    if (engine::GameObject* canvas = GameCanvas.get()) copy->setParent(canvas, true);
    copy->setActive(true);
    copy->transform().setLocalScale({0.8f, 0.8f, 0.8f});
    // Set again after parenting, since the place must be relative to the canvas.
    copy->transform().setLocalPosition({0, 110, 0});
    if (auto* label = copy->getComponent<engine::Text>()) label->text = std::to_string(_scoreval);
    ClonedText = copy;
    if (engine::Tweener* tw = engine::Tweener::of(engine())) {
        engine::TweenArgs grow;
        grow.duration = 0.8f;
        grow.delay = 0.07f;
        grow.ease = engine::Ease::easeOutElastic;
        // Starts from the 0.8 scale set above and is done after 0.07 + 0.8 = 0.87 s, before the
        // pop-up is destroyed.
        tw->scaleTo(*copy, 1.f, 1.f, std::nullopt, grow);
        engine::TweenArgs fly;
        fly.duration = 1.f;
        fly.delay = 0.01f;
        fly.ease = engine::Ease::easeInOutSine;
        fly.local = true;
        // The target is absolute in x and relative in y: from (0, 110) the label flies to (-150,
        // 360).
        tw->moveTo(*copy, -150.f, copy->transform().localPosition().y + 250.f, std::nullopt, fly);
    }
    engine().destroy(*copy, 1.f);
}

}  // namespace apex

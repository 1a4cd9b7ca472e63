/*
 * Turns pointer events into clicks and a tint. Press and release only set pressed_ and refresh the
 * tint, while a click goes through performClick(); applyTint() picks the colour afresh from the
 * current state each time, so it can be repeated freely.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace engine {

int UiEvent::addListener(std::function<void()> fn) {
    // An id is used up even for an empty function, which is not stored.
    int id = next_++;
    if (fn) listeners_.emplace_back(id, std::move(fn));
    return id;
}

void UiEvent::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void UiEvent::removeAllListeners() { listeners_.clear(); }

void UiEvent::invoke() {
    // A listener may change the list (or remove the button): call a copy.
    auto calls = listeners_;
    for (auto& [id, fn] : calls) fn();
}

bool Button::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::groupsAllowInteraction(gameObject());
}

bool Button::performClick() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

void Button::applyTint() {
    if (!colorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Tested before pressed_, so a button disabled while held shows as disabled.
    if (!isInteractable()) g->tint = disabledColor;
    else if (pressed_) g->tint = pressedColor;
    else g->tint = normalColor;
}

void Button::onCreate() {
    if (!targetGraphic) {
        if (auto* img = gameObject().getComponent<Image>()) targetGraphic = img;
        else if (auto* g = gameObject().getComponent<Graphic>()) targetGraphic = g;
    }
    applyTint();
}

void Button::onEnable() {
    pressed_ = false;
    applyTint();
}

void Button::onDisable() {
    pressed_ = false;
    if (colorTint)
        if (Graphic* g = targetGraphic.get()) g->tint = normalColor;
}

// interactable and the groups above can change without telling the button, so the tint is worked
// out again each frame.
void Button::onFrame() { applyTint(); }

void Button::onPointerDown(PointerEvent&) {
    pressed_ = isInteractable();
    applyTint();
}

void Button::onPointerUp(PointerEvent&) {
    pressed_ = false;
    applyTint();
}

void Button::onPointerClick(PointerEvent&) { performClick(); }

}  // namespace engine

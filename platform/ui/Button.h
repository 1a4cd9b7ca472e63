#pragma once
// A pressable widget. A click (press and release over the button) calls the
// onClick listeners when the button is interactable, enabled, and every
// CanvasGroup above allows interaction.
//
// The colour transition is optional: with a target graphic (by default the
// Image on the same object, when there is one) the graphic's tint follows
// the state: normal, pressed while held, disabled when not interactable.
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

// A list of listeners with no arguments. Listeners added or removed while it
// fires take effect from the next time.
class UiEvent {
public:
    int addListener(std::function<void()> fn);
    void removeListener(int id);
    void removeAllListeners();
    void invoke();
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_ = 1;
};

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    bool interactable = true;
    UiEvent onClick;
    int addListener(std::function<void()> fn) { return onClick.addListener(std::move(fn)); }
    void removeAllListeners() { onClick.removeAllListeners(); }

    bool colorTint = true;
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // interactable, enabled on an active object, and allowed by the groups above.
    bool isInteractable() const;
    bool pressed() const { return pressed_; }
    // Calls the listeners when interactable; false (and nothing happens) otherwise.
    bool performClick();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;  // keeps the tint in step with interactable
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerClick(PointerEvent& e) override;

private:
    void applyTint();
    bool pressed_ = false;
};

}  // namespace engine

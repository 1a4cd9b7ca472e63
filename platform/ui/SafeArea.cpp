#include "platform/ui/SafeArea.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

Rect SafeArea::contentRect(const RectLayout& own) const {
    const Canvas* canvas = Canvas::rootOf(gameObject());
    if (!canvas) return own.rect;
    // The safe area in this widget's local units: moved by where its origin
    // sits on the canvas.
    const Rect safe = canvas->safeRect();
    const glm::vec2 origin = (glm::vec2(own.toScreen[2]) - canvas->screenSize() * 0.5f) / canvas->scaleFactor();
    const Rect& r = own.rect;
    const float x0 = std::max(r.x, safe.x - origin.x), y0 = std::max(r.y, safe.y - origin.y);
    const float x1 = std::min(r.x + r.width, safe.x + safe.width - origin.x);
    const float y1 = std::min(r.y + r.height, safe.y + safe.height - origin.y);
    // No overlap: an empty rectangle where the two would meet.
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Rect contentRectOf(const GameObject& object, const RectLayout& own) {
    // Asked for every widget drawn or hit-tested: an exact type check is far
    // cheaper than a failing dynamic_cast through each component.
    for (const auto& c : object.components())
        if (typeid(*c) == typeid(SafeArea) && !c->removed() && c->enabled())
            return static_cast<const SafeArea&>(*c).contentRect(own);
    return own.rect;
}

Canvas& addScreenCanvas(GameObject& object) {
    auto& canvas = object.addComponent<Canvas>();
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    canvas.minTouchMillimetres = kMinTouchMillimetres;
    object.addComponent<SafeArea>();
    return canvas;
}

}  // namespace engine

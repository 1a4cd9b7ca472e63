/*
 * Works out how many screen pixels make a canvas unit and uses that factor to convert between the
 * two. scaleFactor() is computed anew at each call from the screen and the settings, while the
 * Transform keeps what the last syncTransform() wrote.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 && std::isfinite(constantScaleFactor) ? constantScaleFactor : 1.f;
    glm::vec2 screen = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.5f;
    // Logarithms make doubling and halving cancel out: a 2560 x 360 screen against 1280 x 720
    // gives 1 and -1, so a match of 0.5 yields a factor of 1, where a plain average of 2 and 0.5
    // would give 1.25.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Canvas::screenSize() const {
    const Screen& s = engine().screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

Rect Canvas::safeRect() const {
    const Screen& s = engine().screen();
    const float k = scaleFactor();
    const glm::vec2 half = size() * 0.5f;
    // Insets wider than the screen leave an empty area, never a negative one.
    const float left = std::clamp(static_cast<float>(s.safeArea.left) / k, 0.f, half.x * 2);
    // What left has taken is no longer there for right: on a width of 100, insets of 70 and 50
    // become 70 and 30, and the area is 0 wide.
    const float right = std::clamp(static_cast<float>(s.safeArea.right) / k, 0.f, half.x * 2 - left);
    const float bottom = std::clamp(static_cast<float>(s.safeArea.bottom) / k, 0.f, half.y * 2);
    const float top = std::clamp(static_cast<float>(s.safeArea.top) / k, 0.f, half.y * 2 - bottom);
    return Rect{-half.x + left, -half.y + bottom, half.x * 2 - left - right, half.y * 2 - bottom - top};
}

float Canvas::minTouchPixels() const {
    const float dpi = engine().screen().dpi;
    // Written as !(x > 0) so that a NaN also gives 0.
    if (!(dpi > 0) || !(minTouchMillimetres > 0) || !std::isfinite(dpi * minTouchMillimetres)) return 0;
    // An inch is 25.4 mm: 7 mm at 160 dpi comes to about 44 pixels.
    return minTouchMillimetres * dpi / 25.4f;
}

bool Canvas::isRoot() const {
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootOf(const GameObject& object) {
    Canvas* top = nullptr;
    // Keeps climbing after a hit, so the last canvas found, the topmost, wins.
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) top = c;
    return top;
}

glm::mat3 Canvas::canvasToScreen() const {
    float s = scaleFactor();
    glm::vec2 half = screenSize() * 0.5f;
    glm::mat3 m(1.f);
    m[0][0] = s;
    m[1][1] = s;
    // glm indexes columns first, so m[2] is the translation: canvas point (0, 0) lands on the
    // screen centre.
    m[2] = glm::vec3(half, 1.f);
    return m;
}

Camera* Canvas::eventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* c = worldCamera.get();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool Canvas::usable() const {
    if (!isActiveAndEnabled()) return false;
    return renderMode == RenderMode::ScreenSpaceOverlay || eventCamera() != nullptr;
}

void Canvas::syncTransform() {
    if (!isRoot()) return;
    Transform& t = transform();
    glm::vec3 centre(screenSize() * 0.5f, 0.f);
    if (t.parent()) t.setPosition(centre);
    else t.setLocalPosition(centre);
    t.setLocalRotation(glm::quat(1, 0, 0, 0));
    t.setLocalScale(glm::vec3(scaleFactor()));
}

void Canvas::onEnable() { syncTransform(); }

}  // namespace engine

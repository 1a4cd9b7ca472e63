/*
 * Turns a press or drag on the background into inputvector and moves the knob to match. A press
 * runs the drag path, and a release zeroes the vector, which hands both axes back to the engine's
 * input. pressAt and releaseStick build their own pointer events and enter through the same
 * handlers, so they get the same mapping.
 */
#include "game/shark/Virtualjoystick.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/StateWriter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace apex {

void Virtualjoystick::onFirstFrame() {
    if (!Bgimage) Bgimage = gameObject().getComponent<engine::Image>();
}

void Virtualjoystick::OnDrag(engine::PointerEvent& event) {
    // Looked up again because an event may arrive before onFirstFrame.
    if (!Bgimage) Bgimage = gameObject().getComponent<engine::Image>();
    if (!Bgimage) return;
    auto* bg = Bgimage->gameObject().getComponent<engine::RectTransform>();
    if (!bg) return;
    glm::vec2 pos;
    if (!engine::RectTransform::screenPointToLocalPointInRectangle(*bg, event.position, event.pressEventCamera, pos))
        return;
    const float w = bg->width(), h = bg->height();
    if (w <= 0 || h <= 0) return;
    // The background's pivot is its lower-right corner: x runs -w..0, y 0..h.
    float px = pos.x / w, py = pos.y / h;
    // On a background 200 wide, pos.x -100 gives px -0.5 and x 0, the centre; pos.x 0 gives x 1,
    // the right edge.
    inputvector = {2 * px + 1, 0, 2 * py - 1};
    // A corner press of (1, 1) becomes about (0.71, 0.71); shorter vectors keep their length, so a
    // half push stays half.
    if (glm::length(inputvector) > 1) inputvector = glm::normalize(inputvector);
    if (Joystickimage)
        if (auto* knob = Joystickimage->gameObject().getComponent<engine::RectTransform>())
            knob->setAnchoredPosition({inputvector.x * w * 0.5f, inputvector.z * h * 0.5f});
}

void Virtualjoystick::OnPointerDown(engine::PointerEvent& event) { OnDrag(event); }

void Virtualjoystick::OnPointerUp(engine::PointerEvent&) {
    inputvector = {0, 0, 0};
    if (Joystickimage)
        if (auto* knob = Joystickimage->gameObject().getComponent<engine::RectTransform>())
            knob->setAnchoredPosition({0, 0});
}

float Virtualjoystick::Horizontal() const {
    // Each axis falls back alone: a stick held straight up still lets the keyboard steer sideways.
    return inputvector.x != 0 ? inputvector.x : engine().input().axis("Horizontal");
}

float Virtualjoystick::Vertical() const {
    return inputvector.z != 0 ? inputvector.z : engine().input().axis("Vertical");
}

void Virtualjoystick::pressAt(float x, float y) {
    if (!Bgimage) Bgimage = gameObject().getComponent<engine::Image>();
    if (!Bgimage) return;
    auto* bg = Bgimage->gameObject().getComponent<engine::RectTransform>();
    if (!bg) return;
    // Deflection -1..1 back to a point of the background's screen rectangle.
    engine::Rect r = bg->screenRect();
    engine::PointerEvent e;
    // Undoes the mapping in OnDrag: x 0.5 on a rectangle from 100 with width 200 gives 100 + 1.5 *
    // 0.5 * 200 = 250.
    e.position = {r.x + (x + 1) * 0.5f * r.width, r.y + (y + 1) * 0.5f * r.height};
    e.pressPosition = e.position;
    e.pointerId = -100;
    e.pointerPress = &gameObject();
    OnPointerDown(e);
}

void Virtualjoystick::releaseStick() {
    engine::PointerEvent e;
    e.pointerId = -100;
    OnPointerUp(e);
}

void Virtualjoystick::writeState(engine::StateWriter& w) const { w.set("inputvector", inputvector); }

}  // namespace apex

#pragma once
// The on-screen stick: a background image with a knob. Dragging turns the
// touch into two axes in -1..1; without a touch each axis falls back to the
// keyboard or gamepad axis of the same name.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class Image;
class StateWriter;
}  // namespace engine

namespace apex {

class Virtualjoystick : public engine::Component,
                        public engine::DragHandler,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler {
public:
    engine::Image* Bgimage = nullptr;
    engine::Image* Joystickimage = nullptr;  // the knob; anchored at the background's centre
    glm::vec3 inputvector{0.f};              // x horizontal, z vertical, length at most 1

    void OnDrag(engine::PointerEvent& event);
    void OnPointerDown(engine::PointerEvent& event);
    void OnPointerUp(engine::PointerEvent& event);
    float Horizontal() const;
    float Vertical() const;

    // The driver's `stick X Y`: the press a finger at that deflection would make.
    void pressAt(float x, float y);
    void releaseStick();

    void onDrag(engine::PointerEvent& e) override { OnDrag(e); }
    void onPointerDown(engine::PointerEvent& e) override { OnPointerDown(e); }
    void onPointerUp(engine::PointerEvent& e) override { OnPointerUp(e); }
    void onFirstFrame() override;
    const char* stateName() const override { return "Virtualjoystick"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

#pragma once
// Pointer events of the interface and the handler interfaces a component
// derives from (alongside engine::Component) to receive them.
//
// Delivery (see UiSystem): a press goes to the topmost raycast target under
// the pointer and bubbles up to the nearest object with a handler of that
// kind; drags and the release go to the objects chosen at the press, wherever
// the pointer is by then. A click follows the release when the pointer is
// still over the element that took the press.
#include <glm/vec2.hpp>

namespace engine {

class Camera;
class GameObject;

struct PointerEvent {
    glm::vec2 position{0.f};       // screen pixels, origin bottom-left
    glm::vec2 delta{0.f};          // movement since the previous event of this pointer
    glm::vec2 pressPosition{0.f};  // where the press happened
    int pointerId = 0;             // touch finger id; -1 for the left mouse button
    // The camera of the canvas that took the press / is under the pointer;
    // null for screen-overlay canvases.
    Camera* pressEventCamera = nullptr;
    Camera* enterEventCamera = nullptr;
    GameObject* pointerPress = nullptr;    // the object that took the press (after bubbling)
    GameObject* pointerCurrent = nullptr;  // the raycast target under the pointer now, if any
    bool dragging = false;                 // moved since the press
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& event) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& event) = 0;
};

}  // namespace engine

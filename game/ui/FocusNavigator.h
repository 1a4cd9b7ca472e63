#pragma once
// Keys and a gamepad on the interface: the arrows (or the d-pad) move a
// visible focus between the buttons on show, Enter (or the pad's A) presses
// the focused one. With roots given only buttons under a shown root count, so
// the in-level pages take the keys while play keeps them for steering.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"

namespace engine {
class Button;
}

namespace apex {

class FocusNavigator : public engine::Component {
public:
    std::vector<engine::ObjectRef> roots;  // empty: every button of the canvas
    engine::ObjectRef ring;                // drawn around the focused button

    engine::GameObject* focused() const { return focused_.get(); }
    // The buttons that can take the focus now, in hierarchy order; the list
    // is reused, so it holds until the next call.
    const std::vector<engine::Button*>& candidates() const;
    // Moves the focus one step towards dir (x right, y up); true when it moved.
    bool move(glm::vec2 dir);
    void focus(engine::GameObject* button);

    void onFrame() override;
    // Again just before a frame is drawn, so the ring follows what the frame's tweens grew.
    void onBeforeDraw() override;

private:
    void placeRing(bool showOrHide = true);
    engine::ObjectRef focused_;
    // Kept between calls so a key press costs no allocation.
    mutable std::vector<engine::Button*> found_, shown_;
    glm::vec2 lastAxes_{0.f};
};

}  // namespace apex

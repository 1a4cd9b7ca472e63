#include "game/core/HoldButton.h"

namespace apex {

void HoldButton::onPointerDown(engine::PointerEvent&) {
    held_ = true;
    if (onPress) onPress();
}

void HoldButton::onPointerUp(engine::PointerEvent&) {
    if (!held_) return;
    held_ = false;
    if (onRelease) onRelease();
}

void HoldButton::onDisable() {
    // Hidden while held: let go, or the flag would stay set.
    if (held_) {
        held_ = false;
        if (onRelease) onRelease();
    }
}

}  // namespace apex

/*
 * Turns its object by an angle scaled to the frame's length.
 */
#include "game/targets/RotateObject.h"

namespace apex {

void RotateObject::onFrame() {
    transform().rotate(transform().up() * (RoteationSpeed * engine().time().deltaTime()), engine::Space::Self);
}

}  // namespace apex

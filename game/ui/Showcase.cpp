#include "game/ui/Showcase.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/Engine.h"

namespace apex {

void Turntable::onFrame() { transform().rotate({0, degreesPerSecond * engine().time().deltaTime(), 0}); }

void SwimCircle::onFrame() {
    angle += degreesPerSecond * engine().time().deltaTime();
    const float a = glm::radians(angle);
    const float y = bob * std::sin(a * 3.f);
    transform().setPosition(centre + glm::vec3(std::sin(a) * radius, y, std::cos(a) * radius));
    // The tangent of the circle, as a heading (+Z forward, growing turns right).
    const float heading = angle + (degreesPerSecond >= 0 ? 90.f : -90.f);
    transform().setEulerAngles({0, heading, 0});
}

}  // namespace apex

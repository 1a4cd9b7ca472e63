#pragma once
// Motion for models put on show: a turntable, and a swim along a circle
// facing the way it goes.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace apex {

class Turntable : public engine::Component {
public:
    float degreesPerSecond = 20;
    void onFrame() override;
};

class SwimCircle : public engine::Component {
public:
    glm::vec3 centre{0.f};
    float radius = 10;
    float degreesPerSecond = 12;
    float bob = 0.3f;  // metres up and down
    float angle = 0;
    void onFrame() override;
};

}  // namespace apex

#pragma once
// Spins its object about its own up axis, RoteationSpeed degrees a second.
#include "platform/core/Engine.h"

namespace apex {

class RotateObject : public engine::Component {
public:
    float RoteationSpeed = 90;
    void onFrame() override;
};

}  // namespace apex

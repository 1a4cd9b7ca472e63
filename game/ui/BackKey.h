#pragma once
// Escape, the phone's Back key or a pad's B presses a page's way back.
#include "platform/core/Engine.h"

namespace apex {

class BackKey : public engine::Component {
public:
    engine::ObjectRef button;  // pressed as a click would press it
    void onFrame() override;
};

}  // namespace apex

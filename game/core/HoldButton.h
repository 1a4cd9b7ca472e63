#pragma once
// A widget that reports being held: press and release, wherever the pointer
// goes in between. The height arrows use it.
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace apex {

class HoldButton : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    std::function<void()> onPress;
    std::function<void()> onRelease;
    bool held() const { return held_; }

    void onPointerDown(engine::PointerEvent&) override;
    void onPointerUp(engine::PointerEvent&) override;
    void onDisable() override;

private:
    bool held_ = false;
};

}  // namespace apex

#pragma once
// A bar with a handle: value 0..1 is where the handle sits along the bar,
// size 0..1 how much of the bar it covers. The handle's RectTransform (a child
// of the bar's sliding area) has its anchors set from value and size.
// Pressing or dragging on the bar moves the value to the pointer.
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace engine {

enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Component, public PointerDownHandler, public DragHandler {
public:
    ScrollDirection direction = ScrollDirection::LeftToRight;
    Ref<RectTransform> handleRect;
    bool interactable = true;
    int numberOfSteps = 0;  // 0 or 1: continuous; else the value snaps to that many steps
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    float size() const { return size_; }
    // Both clamped to 0..1; listeners hear of real changes of value only.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void setSize(float s);

    void onCreate() override;
    void onPointerDown(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;

private:
    void updateHandle();
    void moveTo(const PointerEvent& e);
    float value_ = 0.f;
    float size_ = 0.2f;
};

}  // namespace engine

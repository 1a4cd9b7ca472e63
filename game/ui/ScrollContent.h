#pragma once
// Scrolling content across its viewport: the content's x follows a scrollbar
// (0 shows its left end, 1 its right end). Dragging the viewport and the
// mouse wheel move the bar.
#include "platform/core/Engine.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace apex {

class ScrollContent : public engine::Component, public engine::DragHandler, public engine::PointerDownHandler {
public:
    engine::Ref<engine::Scrollbar> bar;
    engine::Ref<engine::RectTransform> content;
    float startX = 0;  // content x at value 0
    float range = 0;   // how far the content travels from value 0 to 1
    // The travel follows the viewport's width instead (it stretches with the
    // screen): the content's right end stops startX short of the right edge.
    bool fitToViewport = false;

    // range, or the fitted travel.
    float travel() const;

    // Moves the bar so that the element's rectangle lies inside the screen.
    void reveal(engine::RectTransform& element);

    void onFrame() override;
    void onPointerDown(engine::PointerEvent& e) override;
    void onDrag(engine::PointerEvent& e) override;

private:
    void scrollByScreen(float dx);
};

}  // namespace apex

#pragma once
// Lays a widget's children out in the part of its rectangle that lies inside
// the screen's safe area (clear of a notch, a camera cut-out or the gesture
// bar). The widget keeps its own rectangle, so a backdrop drawn by it still
// bleeds under the cut-out while the buttons and text on it stay clear.
//
// Meant for full-screen widgets (a canvas, a page, a backdrop) that are not
// turned: the widget's own scale is left out, so a page growing in keeps
// its children where they belong on it.
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;

class SafeArea final : public Component {
public:
    // The rectangle this widget's children are laid out in, given its own layout.
    Rect contentRect(const RectLayout& own) const;
};

// The rectangle an object offers its children: its own, or its SafeArea's.
Rect contentRectOf(const GameObject& object, const RectLayout& own);

// The smallest touch target a finger hits reliably.
inline constexpr float kMinTouchMillimetres = 9.f;

// A root canvas for phone screens on an object: the reference resolution
// always fits (Expand), the children are laid out in the safe area and
// buttons take touches across at least kMinTouchMillimetres.
Canvas& addScreenCanvas(GameObject& object);

}  // namespace engine

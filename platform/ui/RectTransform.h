#pragma once
// The layout rectangle of an interface widget.
//
// A rectangle sits in its parent's rectangle (the part of it inside the safe
// area when the parent has a SafeArea): anchorMin/anchorMax are points
// of the parent's rectangle (0..1 on each axis); equal anchors give a fixed
// size, spread anchors stretch with the parent. The rectangle's size is the
// anchor spread plus sizeDelta. The pivot (0..1 inside the rectangle) is the
// point placed at anchoredPosition from the anchors' reference point (their
// spread lerped by the pivot), and the point the widget scales and turns
// around. Local coordinates have the pivot at the origin, so rect() of a
// 100x50 rectangle with the pivot at its lower-right corner is
// (x -100, y 0, w 100, h 50).
//
// The object's Transform carries the rest: localScale scales the widget,
// localRotation turns it (seen straight on, as an overlay is). The widget's
// Transform localPosition is kept equal to the pivot's place in the parent's
// local coordinates; code that moves the Transform directly (a move tween,
// say) moves the widget, and anchoredPosition follows.
//
// A canvas object's own rectangle is the whole canvas, pivot at the centre.
// An object inside a canvas without a RectTransform passes its parent's
// rectangle through, offset by its own Transform.
#include <array>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;

    // Changing anchors or pivot keeps anchoredPosition (the rectangle moves
    // with its new reference point).
    void setAnchorMin(glm::vec2 a);
    void setAnchorMax(glm::vec2 a);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 p);
    void setSizeDelta(glm::vec2 d);
    void setAnchoredPosition(glm::vec2 p);
    // The same for many children of one parent placed each frame: the
    // parent's rectangle (parentRect) worked out once and handed in.
    void setAnchoredPositionIn(const Rect& parentRect, glm::vec2 p);
    Rect parentRect() const;
    void setAnchoredPositionX(float x) { setAnchoredPosition({x, anchoredPosition().y}); }
    void setAnchoredPositionY(float y) { setAnchoredPosition({anchoredPosition().x, y}); }
    // Sets sizeDelta so the rectangle gets this size under the current anchors.
    void setSize(glm::vec2 size);
    // Stretches over the whole parent, with no margins.
    void fillParent();

    // Edges relative to the anchors: lower-left and upper-right corners.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);

    // The rectangle in its own local coordinates (pivot at the origin).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }

    // Local coordinates to screen pixels, through every parent, the canvas
    // scale and local scales and turns.
    glm::mat3 localToScreenMatrix() const;
    glm::vec2 localToScreen(glm::vec2 local) const;
    // False when the widget is squashed to nothing (a zero scale).
    bool screenToLocal(glm::vec2 screen, glm::vec2& local) const;
    // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> screenCorners() const;
    // The screen-aligned box around the corners.
    Rect screenRect() const;
    glm::vec2 screenCenter() const { return localToScreen(rect().center()); }
    bool containsScreenPoint(glm::vec2 screen) const;

    // The root canvas above this widget; null outside any canvas.
    Canvas* canvas() const;

    // Converts a screen point into the rectangle's local coordinates (pivot at
    // the origin); points outside the rectangle convert too. On a screen
    // overlay canvas the camera is ignored. On a camera canvas the event
    // camera must be given and enabled. False outside a canvas, without the
    // camera, or for a widget squashed to nothing.
    static bool screenPointToLocalPointInRectangle(RectTransform& rect, glm::vec2 screen, Camera* eventCamera,
                                                   glm::vec2& local);

    // Brings the Transform's localPosition in line with the layout (after the
    // parent's size changed, say). Setters do it for this widget and its
    // descendants already.
    void syncTransform();
    void syncTree();

    // The layout inside a given parent rectangle: this rectangle in local
    // coordinates and the pivot's place in the parent's.
    void layoutIn(const Rect& parentRect, Rect& rect, glm::vec2& pivotPosition) const;

    void onCreate() override;

private:
    glm::vec2 anchorReference() const;  // in the parent's local coordinates
    glm::vec2 anchorReferenceIn(const Rect& parentRect) const;
    glm::vec2 anchoredIn(const Rect& parentRect) const;
    bool isCanvasRoot() const;
    void place(glm::vec2 anchored);
    void changed(glm::vec2 anchored);

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.f, 100.f};
    glm::vec2 anchored_{0.f, 0.f};
    glm::vec3 written_{0.f};  // the localPosition we last put on the Transform
};

// The rectangle an object offers its children, and the matrix from its local
// coordinates to screen pixels; for objects with or without a RectTransform.
// layoutOf is false outside a canvas (out then holds the layout as if the
// outermost parent were an empty rectangle at the screen's origin).
struct RectLayout {
    Rect rect;
    glm::mat3 toScreen{1.f};
};
bool layoutOf(const GameObject& object, RectLayout& out);
// One step down: the layout of a child from its parent's.
void childLayout(const GameObject& child, const RectLayout& parent, RectLayout& out);

}  // namespace engine

#pragma once
// The root of a tree of interface widgets. A canvas covers the whole screen
// (engine.screen(), pixels, origin bottom-left); its widgets are laid out in
// canvas units, which are screen pixels divided by scaleFactor().
//
// Scaling (ScaleWithScreenSize): the factor blends the width ratio and the
// height ratio to the reference resolution geometrically:
//   scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so 0 follows the width, 1 the height, 0.5 sits between. With Expand the
// factor is the smaller of the two ratios instead, so the whole reference
// resolution always fits and the longer side gains canvas room.
//
// The safe area (Screen::safeArea) is the part of the screen clear of a
// notch or cut-out; SafeArea (platform/ui/SafeArea.h) lays widgets out in it.
//
// Only the topmost canvas of a hierarchy is a root; a canvas under another
// one is laid out as an ordinary rectangle of its parent.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/ui/RectTransform.h"

namespace engine {

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over everything; pointer events carry no camera
    ScreenSpaceCamera,   // drawn for worldCamera; events carry that camera
};

enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend by matchWidthOrHeight
    Expand,              // the smaller ratio: the reference resolution fits
};

enum class ScaleMode {
    ConstantPixelSize,    // scaleFactor() == constantScaleFactor
    ScaleWithScreenSize,  // see above
};

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // ScreenSpaceCamera only
    int sortOrder = 0;        // higher is drawn later, so on top (and hit first)

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.f, 720.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.f;
    // Buttons and other pressable widgets on this canvas take touches across
    // at least this many millimetres at the screen's density, however small
    // they are drawn (0, or an unknown density: as drawn).
    float minTouchMillimetres = 0;

    // Screen pixels per canvas unit; always > 0.
    float scaleFactor() const;
    // The screen in pixels and the canvas in canvas units.
    glm::vec2 screenSize() const;
    glm::vec2 size() const { return screenSize() / scaleFactor(); }
    // The safe area in canvas units, origin at the screen centre (as the
    // canvas's own rectangle).
    Rect safeRect() const;
    // minTouchMillimetres in screen pixels; 0 when it does not apply.
    float minTouchPixels() const;

    // Not nested inside another canvas.
    bool isRoot() const;
    // The topmost canvas above (or on) an object; null outside any canvas.
    static Canvas* rootOf(const GameObject& object);

    // Canvas units (origin at the screen centre) to screen pixels.
    glm::mat3 canvasToScreen() const;

    // The camera pointer events on this canvas carry: null for an overlay,
    // worldCamera for a camera canvas (null when it is missing or disabled).
    Camera* eventCamera() const;
    // Whether the canvas takes part in drawing and hit-testing now: active and
    // enabled; a camera canvas also needs an enabled camera.
    bool usable() const;

    // Puts the canvas object's Transform at the screen centre with the canvas
    // scale, so Transform::position() of a widget reads in screen pixels.
    void syncTransform();

    void onEnable() override;
};

}  // namespace engine

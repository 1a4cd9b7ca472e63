#pragma once
// The root of a tree of interface widgets. A canvas covers the whole screen
// (engine.screen(), pixels, origin bottom-left); its widgets are laid out in
// canvas units, which are screen pixels divided by scaleFactor().
//
// Scaling (ScaleWithScreenSize): the factor blends the width ratio and the
// height ratio to the reference resolution geometrically:
//   scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so 0 follows the width, 1 the height, 0.5 sits between.
//
// Only the topmost canvas of a hierarchy is a root; a canvas under another
// one is laid out as an ordinary rectangle of its parent.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"

namespace engine {

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over everything; pointer events carry no camera
    ScreenSpaceCamera,   // drawn for worldCamera; events carry that camera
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
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.f;

    // Screen pixels per canvas unit; always > 0.
    float scaleFactor() const;
    // The screen in pixels and the canvas in canvas units.
    glm::vec2 screenSize() const;
    glm::vec2 size() const { return screenSize() / scaleFactor(); }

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

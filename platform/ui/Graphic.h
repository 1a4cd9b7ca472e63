#pragma once
// Something drawn on a canvas, in its object's RectTransform: the base of
// Image and Text. A graphic takes part in drawing and hit-testing while it is
// enabled on an active object.
//
// Colours are linear rgba 0..1. The colour drawn is
//   vertex colour (color, unless a mesh effect recoloured it) * tint * group alpha
// where tint is what a Button's colour transition sets and group alpha is the
// product of the CanvasGroups above.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace engine {

class RectTransform;

struct UiVertex {
    glm::vec2 position{0.f};  // local coordinates of the widget (pivot at the origin)
    glm::vec4 color{1.f};
    glm::vec2 uv{0.f};        // 0..1 over the widget's rectangle
};

class Graphic : public Component {
public:
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    glm::vec4 tint{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;

    // The widget's RectTransform; null when the object has none.
    RectTransform* rectTransform() const;
    // color * tint * the alpha of the CanvasGroups above.
    glm::vec4 drawColor() const;

    // Triangles (three vertices each) in local coordinates, before mesh effects.
    virtual void buildMesh(std::vector<UiVertex>& out) const;
    // buildMesh, then every enabled MeshEffect on the object, in order.
    void meshWithEffects(std::vector<UiVertex>& out) const;
};

// A hook that recolours or moves a graphic's vertices when it is drawn;
// components deriving from it sit on the graphic's object.
class MeshEffect : public Component {
public:
    virtual void modifyMesh(std::vector<UiVertex>& vertices) = 0;
};

}  // namespace engine

#pragma once
// A text label laid out in its object's rectangle. The renderer shapes and
// draws the glyphs; the model keeps what to draw.
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0, 0.5 or 1 per axis for an anchor (x from the left, y from the bottom).
glm::vec2 anchorPoint(TextAnchor a);

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    std::string font;   // empty: the default face
    float lineSpacing = 1.f;

    // The rectangle as two triangles (the renderer lays the glyphs over it).
    void buildMesh(std::vector<UiVertex>& out) const override;
};

}  // namespace engine

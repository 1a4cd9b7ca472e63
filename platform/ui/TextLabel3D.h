#pragma once
// A text label in the 3D world, at its object's position, turned to face
// the camera when drawn. characterSize is the height of a line in world
// units; the object's scale multiplies it.
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace engine {

class TextLabel3D : public Component {
public:
    std::string text;
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    float characterSize = 1.f;
    int fontSize = 32;  // glyph resolution in pixels for the texture
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = false;
    bool faceCamera = true;
};

}  // namespace engine

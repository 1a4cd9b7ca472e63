/*
 * Maps a text anchor to fractions of a box and leaves the label's mesh to Graphic.
 */
#include "platform/ui/Text.h"

namespace engine {

glm::vec2 anchorPoint(TextAnchor a) {
    // The enum runs in rows of three from the top: MiddleRight is 5, giving x 1 and y 0.5.
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

void Text::buildMesh(std::vector<UiVertex>& out) const { Graphic::buildMesh(out); }

}  // namespace engine

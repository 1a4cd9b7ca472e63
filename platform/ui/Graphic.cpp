/*
 * Builds a widget's triangles from its laid-out rectangle and passes them through the mesh effects
 * on the same object. Vertices get the plain color, while tint and group alpha come separately
 * from drawColor, so changing those needs no new mesh.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

glm::vec4 Graphic::drawColor() const {
    glm::vec4 c = color * tint;
    c.a *= CanvasGroup::groupAlpha(gameObject());
    return c;
}

namespace {
// full sets the uv and lo..hi the corners, so a partial quad shows its share of the picture
// unsqueezed: with full 100 wide from x -50, a corner at x 0 gets u 0.5.
void pushQuad(std::vector<UiVertex>& out, const Rect& full, glm::vec2 lo, glm::vec2 hi, glm::vec4 color) {
    auto v = [&](float x, float y) {
        glm::vec2 uv{full.width != 0 ? (x - full.x) / full.width : 0.f, full.height != 0 ? (y - full.y) / full.height : 0.f};
        return UiVertex{{x, y}, color, uv};
    };
    UiVertex a = v(lo.x, lo.y), b = v(lo.x, hi.y), c = v(hi.x, hi.y), d = v(hi.x, lo.y);
    out.insert(out.end(), {a, b, c, a, c, d});
}
}  // namespace

void Graphic::buildMesh(std::vector<UiVertex>& out) const {
    RectLayout l;
    layoutOf(gameObject(), l);
    pushQuad(out, l.rect, l.rect.min(), l.rect.max(), color);
}

void Graphic::meshWithEffects(std::vector<UiVertex>& out) const {
    // buildMesh appends, so a reused vector must be emptied first.
    out.clear();
    buildMesh(out);
    for (auto& c : gameObject().components())
        if (auto* e = dynamic_cast<MeshEffect*>(c.get()); e && e->isActiveAndEnabled()) e->modifyMesh(out);
}

// Image and Text meshes share the quad helper.
namespace detail {
void pushRectQuad(std::vector<UiVertex>& out, const Rect& full, glm::vec2 lo, glm::vec2 hi, glm::vec4 color) {
    pushQuad(out, full, lo, hi, color);
}
}  // namespace detail

}  // namespace engine

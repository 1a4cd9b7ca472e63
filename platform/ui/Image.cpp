/*
 * Builds the mesh of an image, whole or cut down to its filled part. buildMesh takes the rectangle
 * from the layout, then either moves one edge of a quad or hands over to radial, which fans
 * triangles out from the centre. In each case uv is measured over the whole rectangle, so filling
 * uncovers the picture instead of stretching it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace detail {
void pushRectQuad(std::vector<UiVertex>& out, const Rect& full, glm::vec2 lo, glm::vec2 hi, glm::vec4 color);
}

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

namespace {

// Where a ray from the centre at this angle leaves the rectangle.
glm::vec2 borderPoint(const Rect& r, float angle) {
    glm::vec2 c = r.center(), half = r.size() * 0.5f;
    glm::vec2 d{std::cos(angle), std::sin(angle)};
    // A ray along an axis never meets the sides parallel to it; infinity leaves the choice to the
    // other pair. At angle 0 in a 100x50 rectangle tx is 50, so the point lies 50 right of the
    // centre.
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : INFINITY;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : INFINITY;
    return c + d * std::min(tx, ty);
}

void radial(std::vector<UiVertex>& out, const Rect& r, float amount, int origin, bool clockwise, glm::vec4 color) {
    const float pi = glm::pi<float>(), tau = 2 * pi;
    float start = 0;
    switch (origin) {
        case Origin360Bottom: start = -pi / 2; break;
        case Origin360Right: start = 0; break;
        case Origin360Top: start = pi / 2; break;
        case Origin360Left: start = pi; break;
        default: start = -pi / 2; break;
    }
    float dir = clockwise ? -1.f : 1.f;
    float sweep = amount * tau;
    // Between breakpoints the border is straight, so one triangle each is exact.
    float cuts[6];
    int n = 0;
    cuts[n++] = 0;
    glm::vec2 half = r.size() * 0.5f;
    float corners[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                        std::atan2(-half.y, half.x)};
    for (float a : corners) {
        // Turns a corner's angle into the distance swept from start. fmod keeps the sign, hence
        // the added turn: clockwise from the bottom of a square, the lower-left corner comes at
        // pi/4, the lower-right at -pi/4, which becomes 7pi/4.
        float s = std::fmod(dir * (a - start), tau);
        if (s < 0) s += tau;
        if (s > 0 && s < sweep) cuts[n++] = s;
    }
    // cuts[0] is the start and stays in front, so sorting begins behind it.
    for (int i = 2; i < n; ++i)  // at most four corners: a plain insertion sort
        for (int j = i; j > 1 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    // The last of at most six entries: the start, four corners and the end.
    cuts[n++] = sweep;
    glm::vec2 c = r.center();
    auto vertex = [&](glm::vec2 p) {
        glm::vec2 uv{r.width != 0 ? (p.x - r.x) / r.width : 0.f, r.height != 0 ? (p.y - r.y) / r.height : 0.f};
        return UiVertex{p, color, uv};
    };
    for (int i = 0; i + 1 < n; ++i) {
        glm::vec2 a = borderPoint(r, start + dir * cuts[i]), b = borderPoint(r, start + dir * cuts[i + 1]);
        out.insert(out.end(), {vertex(c), vertex(a), vertex(b)});
    }
}

}  // namespace

void Image::buildMesh(std::vector<UiVertex>& out) const {
    RectLayout l;
    layoutOf(gameObject(), l);
    const Rect& r = l.rect;
    // A full fill takes the plain quad whatever the method, so radial never has to close a whole
    // turn.
    if (type == ImageType::Simple || fillAmount_ >= 1.f) {
        detail::pushRectQuad(out, r, r.min(), r.max(), color);
        return;
    }
    if (fillAmount_ <= 0.f) return;
    glm::vec2 lo = r.min(), hi = r.max();
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Any origin other than OriginRight fills from the left. At 0.25 of a width of 100,
            // the right-hand fill starts 25 before the right edge.
            if (fillOrigin == OriginRight) lo.x = hi.x - r.width * fillAmount_;
            else hi.x = lo.x + r.width * fillAmount_;
            detail::pushRectQuad(out, r, lo, hi, color);
            break;
        case FillMethod::Vertical:
            if (fillOrigin == OriginTop) lo.y = hi.y - r.height * fillAmount_;
            else hi.y = lo.y + r.height * fillAmount_;
            detail::pushRectQuad(out, r, lo, hi, color);
            break;
        case FillMethod::Radial360:
            radial(out, r, fillAmount_, fillOrigin, fillClockwise, color);
            break;
    }
}

}  // namespace engine

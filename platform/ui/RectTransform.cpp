/*
 * Works out where widgets lie and converts between their local coordinates and screen pixels.
 * layoutOf climbs to the root canvas, then childLayout comes back down one object at a time,
 * building each rectangle and matrix from the parent's. Layouts are not cached, so each query
 * repeats the climb. The position lives both in anchored_ and in the Transform; written_ remembers
 * what was last put there, which is how a move made from outside is noticed. Setters read the
 * current position, change a field, then place the widget again and sync the children.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat2x2.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SafeArea.h"

namespace engine {

namespace {

// The 2D part of an object's own placement: its turn seen straight on and
// its scale, then the offset.
glm::mat3 placement(const Transform& t, glm::vec2 position) {
    glm::mat3 r = glm::mat3_cast(t.localRotation());
    glm::vec3 s = t.localScale();
    glm::mat3 m(1.f);
    // glm matrices are indexed by column, so r[0] is the turned x axis. Its z is dropped, so a
    // turn about x or y shows as narrowing, without perspective.
    m[0] = glm::vec3(r[0][0] * s.x, r[0][1] * s.x, 0.f);
    m[1] = glm::vec3(r[1][0] * s.y, r[1][1] * s.y, 0.f);
    m[2] = glm::vec3(position, 1.f);
    return m;
}

bool rootCanvasLayout(const GameObject& o, RectLayout& out) {
    auto* c = o.getComponent<Canvas>();
    if (!c || !c->isRoot()) return false;
    glm::vec2 size = c->size();
    // The origin is the canvas centre: 800x600 gives x -400, y -300.
    out.rect = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    out.toScreen = c->canvasToScreen();
    return true;
}

}  // namespace

void childLayout(const GameObject& child, const RectLayout& parent, RectLayout& out) {
    glm::vec2 position;
    const Rect inner = child.parent() ? contentRectOf(*child.parent(), parent) : parent.rect;
    if (auto* rt = child.getComponent<RectTransform>()) {
        rt->layoutIn(inner, out.rect, position);
    } else {
        // A plain object passes its parent's rectangle through, where it was on screen.
        position = glm::vec2(child.transform().localPosition());
        // The matrix below adds position again, so it is taken off here: an edge at -50 with the
        // object at 10 becomes -60, and lands on -50 in the parent when the object is neither
        // scaled nor turned.
        out.rect = inner;
        out.rect.x -= position.x;
        out.rect.y -= position.y;
    }
    out.toScreen = parent.toScreen * placement(child.transform(), position);
}

bool layoutOf(const GameObject& object, RectLayout& out) {
    if (rootCanvasLayout(object, out)) return true;
    RectLayout parent;
    bool inCanvas = false;
    // Without a parent the default layout stands in: an empty rectangle and an identity matrix.
    if (GameObject* p = object.parent()) inCanvas = layoutOf(*p, parent);
    childLayout(object, parent, out);
    return inCanvas;
}

// ----- layout

bool RectTransform::isCanvasRoot() const {
    auto* c = gameObject().getComponent<Canvas>();
    return c && c->isRoot();
}

// In a parent 200 wide from x -100, anchors 0 and 0.5 lie at -100 and 0; a pivot of 0.5 puts the
// reference at -50.
glm::vec2 RectTransform::anchorReferenceIn(const Rect& parentRect) const {
    glm::vec2 lo = parentRect.min() + anchorMin_ * parentRect.size();
    glm::vec2 hi = parentRect.min() + anchorMax_ * parentRect.size();
    return lo + (hi - lo) * pivot_;
}

glm::vec2 RectTransform::anchoredIn(const Rect& parentRect) const {
    glm::vec3 lp = transform().localPosition();
    // Someone moved the Transform since we placed it: that is the position now.
    if (lp != written_) return glm::vec2(lp) - anchorReferenceIn(parentRect);
    return anchored_;
}

void RectTransform::layoutIn(const Rect& parentRect, Rect& rect, glm::vec2& pivotPosition) const {
    // With anchors 0 and 1 in a parent 200 wide, a sizeDelta of -20 gives a width of 180.
    glm::vec2 spread = (anchorMax_ - anchorMin_) * parentRect.size();
    glm::vec2 size = spread + sizeDelta_;
    rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    glm::vec2 ref = anchorReferenceIn(parentRect);
    pivotPosition = ref + anchoredIn(parentRect);
}

namespace {
Rect parentRectOf(const GameObject& o) {
    RectLayout pl;
    GameObject* p = o.parent();
    if (!p) return pl.rect;
    layoutOf(*p, pl);
    return contentRectOf(*p, pl);
}
}  // namespace

glm::vec2 RectTransform::anchorReference() const { return anchorReferenceIn(parentRectOf(gameObject())); }

glm::vec2 RectTransform::anchoredPosition() const {
    if (isCanvasRoot()) return anchored_;
    return anchoredIn(parentRectOf(gameObject()));
}

Rect RectTransform::rect() const {
    RectLayout l;
    layoutOf(gameObject(), l);
    return l.rect;
}

Rect RectTransform::parentRect() const { return parentRectOf(gameObject()); }

// Children need no sync here: their coordinates start at this pivot, so they move along with it.
void RectTransform::setAnchoredPositionIn(const Rect& parentRect, glm::vec2 p) {
    anchored_ = p;
    if (isCanvasRoot()) return;
    glm::vec3 lp = transform().localPosition();
    glm::vec2 at = anchorReferenceIn(parentRect) + p;
    lp.x = at.x;
    lp.y = at.y;
    // Recorded in full, z included, because anchoredIn compares all three coordinates exactly; a
    // mismatch would make our own placement look like an outside move.
    written_ = lp;
    if (lp != transform().localPosition()) transform().setLocalPosition(lp);
}

void RectTransform::place(glm::vec2 anchored) {
    if (isCanvasRoot()) {
        anchored_ = anchored;
        return;
    }
    setAnchoredPositionIn(parentRectOf(gameObject()), anchored);
}

// For changes that can resize the rectangle or shift it about its pivot, which moves the
// children's anchor points as well.
void RectTransform::changed(glm::vec2 anchored) {
    place(anchored);
    for (GameObject* c : gameObject().children()) {
        if (auto* rt = c->getComponent<RectTransform>()) rt->syncTree();
    }
}

void RectTransform::setAnchorMin(glm::vec2 a) {
    // Read before the anchor changes: if the Transform was moved directly, its position must be
    // measured from the old reference point.
    glm::vec2 ap = anchoredPosition();
    anchorMin_ = a;
    changed(ap);
}
void RectTransform::setAnchorMax(glm::vec2 a) {
    glm::vec2 ap = anchoredPosition();
    anchorMax_ = a;
    changed(ap);
}
void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    glm::vec2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    changed(ap);
}
void RectTransform::setPivot(glm::vec2 p) {
    glm::vec2 ap = anchoredPosition();
    pivot_ = p;
    changed(ap);
}
void RectTransform::setSizeDelta(glm::vec2 d) {
    glm::vec2 ap = anchoredPosition();
    sizeDelta_ = d;
    changed(ap);
}
void RectTransform::setAnchoredPosition(glm::vec2 p) { place(p); }

void RectTransform::setSize(glm::vec2 size) {
    glm::vec2 ap = anchoredPosition();
    // In a parent 200 wide with an anchor spread of 0.5, a size of 150 leaves a sizeDelta of 50.
    sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentRectOf(gameObject()).size();
    changed(ap);
}

void RectTransform::fillParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    // Zero suits any pivot, since the reference point lies at the pivot's own fraction of the
    // parent.
    changed({0, 0});
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.f) - pivot_); }

void RectTransform::setOffsetMin(glm::vec2 v) {
    // The opposite edge is read first so that it stays put. With offsets -40 and 60 and pivot 0.5,
    // a new minimum of 0 gives sizeDelta 60 and position 30, and the maximum is still 60.
    glm::vec2 hi = offsetMax();
    sizeDelta_ = hi - v;
    changed(v + sizeDelta_ * pivot_);
}
void RectTransform::setOffsetMax(glm::vec2 v) {
    glm::vec2 lo = offsetMin();
    sizeDelta_ = v - lo;
    changed(lo + sizeDelta_ * pivot_);
}

void RectTransform::syncTransform() {
    if (isCanvasRoot()) {
        gameObject().getComponent<Canvas>()->syncTransform();
        return;
    }
    // Not a no-op: after a parent resize it moves the Transform to the new reference point, and
    // after an outside move it stores the new offset in anchored_.
    place(anchoredPosition());
}

void RectTransform::syncTree() {
    syncTransform();
    for (GameObject* c : gameObject().children()) {
        if (auto* rt = c->getComponent<RectTransform>()) rt->syncTree();
    }
}

// written_ starts at zero, so a Transform already placed elsewhere keeps its position and
// anchored_ takes the difference.
void RectTransform::onCreate() { syncTransform(); }

// ----- screen

glm::mat3 RectTransform::localToScreenMatrix() const {
    RectLayout l;
    layoutOf(gameObject(), l);
    return l.toScreen;
}

glm::vec2 RectTransform::localToScreen(glm::vec2 local) const {
    return glm::vec2(localToScreenMatrix() * glm::vec3(local, 1.f));
}

namespace {
// Undoes the offset, then solves the 2x2 part. On failure local is left untouched, so callers must
// check the result.
bool invert(const glm::mat3& m, glm::vec2 screen, glm::vec2& local) {
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    glm::vec2 d = screen - glm::vec2(m[2]);
    local = {(d.x * m[1][1] - d.y * m[1][0]) / det, (d.y * m[0][0] - d.x * m[0][1]) / det};
    return true;
}
}  // namespace

bool RectTransform::screenToLocal(glm::vec2 screen, glm::vec2& local) const {
    return invert(localToScreenMatrix(), screen, local);
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
    RectLayout l;
    layoutOf(gameObject(), l);
    auto at = [&](float x, float y) { return glm::vec2(l.toScreen * glm::vec3(x, y, 1.f)); };
    const Rect& r = l.rect;
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Rect RectTransform::screenRect() const {
    auto c = screenCorners();
    // Starting from a real corner rather than zero keeps the screen origin out of the box.
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    RectLayout l;
    layoutOf(gameObject(), l);
    glm::vec2 local;
    // Tested in local coordinates, so a turned widget is hit by its own shape, not by the larger
    // box of screenRect.
    return invert(l.toScreen, screen, local) && l.rect.contains(local);
}

Canvas* RectTransform::canvas() const { return Canvas::rootOf(gameObject()); }

bool RectTransform::screenPointToLocalPointInRectangle(RectTransform& rect, glm::vec2 screen, Camera* eventCamera,
                                                       glm::vec2& local) {
    Canvas* c = rect.canvas();
    if (!c) return false;
    // The camera only decides whether to convert; the conversion itself uses the layout matrix.
    if (c->renderMode == RenderMode::ScreenSpaceCamera && (!eventCamera || !eventCamera->isActiveAndEnabled()))
        return false;
    RectLayout l;
    if (!layoutOf(rect.gameObject(), l)) return false;
    return invert(l.toScreen, screen, local);
}

}  // namespace engine

/*
 * Finds the widgets under a screen point and turns touches, the mouse and driver calls into
 * pointer events for them. raycastInto puts the root canvases in order and walks each one with
 * collect; a press picks its press, drag and click receivers from the hit through handlerFor, and
 * later moves and releases go to those receivers. The state of each pointer lives in pointers_
 * under its id from press to release, and moves or releases without a live press are ignored.
 * Handlers run in the middle of these calls and may press other pointers, so entries of pointers_
 * are looked up again after events have been sent.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <iterator>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

const std::string& UiRaycastHit::name() const {
    // Static, so that a hit without an object can still return a reference.
    static const std::string none;
    return object ? object->name() : none;
}

namespace {

template <class H>
bool hasHandler(const GameObject& o) {
    for (auto& c : o.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The object itself or its nearest ancestor with a live handler of kind H.
template <class H>
GameObject* handlerFor(GameObject* o) {
    for (; o; o = o->parent())
        if (hasHandler<H>(*o)) return o;
    return nullptr;
}

// Calls fn on every live handler of kind H on the object. The handlers may
// change the object's components or remove it, so work from a snapshot.
template <class H, class F>
void send(GameObject* o, F fn) {
    if (!o) return;
    // Tested before each component is touched: once a handler has got rid of the object, the
    // remaining pointers of the snapshot must not be followed.
    ObjectRef ref(o);
    // On the stack for the usual handful: a drag sends every frame.
    Component* few[8];
    std::size_t n = 0;
    std::vector<Component*> more;
    for (auto& c : o->components())
        if (dynamic_cast<H*>(c.get())) {
            // The ninth and later handlers spill into the vector, which allocates only then.
            if (n < std::size(few)) few[n++] = c.get();
            else more.push_back(c.get());
        }
    for (std::size_t i = 0; i < n + more.size(); ++i) {
        Component* c = i < n ? few[i] : more[i - n];
        if (!ref) return;
        // An earlier handler in this same loop may have removed or disabled this one.
        if (c->removed() || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<H*>(c));
    }
}

// Inverts the 2D transform by its determinant. With scale 2 and origin (100, 50), the screen point
// (110, 70) is (10, 20) from the origin and becomes local (5, 10).
bool toLocal(const glm::mat3& m, glm::vec2 screen, glm::vec2& local) {
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // A widget scaled to nothing has no inverse and can't be hit. Written as a negated comparison
    // so that a NaN determinant is refused too.
    if (!(std::fabs(det) > 1e-12f)) return false;
    glm::vec2 d = screen - glm::vec2(m[2]);
    local = {(d.x * m[1][1] - d.y * m[1][0]) / det, (d.y * m[0][0] - d.x * m[0][1]) / det};
    return true;
}

// Collects hits in drawing order (parents before children, siblings in order).
// Only active objects are visited, so a component's own flag is all that is left to check.
void collect(GameObject& o, const RectLayout& layout, bool blocked, bool pressable, float minTouch, glm::vec2 screen,
             Canvas* canvas, std::vector<UiRaycastHit>& out) {
    // The whole component list is read before the hit test, so the order of components on an
    // object doesn't matter. blocked and pressable are passed by value: what an object sets
    // reaches its own subtree but not its siblings.
    bool target = false, ignoreParents = false, letsThrough = false;
    for (auto& c : o.components()) {
        if (!c->enabled() || c->removed()) continue;
        Component* comp = c.get();
        // Once set it stays set for everything below, so a label inside a button is grown to touch
        // size like the button itself.
        if (!pressable && minTouch > 0) pressable = dynamic_cast<PointerDownHandler*>(comp) != nullptr;
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            target = target || g->raycastTarget;
        } else if (auto* grp = dynamic_cast<CanvasGroup*>(comp)) {
            ignoreParents = ignoreParents || grp->ignoreParentGroups;
            letsThrough = letsThrough || !grp->blocksRaycasts;
        }
    }
    // A group that ignores its parents starts afresh below it.
    if (ignoreParents) blocked = false;
    // Comes after the reset above: a group that ignores its parents and also lets raycasts through
    // must still end up blocked, which here means that its targets are skipped.
    if (letsThrough) blocked = true;
    glm::vec2 local;
    if (target && !blocked && toLocal(layout.toScreen, screen, local) &&
        (pressable ? UiSystem::grownToTouch(layout.rect, layout.toScreen, minTouch) : layout.rect).contains(local))
        out.push_back(UiRaycastHit{&o, canvas});
    // Children are visited even when the point misses their parent, since they may reach beyond
    // its rectangle.
    for (GameObject* child : o.children()) {
        if (child->removed() || !child->activeSelf()) continue;
        RectLayout cl;
        childLayout(*child, layout, cl);
        collect(*child, cl, blocked, pressable, minTouch, screen, canvas, out);
    }
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

// A 40 by 40 widget drawn at scale 2 with a minimum of 100 pixels needs 50 local units, so it
// grows by 10 each way and its corner moves by 5. A side that is long enough already stays as it
// is.
Rect UiSystem::grownToTouch(const Rect& local, const glm::mat3& toScreen, float minPixels) {
    if (!(minPixels > 0)) return local;
    // Screen pixels per local unit along each of the widget's axes.
    const float sx = glm::length(glm::vec2(toScreen[0])), sy = glm::length(glm::vec2(toScreen[1]));
    // Guards the divisions below against a widget shrunk to nothing along an axis; the negated
    // form also catches NaN.
    if (!(sx > 1e-6f) || !(sy > 1e-6f)) return local;
    Rect r = local;
    const float w = std::max(r.width, minPixels / sx), h = std::max(r.height, minPixels / sy);
    r.x -= (w - r.width) * 0.5f;
    r.y -= (h - r.height) * 0.5f;
    r.width = w;
    r.height = h;
    return r;
}

namespace {

bool shownOnScreen(const GameObject& o) {
    if (CanvasGroup::groupAlpha(o) < 0.01f) return false;  // as the groups draw it
    const auto* rt = o.getComponent<RectTransform>();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    return c && c->usable();
}

// An object counts as under itself. A null root gives false, so coveredWidgets without an
// exception leaves nothing out.
bool under(const GameObject* o, const GameObject* root) {
    for (; o && root; o = o->parent())
        if (o == root) return true;
    return false;
}

// Rectangles that only share an edge don't overlap, and an empty one overlaps nothing.
bool overlaps(const Rect& a, const Rect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

// The part of a text's box its lines fill, by an average advance of the face.
Rect inkOf(const Text& t, const RectTransform& rt) {
    // Five characters at size 20, not bold, take 5 * 20 * 0.6 = 60 units across and, at line
    // spacing 1, 24 units down. Only newlines start a line, and both measures are capped at the
    // box.
    const Rect box = rt.rect();
    std::size_t longest = 0, line = 0, lines = 1;
    for (unsigned char ch : t.text) {
        if (ch == '\n') {
            ++lines;
            line = 0;
        } else if ((ch & 0xC0) != 0x80) {  // one per character, not per byte
            longest = std::max(longest, ++line);
        }
    }
    const float em = static_cast<float>(t.fontSize);
    const glm::vec2 ink{std::min(box.width, static_cast<float>(longest) * em * (t.bold ? 0.66f : 0.6f)),
                        std::min(box.height, static_cast<float>(lines) * em * 1.2f * t.lineSpacing)};
    // Shares out the room left over by the alignment: 60 units of text centred in a box of 100
    // start 20 units in.
    const glm::vec2 at = box.min() + (box.size() - ink) * anchorPoint(t.alignment);
    const glm::mat3 toScreen = rt.localToScreenMatrix();
    // All four corners are transformed, because on a turned widget two opposite ones would not
    // give the bounds on screen.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (glm::vec2 c : {at, at + glm::vec2(ink.x, 0), at + ink, at + glm::vec2(0, ink.y)}) {
        const glm::vec3 s = toScreen * glm::vec3(c, 1.f);
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// Works in two passes: first it gathers the screen rectangles of the shown widgets and their
// panels, then it counts for each place how many of them it overlaps.
std::vector<int> UiSystem::coveredWidgets(const std::vector<Rect>& places, const GameObject* except) const {
    const Rect display{0, 0, static_cast<float>(engine_.screen().width), static_cast<float>(engine_.screen().height)};
    auto fullScreen = [&](const Rect& r) {
        return r.x <= display.x && r.y <= display.y && r.x + r.width >= display.width && r.y + r.height >= display.height;
    };
    // Under a backdrop over the whole screen (a page's tint) of its own canvas, nothing is seen.
    auto hidden = [&](const GameObject& o) {
        // Used without a null check: both loops that call shown pass only objects that have a
        // RectTransform.
        const auto* rt = o.getComponent<RectTransform>();
        const Canvas* mine = Canvas::rootOf(o);
        // Hits come topmost first, so meeting the widget itself or one of its ancestors before any
        // backdrop means that nothing hides it. Running out of hits counts as visible too. Only
        // the widget's centre is probed.
        for (const UiRaycastHit& hit : raycastAll(rt->screenCenter())) {
            if (hit.object == &o || under(&o, hit.object)) return false;
            const auto* img = hit.object->getComponent<Image>();
            const auto* hr = hit.object->getComponent<RectTransform>();
            if (img && hr && hit.canvas == mine && fullScreen(hr->screenRect())) return true;
        }
        return false;
    };
    struct Seen {
        const GameObject* object;
        Rect rect;
    };
    auto anyPlace = [&](const Rect& r) {
        return std::any_of(places.begin(), places.end(), [&](const Rect& p) { return overlaps(p, r); });
    };
    std::vector<Seen> seen;
    std::vector<const GameObject*> panels;
    std::vector<Seen> mine;
    // A shown button or text, and the panels it sits on (short of a backdrop over the whole screen).
    auto shown = [&](const GameObject& o, const Rect& r) {
        if (under(&o, except) || !shownOnScreen(o)) return;
        // The first entry is the widget itself; the panels found on the way up follow it.
        mine.assign(1, {&o, r});
        for (const GameObject* p = o.parent(); p; p = p->parent()) {
            const auto* img = p->getComponent<Image>();
            const auto* rt = p->getComponent<RectTransform>();
            if (!img || !rt || !img->enabled() || img->color.a <= 0.01f) continue;
            // A panel recorded by an earlier widget ends the climb: its own ancestors were dealt
            // with then. Two buttons on one panel thus add that panel once.
            if (std::find(panels.begin(), panels.end(), p) != panels.end()) break;
            const Rect pr = rt->screenRect();
            if (fullScreen(pr)) break;
            mine.push_back({p, pr});
        }
        // Whether a backdrop hides it is asked only of what a place would cover: a raycast each.
        if (std::none_of(mine.begin(), mine.end(), [&](const Seen& w) { return anyPlace(w.rect); }) || hidden(o)) return;
        // Panels are recorded only after the widget has passed the tests. Had a hidden widget
        // recorded them, a visible one on the same panel would stop its climb there and the panel
        // would go uncounted.
        for (std::size_t i = 1; i < mine.size(); ++i) panels.push_back(mine[i].object);
        seen.insert(seen.end(), mine.begin(), mine.end());
    };
    // A button counts with its whole rectangle, a text only with its estimated ink.
    for (Button* b : engine_.findComponents<Button>())
        if (const auto* rt = b->gameObject().getComponent<RectTransform>(); b->enabled() && rt) shown(b->gameObject(), rt->screenRect());
    for (Text* t : engine_.findComponents<Text>())
        if (const auto* rt = t->gameObject().getComponent<RectTransform>();
            rt && t->enabled() && !t->text.empty() && t->color.a > 0.01f)
            shown(t->gameObject(), inkOf(*t, *rt));
    // One count per place, in the order of places.
    std::vector<int> counts;
    for (const Rect& place : places)
        counts.push_back(static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Seen& w) { return overlaps(place, w.rect); })));
    return counts;
}

std::vector<UiRaycastHit> UiSystem::raycastAll(glm::vec2 screen) const {
    std::vector<UiRaycastHit> hits;
    raycastInto(screen, hits);
    return hits;
}

// Collects into members that are cleared on each call, so hits must not be oneScratch_, and two
// raycasts on one system can't run at the same time.
void UiSystem::raycastInto(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const {
    hits.clear();
    std::vector<RootCanvas>& canvases = canvasScratch_;
    canvases.clear();
    std::size_t order = 0;
    for (auto& o : engine_.objects()) {
        // Counted before the skips, so it is the object's position in the engine's list; among
        // otherwise equal canvases the later one is on top.
        ++order;
        if (o->removed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            auto* cv = dynamic_cast<Canvas*>(c.get());
            if (cv && cv->usable() && cv->isRoot()) canvases.push_back({cv, order});
        }
    }
    // The render mode outweighs sortOrder: an overlay canvas with sortOrder 0 still comes before a
    // camera canvas with sortOrder 10.
    auto before = [](const RootCanvas& a, const RootCanvas& b) {
        bool ao = a.canvas->renderMode == RenderMode::ScreenSpaceOverlay;
        bool bo = b.canvas->renderMode == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) return ao;
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder > b.canvas->sortOrder;
        return a.order > b.order;
    };
    // A handful of canvases: an insertion sort, stable and without the
    // buffer std::stable_sort would allocate.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && before(canvases[j], canvases[j - 1]); --j) std::swap(canvases[j], canvases[j - 1]);
    // Each canvas is collected apart because the two orders run opposite ways: canvases are
    // visited front to back, while collect lists widgets back to front. Reversing one canvas at a
    // time puts the whole result topmost first.
    std::vector<UiRaycastHit>& one = oneScratch_;
    for (const RootCanvas& e : canvases) {
        one.clear();
        RectLayout root;
        layoutOf(e.canvas->gameObject(), root);
        // Brings in the groups above the canvas object, which the walk, starting at the canvas,
        // would not see.
        bool blocked = !CanvasGroup::groupsBlockRaycasts(e.canvas->gameObject());
        // groupsBlockRaycasts covers the canvas object itself; collect looks at it again, harmlessly.
        collect(e.canvas->gameObject(), root, blocked, false, e.canvas->minTouchPixels(), screen, e.canvas, one);
        hits.insert(hits.end(), one.rbegin(), one.rend());
    }
}

std::vector<std::string> UiSystem::raycastNames(glm::vec2 screen) const {
    std::vector<std::string> names;
    for (auto& h : raycastAll(screen)) names.push_back(h.name());
    return names;
}

GameObject* UiSystem::raycastTop(glm::vec2 screen) const {
    // Every move of a pointer asks: the lists are kept, not made each time.
    raycastInto(screen, topScratch_);
    return topScratch_.empty() ? nullptr : topScratch_.front().object;
}

// ----- pointers

UiSystem::Pointer* UiSystem::find(int id) {
    // Finds only pointers that are down; an entry left from an earlier press counts as absent. The
    // result points into pointers_ and is lost when obtain adds an entry.
    for (auto& p : pointers_)
        if (p.id == id && p.down) return &p;
    return nullptr;
}

const UiSystem::Pointer* UiSystem::find(int id) const {
    for (auto& p : pointers_)
        if (p.id == id && p.down) return &p;
    return nullptr;
}

UiSystem::Pointer& UiSystem::obtain(int id) {
    // Reuses the entry of an id whether it is down or not, so the list grows with the number of
    // different ids and not with the number of presses.
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

bool UiSystem::pointerIsDown(int id) const { return find(id) != nullptr; }

GameObject* UiSystem::pressedObject(int id) const {
    const Pointer* p = find(id);
    // Null both for a pointer that is up and for a press that found no receiver.
    return p ? p->press.get() : nullptr;
}

namespace {
Camera* cameraOf(GameObject* o) {
    if (!o) return nullptr;
    Canvas* c = Canvas::rootOf(*o);
    return c ? c->eventCamera() : nullptr;
}
}  // namespace

PointerEvent UiSystem::eventFor(const Pointer& p, glm::vec2 delta) const {
    // A copy of the pointer's state, so the event stays valid while handlers press or release
    // pointers.
    PointerEvent e;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pointerId = p.id;
    e.pressEventCamera = p.pressCamera;
    e.enterEventCamera = cameraOf(p.current.get());
    e.pointerPress = p.press.get();
    e.pointerCurrent = p.current.get();
    e.dragging = p.dragging;
    return e;
}

void UiSystem::pressOn(Pointer& p, GameObject* hit, Camera* camera) {
    p.current = hit;
    p.pressCamera = camera;
    // Each receiver is looked for on its own, so they may be different objects: with a click
    // handler inside an object that handles drags, the inner one gets the click and the outer one
    // the drags.
    GameObject* press = handlerFor<PointerDownHandler>(hit);
    // The fallback gives pressedObject and pointerPress an object where there is only a click
    // handler. It gets no onPointerDown, but onPointerUp if it handles that.
    if (!press) press = handlerFor<PointerClickHandler>(hit);
    p.press = press;
    p.drag = handlerFor<DragHandler>(hit);
    p.click = handlerFor<PointerClickHandler>(hit);
    // Built before anything is sent: p refers into pointers_ and may no longer be valid once a
    // handler has pressed another pointer.
    PointerEvent e = eventFor(p, {0, 0});
    send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void UiSystem::pointerDown(int id, glm::vec2 screen) {
    // Ends the old press as cancelled, so it gives no click. This has to come before obtain, since
    // the handlers it calls may add entries and move the list.
    if (find(id)) pointerUp(id, find(id)->position, true);
    Pointer& p = obtain(id);
    // Clears the receivers, camera and dragging flag of the entry's previous press.
    p = Pointer{};
    p.id = id;
    p.down = true;
    p.position = p.pressPosition = screen;
    GameObject* hit = raycastTop(screen);
    pressOn(p, hit, cameraOf(hit));
}

void UiSystem::pointerMove(int id, glm::vec2 screen) {
    Pointer* p = find(id);
    if (!p) return;
    glm::vec2 delta = screen - p->position;
    // A pointer that rests sends no drag and costs no raycast.
    if (delta == glm::vec2(0.f)) return;
    p->position = screen;
    // Set by the first movement of any length; there is no threshold.
    p->dragging = true;
    p->current = raycastTop(screen);
    PointerEvent e = eventFor(*p, delta);
    // Goes to the receiver chosen at the press, even when the pointer has left it.
    send<DragHandler>(p->drag.get(), [&](DragHandler& h) { h.onDrag(e); });
}

void UiSystem::pointerUp(int id, glm::vec2 screen, bool cancelled) {
    if (!find(id)) return;
    // Takes the drag receiver to the release point first; a touch may end somewhere it was never
    // reported as moving to.
    pointerMove(id, screen);
    // Looked up again, as an onDrag handler may have released this pointer or moved the list.
    Pointer* p = find(id);
    if (!p) return;
    // Asked again even after the move: pointerMove skips its raycast when the position hasn't
    // changed, and a drag handler may have rearranged the widgets.
    p->current = raycastTop(screen);
    PointerEvent e = eventFor(*p, {0, 0});
    GameObject* clickTarget = cancelled ? nullptr : handlerFor<PointerClickHandler>(p->current.get());
    // Compares receivers, not the objects hit: pressing a button's label and releasing on its
    // background is still a click. The null test keeps a press and release over nothing from
    // matching.
    bool clicks = clickTarget && clickTarget == p->click.get();
    GameObject* press = p->press.get();
    p->down = false;  // handlers may press again
    send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (clicks) send<PointerClickHandler>(clickTarget, [&](PointerClickHandler& h) { h.onPointerClick(e); });
}

// ----- driver helpers

bool UiSystem::centreOf(GameObject& element, glm::vec2& screen) const {
    RectLayout l;
    if (!layoutOf(element, l)) return false;
    // The third component 1 makes the matrix apply its translation as well.
    screen = glm::vec2(l.toScreen * glm::vec3(l.rect.center(), 1.f));
    return true;
}

bool UiSystem::press(GameObject& element) {
    glm::vec2 at;
    // Checked before the earlier driver press is cancelled, so a press that fails here leaves that
    // one held.
    if (element.removed() || !element.activeInHierarchy() || !centreOf(element, at)) return false;
    if (find(kDriverPointer)) pointerUp(kDriverPointer, find(kDriverPointer)->position, true);
    Pointer& p = obtain(kDriverPointer);
    p = Pointer{};
    p.id = kDriverPointer;
    p.down = true;
    p.position = p.pressPosition = at;
    // The element itself is passed as the hit in place of a raycast result, which is why a widget
    // lying over it doesn't matter.
    pressOn(p, &element, cameraOf(&element));
    return true;
}

bool UiSystem::release(GameObject& element) {
    Pointer* p = find(kDriverPointer);
    glm::vec2 at;
    if (!p || element.removed() || !element.activeInHierarchy() || !centreOf(element, at)) {
        // A failed release still ends the held press, as cancelled, so the driver's pointer isn't
        // left down.
        if (p) pointerUp(kDriverPointer, p->position, true);
        return false;
    }
    // Set directly and not through pointerMove: releasing over another element sends no onDrag.
    p->position = at;
    p->current = &element;
    PointerEvent e = eventFor(*p, {0, 0});
    GameObject* clickTarget = handlerFor<PointerClickHandler>(&element);
    bool clicks = clickTarget && clickTarget == p->click.get();
    GameObject* pressed = p->press.get();
    p->down = false;
    send<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (clicks) send<PointerClickHandler>(clickTarget, [&](PointerClickHandler& h) { h.onPointerClick(e); });
    return true;
}

bool UiSystem::click(GameObject& element) {
    ObjectRef ref(&element);
    GameObject* target = handlerFor<PointerClickHandler>(&element);
    Button* button = target ? target->getComponent<Button>() : nullptr;
    // Settled before the press, because the handlers may disable the button or remove it. A click
    // handler without a Button beside it counts as taking the click.
    bool taken = target && (!button || button->isInteractable());
    if (!press(element)) return false;
    // The press handlers may have removed the element, and release needs it alive.
    if (!ref) return false;
    release(element);
    return taken;
}

GameObject* UiSystem::findButton(std::string_view name) const {
    GameObject* widget = nullptr;
    for (auto& o : engine_.objects()) {
        if (o->removed() || o->name() != name || !o->activeInHierarchy()) continue;
        // The first Button in the engine's order wins at once; a plain widget is only remembered,
        // in case a Button of the same name comes later.
        if (o->getComponent<Button>()) return o.get();
        if (!widget && Canvas::rootOf(*o)) widget = o.get();
    }
    return widget;
}

namespace {
std::string quoted(std::string_view name, const char* what) {
    std::string s;
    s.reserve(name.size() + 40);
    s += '\'';
    s.append(name);
    s += "' ";
    s += what;
    return s;
}
std::string missing(std::string_view name) {
    std::string s = "no active element named '";
    s.append(name);
    s += '\'';
    return s;
}
}  // namespace

std::string UiSystem::clickNamed(std::string_view name) {
    GameObject* o = findButton(name);
    if (!o) return missing(name);
    if (click(*o)) return {};
    // Reached only after click has returned false, so a button that disables itself when clicked
    // isn't reported here.
    if (auto* b = o->getComponent<Button>(); b && !b->isInteractable()) return quoted(name, "is not interactable");
    return quoted(name, "did not take the click");
}

std::string UiSystem::pressNamed(std::string_view name) {
    GameObject* o = findButton(name);
    if (!o) return missing(name);
    return press(*o) ? std::string() : quoted(name, "is not inside a canvas");
}

std::string UiSystem::releaseNamed(std::string_view name) {
    GameObject* o = findButton(name);
    if (!o) return missing(name);
    // Asked first because release returns false for a missing press as well, and the two reasons
    // need different messages.
    if (!pointerIsDown(kDriverPointer)) return quoted(name, "was not pressed");
    return release(*o) ? std::string() : quoted(name, "is not inside a canvas");
}

// ----- the frame

void UiSystem::beforeFrame() {
    const Screen& s = engine_.screen();
    glm::vec2 screen(static_cast<float>(s.width), static_cast<float>(s.height));
    // lastScreen_ starts at zero, so the first frame with a real size runs this too.
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        // New canvas size: bring every widget's Transform back in line.
        for (Canvas* c : engine_.findComponents<Canvas>(true)) {
            if (!c->isRoot()) continue;
            c->syncTransform();
            for (GameObject* child : c->gameObject().children())
                if (auto* rt = child->getComponent<RectTransform>()) rt->syncTree();
        }
    }

    Input& in = engine_.input();
    seen_.clear();
    for (const Touch& t : in.touches()) {
        // Noted for every touch, ended ones included, so that the sweep below cancels only fingers
        // missing from this frame's list.
        seen_.push_back(t.fingerId);
        bool tracked = find(t.fingerId) != nullptr;
        bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        // A finger not yet tracked counts as pressed now, whatever its phase. This covers one
        // still held after sceneUnloading has emptied the list.
        if (t.phase == TouchPhase::Began || !tracked) {
            pointerDown(t.fingerId, t.position);
            // A tap seen for the first time when it has already ended still gets both its press
            // and its release.
            if (ends) pointerUp(t.fingerId, t.position, t.phase == TouchPhase::Cancelled);
        } else if (t.phase == TouchPhase::Moved) {
            pointerMove(t.fingerId, t.position);
        } else if (ends) {
            pointerUp(t.fingerId, t.position, t.phase == TouchPhase::Cancelled);
        }
    }
    // Fingers that vanished without an end.
    for (std::size_t i = 0; i < pointers_.size(); ++i) {
        // Reached by index, since the handlers run by pointerUp may add pointers, which would
        // invalidate an iterator.
        Pointer& p = pointers_[i];
        // Negative ids are the mouse and the driver, which don't appear among the touches and
        // would otherwise be cancelled every frame.
        if (!p.down || p.id < 0) continue;
        if (std::find(seen_.begin(), seen_.end(), p.id) == seen_.end()) pointerUp(p.id, p.position, true);
    }

    if (in.touchCount() == 0) {
        glm::vec2 m = in.mousePosition();
        if (in.mouseButtonDown(0)) pointerDown(-1, m);
        else if (in.mouseButton(0)) pointerMove(-1, m);
        else if (in.mouseButtonUp(0)) pointerUp(-1, m);
    } else if (pointerIsDown(-1)) {
        // A finger came down while the mouse button was held: the mouse press ends as cancelled,
        // without a click.
        pointerUp(-1, in.mousePosition(), true);
    }
}

// Drops the presses without sending a release, so no handler of the scene is called while it
// unloads.
void UiSystem::sceneUnloading() { pointers_.clear(); }

}  // namespace engine

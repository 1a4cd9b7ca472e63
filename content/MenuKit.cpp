/*
 * Builds menu interface objects in code and paints the small pictures they show. The widget
 * methods stack up: node makes a placed rectangle, panel and label put an image or text on it, and
 * button adds a lip, face, sheen and click handling, which the icon and close buttons reuse.
 * Children are found again by the button's name plus a suffix, so those suffixes are shared
 * knowledge. The second half is a software painter: shapes are signed distance functions, negative
 * inside, blended onto a float canvas in back-to-front order and turned into bytes.
 * makeMenuPictures registers the results under names that image sprites refer to.
 */
#include "content/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/menus/CoinLabels.h"
#include "content/LevelLayout.h"
#include "game/menus/SceneRoute.h"
#include "game/ui/ButtonEffects.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/PageAnimHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

MenuKit::MenuKit(engine::Engine& e) : e_(e) {}

engine::RectTransform& MenuKit::node(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                                     glm::vec2 size) {
    auto& o = e_.createObject(name, &parent);
    auto& r = o.addComponent<engine::RectTransform>();
    // Both anchors are the same point, so the rectangle does not stretch with its parent: the size
    // delta is its full size and the position is an offset from that point.
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(pos);
    return r;
}

engine::Image& MenuKit::panel(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                              glm::vec4 color) {
    auto& img = node(name, parent, anchor, pos, size).gameObject().addComponent<engine::Image>();
    img.color = color;
    return img;
}

engine::Text& MenuKit::label(const std::string& name, engine::GameObject& parent, glm::vec2 pos, glm::vec2 size,
                             const std::string& text, int fontSize, glm::vec4 color, bool bold, glm::vec2 anchor) {
    auto& t = node(name, parent, anchor, pos, size).gameObject().addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = engine::TextAnchor::MiddleCenter;
    // Text takes no pointer hits, so a click on a caption reaches the button behind it.
    t.raycastTarget = false;
    return t;
}

// The effect picks the easing as well: a slide settles smoothly, while other effects use the curve
// that runs a little past its end value and comes back.
TweenHandler& MenuKit::tween(engine::GameObject& o, e_EffectType effect, float time, float delay, e_SlideFrom from) {
    auto& t = o.addComponent<TweenHandler>();
    t.m_EffectType = effect;
    t.mf_Time = time;
    t.mf_Delay = delay;
    t.m_SlideFrom = from;
    t.effectType = effect == e_EffectType::Slide ? engine::Ease::easeOutCubic : engine::Ease::easeOutBack;
    return t;
}

// Gives a face a vertical-looking sheen from two shades of its own colour: the start is 40 of 255
// brighter, the end is scaled by 215 instead of 255. A channel of 0.5 becomes 167 at the start and
// 107 at the end, and bright channels are held at 255.
void addButtonSheen(engine::Image& face, glm::vec4 color) {
    auto channel = [](float v, float k, float add) { return static_cast<std::uint8_t>(std::clamp(v * k + add, 0.f, 255.f)); };
    auto& g = face.gameObject().addComponent<Gradient>();
    // Unlike the colour channels this is not clamped, so the alpha handed in must lie within 0 to
    // 1.
    const auto alpha = static_cast<std::uint8_t>(color.a * 255);
    g.StartColor = {channel(color.r, 255, 40), channel(color.g, 255, 40), channel(color.b, 255, 40), alpha};
    g.EndColor = {channel(color.r, 215, 0), channel(color.g, 215, 0), channel(color.b, 215, 0), alpha};
}

// The button object itself carries the rectangle, the click handling and the optional grow-in;
// what is seen are its children, made from back to front as lip, face and caption. Callers that
// add their own content pass an empty caption.
engine::GameObject& MenuKit::button(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                                    glm::vec2 size, const std::string& caption, glm::vec4 color, std::function<void()> onClick,
                                    int fontSize, float delay, bool growIn) {
    engine::GameObject& o = node(name, parent, anchor, pos, size).gameObject();
    if (growIn) tween(o, e_EffectType::Scale, 0.35f, delay);
    // The lip is the face's colour at 55 percent, with its alpha unchanged. Placed 6 units lower
    // at the same size, it shows as a darker edge under the face.
    const glm::vec4 lip = color * glm::vec4(0.55f, 0.55f, 0.55f, 1.f);
    // The suffixes _Lip and _Face are looked up by pulsingFaces, so renaming them here breaks the
    // pulse there.
    panel(name + "_Lip", o, ui::kCentre, {0, -6}, size, lip).raycastTarget = false;
    engine::Image& face = panel(name + "_Face", o, ui::kCentre, {0, 0}, size, color);
    auto& b = o.addComponent<engine::Button>();
    b.addListener(std::move(onClick));
    // The press tint goes to the face, which is a child, and leaves the lip and the caption as
    // they are.
    b.targetGraphic = &face;
    b.pressedColor = {0.85f, 0.85f, 0.85f, 1.f};
    o.addComponent<UIButtonClickAnimation>();
    addButtonSheen(face, color);
    // The caption box is 16 units narrower than the button, which keeps 8 free on either side, and
    // sits 2 units up, towards the raised face.
    if (!caption.empty()) label(name + "_Text", o, {0, 2}, size - glm::vec2(16, 0), caption, fontSize, ui::captionOn(color), true);
    return o;
}

namespace {
// A lip sized like its face, which another component scales.
class FollowScale : public engine::Component {
public:
    // The object whose scale is copied. It is looked up again before every draw, and when the
    // reference gives nothing the lip keeps its last scale.
    engine::ObjectRef of;
    // Copying just before drawing picks up the scale that other components have given the face by
    // then, so the two do not drift apart.
    void onBeforeDraw() override {
        if (engine::GameObject* o = of.get()) transform().setLocalScale(o->transform().localScale());
    }
};
}  // namespace

// Collects the face of each button for a caller that will scale it, and ties the lip to that face
// so that both grow together. The result has one entry per button in the order given, even where
// no face was found. The button pointers themselves must not be null.
std::vector<engine::ObjectRef> MenuKit::pulsingFaces(std::initializer_list<engine::GameObject*> buttons) {
    std::vector<engine::ObjectRef> faces;
    for (engine::GameObject* b : buttons) {
        engine::GameObject* face = b->child(b->name() + "_Face");
        if (engine::GameObject* lip = b->child(b->name() + "_Lip"); lip && face) lip->addComponent<FollowScale>().of = face;
        faces.emplace_back(face);
    }
    return faces;
}

// Lays an icon and a caption side by side on an existing button, measured from its centre. With
// size 200 by 50 the icon is 31 wide and centred at -70.5, which leaves 14 free on the left. The
// text then runs from -49 to 90, so its box is 139 wide and centred at 20.5.
void MenuKit::iconCaption(engine::GameObject& button, const std::string& name, glm::vec2 size, const std::string& icon,
                          const std::string& caption, int fontSize, glm::vec4 textColor) {
    const float iconSize = size.y * 0.62f;
    // Without a caption the icon stands in the middle of the button.
    const float iconX = caption.empty() ? 0.f : -size.x * 0.5f + 14 + iconSize * 0.5f;
    // The white icons take the caption's colour; pictures keep their own.
    auto& img = panel(name + "_Icon", button, ui::kCentre, {iconX, 2}, {iconSize, iconSize},
                      icon.rfind("icon_", 0) == 0 ? textColor : ui::kWhite);
    // The prefix test above decides the tint: a name starting with icon_ is coloured like the
    // text, and another picture is multiplied by white and so left as painted.
    img.sprite = icon;
    img.preserveAspect = true;
    img.raycastTarget = false;
    if (caption.empty()) return;
    const float textLeft = iconX + iconSize * 0.5f + 6;
    label(name + "_Text", button, {(textLeft + size.x * 0.5f - 10) * 0.5f, 2}, {size.x * 0.5f - 10 - textLeft, size.y}, caption, fontSize,
          textColor, true);
}

engine::GameObject& MenuKit::iconButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                                        glm::vec2 size, const std::string& icon, const std::string& caption, glm::vec4 color,
                                        std::function<void()> onClick, int fontSize, bool growIn) {
    // The caption is held back from button, which would centre it over the whole face and make a
    // second text; iconCaption places it beside the icon instead.
    engine::GameObject& b = button(name, parent, anchor, pos, size, "", color, std::move(onClick), fontSize, 0.f, growIn);
    iconCaption(b, name, size, icon, caption, fontSize);
    return b;
}

engine::GameObject& MenuKit::closeButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                                         float size, std::function<void()> onClick) {
    // No caption and no grow-in: the cross is drawn from two bars, and the font size passed here
    // has no effect.
    engine::GameObject& b = button(name, parent, anchor, pos, {size, size}, "", ui::kRed, std::move(onClick), 24, 0.f, false);
    // The same bar turned 45 degrees each way makes the cross. Both bars share one name, so a
    // lookup by name cannot tell them apart.
    for (float angle : {45.f, -45.f}) {
        auto& bar = panel(name + "_Cross", b, ui::kCentre, {0, 2}, {size * 0.56f, size * 0.12f}, ui::kWhite);
        bar.raycastTarget = false;
        bar.gameObject().transform().setLocalEulerAngles({0, 0, angle});
    }
    return b;
}

// Makes the coin total with its icon. The badge slides in from the screen edge it is nearer to: an
// anchor above the middle comes from the top, one at the middle or below from the bottom.
engine::GameObject& MenuKit::coinBadge(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, bool everyFrame) {
    engine::Image& back = panel("CoinBadge", parent, anchor, pos, {230, 64}, ui::kNavy);
    back.raycastTarget = false;
    engine::GameObject& o = back.gameObject();
    tween(o, e_EffectType::Slide, 0.45f, 0.1f, anchor.y > 0.5f ? e_SlideFrom::Up : e_SlideFrom::Down);
    auto& icon = panel("CoinIcon", o, ui::kLeft, {36, 0}, {46, 46}, ui::kWhite);
    icon.sprite = "ui_coin";
    icon.raycastTarget = false;
    engine::Text& t = label("Text_TotalCoins", o, {22, 0}, {160, 56}, "0", 34, ui::kGold, true);
    // The two counters are alternatives for the same text. The second has its OnAwake called here
    // by hand, after it was added to the text's object.
    if (everyFrame) {
        t.gameObject().addComponent<UpdateCoins>();
    } else {
        auto& counter = t.gameObject().addComponent<UpdateCoinCount>();
        counter.OnAwake();
    }
    return o;
}

// A page fills its parent: the anchors are spread to opposite corners, and the size delta now
// means extra size beyond the parent, which is zero. This replaces the point anchors that node has
// just set.
engine::GameObject& MenuKit::page(const std::string& name, engine::GameObject& parent) {
    engine::RectTransform& r = node(name, parent, ui::kCentre, {0, 0}, {0, 0});
    r.setAnchors({0, 0}, {1, 1});
    r.setSizeDelta({0, 0});
    engine::GameObject& o = r.gameObject();
    o.addComponent<engine::CanvasGroup>();
    o.addComponent<PageAnimHandler>();
    return o;
}

// Makes a root object with no parent. Pages, badges and buttons are then built below it, and
// focusNavigation is given this object as well.
engine::GameObject& MenuKit::canvas(const std::string& name) {
    auto& o = e_.createObject(name);
    engine::addScreenCanvas(o);
    o.addComponent<engine::RectTransform>();
    return o;
}

// The ring drawn around the button the keys or the pad have focused.
void MenuKit::focusNavigation(engine::GameObject& canvas, std::vector<engine::GameObject*> roots) {
    // The navigator gets the roots it is to work with and, at the end, the ring. The ring is a
    // child of the canvas rather than of a button.
    auto& nav = canvas.addComponent<FocusNavigator>();
    for (engine::GameObject* r : roots) nav.roots.emplace_back(r);
    MenuKit& k = *this;
    engine::RectTransform& ring = k.node("FocusRing", canvas, ui::kCentre, {0, 0}, {100, 100});
    const float t = 5;
    // One bar of the ring: the stretch of the ring's border it is anchored to, its size beyond
    // that stretch, and the pivot that puts it outside the border.
    struct Edge {
        const char* name;
        glm::vec2 min, max, size, pivot;
    };
    // The top and bottom bars run on over the side bars, so the corners are closed.
    const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {2 * t, t}, {0.5f, 0}},
                          {"Bottom", {0, 0}, {1, 0}, {2 * t, t}, {0.5f, 1}},
                          {"Left", {0, 0}, {0, 1}, {t, 0}, {1, 0.5f}},
                          {"Right", {1, 0}, {1, 1}, {t, 0}, {0, 0.5f}}};
    for (const Edge& edge : edges) {
        auto& r = k.node(std::string("FocusRing_") + edge.name, ring.gameObject(), ui::kCentre, {0, 0}, {0, 0});
        // Anchoring to a side lets the bar follow when the ring is resized. Around a ring of 100
        // by 100 the top bar becomes 110 by 5 and the left bar 5 by 100; the pivot on the inner
        // edge keeps the gold outside the framed area.
        r.setAnchors(edge.min, edge.max);
        r.setPivot(edge.pivot);
        r.setSizeDelta(edge.size);
        r.setAnchoredPosition({0, 0});
        auto& img = r.gameObject().addComponent<engine::Image>();
        img.color = ui::kGold;
        // The ring lies around a button, so it must not take the pointer's hits.
        img.raycastTarget = false;
    }
    // The ring starts hidden, and the navigator receives it once its four bars are in place.
    ring.gameObject().setActive(false);
    nav.ring = &ring.gameObject();
}

// Gives the children a staggered grow-in, each starting 0.04 seconds after the one before: the
// fifth starts at 0.16 and ends at 0.46. It covers the children present at the time of the call,
// so the page must be filled first. The unscaled choice is passed on to each tween and also adds
// the component that handles enabling.
void MenuKit::animatePage(engine::GameObject& page, bool unscaled) {
    float delay = 0.f;
    for (engine::GameObject* child : page.children()) {
        TweenHandler& t = tween(*child, e_EffectType::Scale, 0.3f, delay);
        t.mb_Unscaled = unscaled;
        delay += 0.04f;
    }
    page.addComponent<PageAnimHandler>();
    if (unscaled) page.addComponent<TweenInOnEnable>();
}

// ----- pictures

namespace {

// A float picture that the shapes are painted on. It starts fully transparent, y grows downwards,
// and later shapes cover earlier ones.
struct Canvas2D {
    int w, h;
    std::vector<float> px;  // rgba, rows from the top
    Canvas2D(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height * 4), 0.f) {}
    // Puts a colour over a pixel; points off the canvas are ignored, so shapes may reach past the
    // border. Colours are stored already scaled by alpha: white at alpha 0.5 on an empty pixel
    // leaves 0.5 in all four channels.
    void blend(int x, int y, glm::vec4 c) {
        if (x < 0 || y < 0 || x >= w || y >= h || c.a <= 0) return;
        float* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
        const float a = std::clamp(c.a, 0.f, 1.f);
        for (int i = 0; i < 3; ++i) p[i] = p[i] * (1 - a) + c[i] * a;
        p[3] = a + p[3] * (1 - a);
    }
    // Fills where d(x, y) < 0, smoothed over a pixel; stretches the shape
    // misses by more than 8 pixels are stepped over by their distance.
    template <class F>
    void shape(glm::vec4 c, F d) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are measured at the pixel's centre, hence the half. The function must
                // not change faster than one per pixel along a row, or the skip below could jump
                // over part of the shape.
                const float far = d(x + 0.5f, y + 0.5f);
                if (far > 8.f) {
                    // At a distance of 20 this adds 16 and the loop adds one more, so the next
                    // sample still lies at least 3 pixels before the shape and its soft edge is
                    // not missed.
                    x += static_cast<int>(far) - 4;
                    continue;
                }
                const float v = d(x + 0.5f, y + 0.5f);
                // A pixel centre exactly on the edge is half covered; half a pixel further in it
                // is full, half a pixel further out it is empty.
                const float cover = std::clamp(0.5f - v, 0.f, 1.f);
                if (cover > 0) blend(x, y, {c.r, c.g, c.b, c.a * cover});
            }
    }
    template <class F>
    void paint(F colorAt) {
        // The colour function gets coordinates from 0 to 1 with the last column and row at exactly
        // 1, so the canvas must be more than one pixel wide and high.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) blend(x, y, colorAt(static_cast<float>(x) / static_cast<float>(w - 1),
                                                            static_cast<float>(y) / static_cast<float>(h - 1)));
    }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out(px.size());
        // Adding a half rounds to the nearest byte instead of cutting down: 0.5 becomes 128.
        for (std::size_t i = 0; i < px.size(); ++i) out[i] = static_cast<std::uint8_t>(std::clamp(px[i], 0.f, 1.f) * 255.f + 0.5f);
        return out;
    }
};

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// Signed distance to a box with corners rounded by r, which should not exceed half the shorter
// side. For the box 12, 28 to 52, 58 with r 6, the centre 32, 43 gives dx -14 and dy -9, so the
// result is -9 - 6 = -15, the depth to the nearest side.
float box(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float dx = std::fabs(x - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - r);
    const float dy = std::fabs(y - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - r);
    return std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f) - r;
}

// The weight is clamped, so callers may pass values outside 0 to 1 and get one of the end colours.
glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// A small, stable random source per picture.
struct Dice {
    std::uint32_t s;
    // Steps the state, wrapping at 32 bits, and uses its upper 24 bits, which a float holds
    // exactly. The result is at least 0 and stays below 1. The same seed gives the same sequence,
    // so adding a draw shifts the values of those after it.
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.f;
    }
};

Canvas2D coin() {
    Canvas2D c(64, 64);
    // The dark disc is larger and sits 2 pixels lower than the gold one, which leaves a rim that
    // is thicker at the bottom.
    c.shape({0.72f, 0.48f, 0.05f, 1}, [](float x, float y) { return circle(x, y, 32, 33, 29); });
    c.shape({1.f, 0.78f, 0.24f, 1}, [](float x, float y) { return circle(x, y, 32, 31, 26); });
    c.shape({1.f, 0.88f, 0.45f, 1}, [](float x, float y) { return circle(x, y, 32, 31, 18); });
    c.shape({0.95f, 0.66f, 0.12f, 1}, [](float x, float y) { return circle(x, y, 32, 31, 14); });
    c.shape({1.f, 1.f, 1.f, 0.85f}, [](float x, float y) { return circle(x, y, 22, 20, 5); });
    return c;
}

Canvas2D lock() {
    Canvas2D c(64, 64);
    const glm::vec4 steel{0.86f, 0.9f, 0.96f, 1}, dark{0.2f, 0.25f, 0.33f, 1};
    // The shackle: a ring with its lower half covered by the body.
    c.shape(steel, [](float x, float y) { return std::fabs(circle(x, y, 32, 26, 13)) - 4.5f; });
    // Painting the dark box first and a steel one 2 pixels smaller on top leaves an even outline.
    c.shape(dark, [](float x, float y) { return box(x, y, 12, 28, 52, 58, 6); });
    c.shape(steel, [](float x, float y) { return box(x, y, 14, 30, 50, 56, 5); });
    // The smaller of two distances joins the shapes: a round hole and a slot below it make one
    // keyhole.
    c.shape(dark, [](float x, float y) { return std::min(circle(x, y, 32, 40, 5), box(x, y, 30, 40, 34, 50, 1)); });
    return c;
}

// A gold cup on a stand: an unlocked achievement.
Canvas2D trophy() {
    Canvas2D c(64, 64);
    const glm::vec4 dark{0.72f, 0.48f, 0.05f, 1}, gold{1.f, 0.78f, 0.24f, 1}, light{1.f, 0.9f, 0.55f, 1};
    // Handles: rings half hidden behind the cup.
    for (float cx : {16.f, 48.f}) c.shape(dark, [cx](float x, float y) { return std::fabs(circle(x, y, cx, 20, 8)) - 3.f; });
    c.shape(dark, [](float x, float y) { return box(x, y, 26, 36, 38, 48, 2); });  // stem
    c.shape(dark, [](float x, float y) { return box(x, y, 16, 48, 48, 58, 3); });  // foot
    c.shape(gold, [](float x, float y) { return box(x, y, 18, 49, 46, 56, 2); });
    // The cup: a bowl, flat on top.
    c.shape(dark, [](float x, float y) { return std::max(circle(x, y, 32, 14, 21), 6.f - y); });
    // The larger of two distances keeps what lies in both shapes. Here the circle is cut to rows
    // from y 8 down, so the gold bowl runs from 8 to 32 with a flat top.
    c.shape(gold, [](float x, float y) { return std::max(circle(x, y, 32, 14, 18), 8.f - y); });
    c.shape(light, [](float x, float y) { return std::max(circle(x, y, 26, 16, 6), 10.f - y); });
    return c;
}

// Negative inside a polygon, by the distance to its nearest edge.
float polygon(float x, float y, const std::vector<glm::vec2>& p) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const glm::vec2 a = p[j], e = p[i] - p[j], w{x - a.x, y - a.y};
        const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.f, 1.f);
        d = std::min(d, std::hypot(w.x - e.x * t, w.y - e.y * t));
        // Counts the edges crossed by a ray going to the right; an odd count means inside. The
        // first test holds just for edges that span this row, which also keeps e.y from being zero
        // in the division.
        if ((p[j].y > y) != (p[i].y > y) && x < a.x + (y - a.y) * e.x / e.y) inside = !inside;
    }
    return inside ? -d : d;
}

// Negative within r of the segment ab.
float capsule(float x, float y, glm::vec2 a, glm::vec2 b, float r) {
    // The two ends must differ, because the segment's squared length is a divisor below. Clamping
    // t to 0 and 1 gives the round ends.
    const glm::vec2 e = b - a, w{x - a.x, y - a.y};
    const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.f, 1.f);
    return std::hypot(w.x - e.x * t, w.y - e.y * t) - r;
}

std::vector<glm::vec2> starPoints(float cx, float cy, float outer, float inner) {
    std::vector<glm::vec2> p;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and turns 36 degrees per point, alternating
        // between the outer and inner radius. For centre 48, 50 with radii 44 and 20 the first
        // point is 48, 6 and the sixth 48, 70.
        const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float r = i % 2 ? inner : outer;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// A reward star: gold with a darker lip and a highlight; empty, a dark socket.
Canvas2D star(bool filled) {
    Canvas2D c(96, 96);
    const auto lip = starPoints(48, 53, 44, 20), face = starPoints(48, 50, 44, 20);
    if (filled) {
        c.shape({0.72f, 0.48f, 0.05f, 1}, [&](float x, float y) { return polygon(x, y, lip); });
        c.shape({1.f, 0.78f, 0.24f, 1}, [&](float x, float y) { return polygon(x, y, face); });
        const auto inner = starPoints(48, 50, 26, 12);
        c.shape({1.f, 0.88f, 0.45f, 1}, [&](float x, float y) { return polygon(x, y, inner); });
        c.shape({1.f, 1.f, 1.f, 0.85f}, [](float x, float y) { return circle(x, y, 38, 34, 5); });
    } else {
        c.shape({0.02f, 0.05f, 0.1f, 0.85f}, [&](float x, float y) { return polygon(x, y, face); });
        // The absolute distance turns the filled star into an outline 3.6 pixels wide that follows
        // its edge on both sides.
        c.shape({0.45f, 0.58f, 0.75f, 1}, [&](float x, float y) { return std::fabs(polygon(x, y, face)) - 1.8f; });
    }
    return c;
}

// The follow services' marks and the share mark, white on their colours.
Canvas2D socialMark(int service) {
    Canvas2D c(64, 64);
    const glm::vec4 white{1, 1, 1, 1};
    // The numbers follow the order of the names in makeMenuPictures; its last index, 4, falls to
    // the default case.
    switch (service) {
        case 0:  // Facebook: a thumb up
            c.shape({0.23f, 0.35f, 0.6f, 1}, [](float x, float y) { return box(x, y, 4, 4, 60, 60, 12); });
            c.shape(white, [](float x, float y) { return box(x, y, 12, 30, 20, 52, 2); });
            c.shape(white, [](float x, float y) { return box(x, y, 23, 28, 50, 52, 6); });
            c.shape(white, [](float x, float y) { return capsule(x, y, {28, 30}, {34, 12}, 5); });
            break;
        case 1:  // YouTube: a play button
            c.shape({0.9f, 0.16f, 0.14f, 1}, [](float x, float y) { return box(x, y, 4, 12, 60, 52, 13); });
            c.shape(white, [](float x, float y) { return polygon(x, y, {{25, 21}, {44, 32}, {25, 43}}); });
            break;
        case 2:  // Twitter: a speech bubble
            c.shape({0.11f, 0.63f, 0.95f, 1}, [](float x, float y) { return circle(x, y, 32, 32, 28); });
            c.shape(white, [](float x, float y) { return box(x, y, 14, 18, 50, 40, 9); });
            c.shape(white, [](float x, float y) { return polygon(x, y, {{20, 38}, {30, 38}, {18, 49}}); });
            break;
        case 3:  // Instagram: a camera
            c.paint([](float u, float v) { return mix({0.51f, 0.2f, 0.71f, 1}, {0.99f, 0.6f, 0.2f, 1}, (u + v) * 0.5f); });
            for (int y = 0; y < c.h; ++y)  // rounded corners: clear what is outside
                for (int x = 0; x < c.w; ++x)
                    if (box(x + 0.5f, y + 0.5f, 4, 4, 60, 60, 14) > 0.5f) {
                        float* px = &c.px[static_cast<std::size_t>((y * c.w + x) * 4)];
                        px[3] = 0;
                    }
            c.shape(white, [](float x, float y) { return std::fabs(box(x, y, 14, 14, 50, 50, 10)) - 2.5f; });
            c.shape(white, [](float x, float y) { return std::fabs(circle(x, y, 32, 32, 8.5f)) - 2.5f; });
            c.shape(white, [](float x, float y) { return circle(x, y, 43, 21, 2.5f); });
            break;
        default:  // sharing: three linked dots
            c.shape(white, [](float x, float y) { return capsule(x, y, {18, 32}, {45, 16}, 2.5f); });
            c.shape(white, [](float x, float y) { return capsule(x, y, {18, 32}, {45, 48}, 2.5f); });
            for (glm::vec2 d : {glm::vec2{18, 32}, glm::vec2{45, 16}, glm::vec2{45, 48}})
                c.shape(white, [d](float x, float y) { return circle(x, y, d.x, d.y, 8); });
            break;
    }
    return c;
}

// A reminder's mark: a shark fin cutting a wave, on the sea's teal.
Canvas2D fin() {
    Canvas2D c(64, 64);
    c.shape({0.25f, 0.78f, 0.78f, 1}, [](float x, float y) { return circle(x, y, 32, 32, 29); });
    // The disc of the first shape again, cut to the rows from 40 down, so the darker water keeps
    // the round outline.
    c.shape({0.11f, 0.5f, 0.62f, 1}, [](float x, float y) { return std::max(circle(x, y, 32, 32, 29), 40.f - y); });
    c.shape({0.2f, 0.26f, 0.36f, 1}, [](float x, float y) { return polygon(x, y, {{20, 42}, {34, 12}, {46, 42}}); });
    c.shape({1, 1, 1, 0.95f}, [](float x, float y) {
        // A band about 4 pixels thick around a sine curve at height 42. The added circle term
        // grows outside radius 26, which makes the line taper off near the disc's edge.
        return std::fabs(y - (42.f + 2.5f * std::sin(x * 0.35f))) - 2.f + std::max(0.f, circle(x, y, 32, 32, 26));
    });
    return c;
}

// The things of a level to paint: where they are and what they look like.
struct Mark {
    glm::vec3 at;
    int kind;  // a TargetKind, or -1 a mine, -2 the shark's start
    // The running number within a group; paintMark uses it to vary the colour of people.
    int n;
};

// Flattens a layout into one list. The shark's start is added without a condition, so the list is
// not empty even for a level that holds nothing else. It comes last, which puts it on top where
// the list is painted in this order.
std::vector<Mark> marksOf(const LevelLayout& L) {
    std::vector<Mark> out;
    for (int k = 0; k < kTargetKinds; ++k) {
        int n = 0;
        for (const PlacedTarget& t : L.kinds[static_cast<std::size_t>(k)].targets) out.push_back({t.position, k, n++});
    }
    // Spawned marks have a count of their own that runs on across the spawners, so the colours
    // keep changing from one spawner to the next.
    int n = 0;
    for (const SpawnerLayout& sp : L.spawners)
        for (int i = 0; i < 3; ++i)  // a spawner brings a few of its kind
            out.push_back({sp.position + glm::vec3(2.5f * i - 2.5f, 0, 1.5f * (i % 2)),
                           sp.kind == e_ObjectType::Peoples ? static_cast<int>(TargetKind::People) : static_cast<int>(TargetKind::Scuba),
                           n++});
    for (const PlacedTarget& m : L.mines) out.push_back({m.position, -1, 0});
    for (const SchoolLayout& sc : L.schools) out.push_back({sc.position, static_cast<int>(TargetKind::Fish), 0});
    out.push_back({L.startPosition, -2, 0});
    return out;
}

// Paints one mark around px, py in canvas pixels, with r setting its scale; a boat, for example,
// is 6.4 r wide. An unnamed kind falls to the default, a plain dot, which is how people are shown.
void paintMark(Canvas2D& c, const Mark& m, float px, float py, float r) {
    static const glm::vec4 cloth[] = {{0.91f, 0.25f, 0.18f, 1}, {0.97f, 0.71f, 0, 1}, {1, 0.37f, 0.64f, 1}, {0.13f, 0.71f, 0.45f, 1},
                                      {0.12f, 0.53f, 0.9f, 1}};
    switch (m.kind) {
        case static_cast<int>(TargetKind::Boats):
            c.shape({0.97f, 0.97f, 0.97f, 1}, [&](float x, float y) { return box(x, y, px - 3.2f * r, py - r, px + 3.2f * r, py + r, r * 0.8f); });
            c.shape({0.85f, 0.2f, 0.15f, 1}, [&](float x, float y) { return box(x, y, px - 3.2f * r, py + 0.2f * r, px + 3.2f * r, py + r, 0.5f); });
            break;
        case static_cast<int>(TargetKind::Hunters):
            c.shape({0.1f, 0.1f, 0.1f, 1}, [&](float x, float y) { return circle(x, y, px, py, r + 0.8f); });
            c.shape({0.9f, 0.22f, 0.2f, 1}, [&](float x, float y) { return circle(x, y, px, py, r); });
            break;
        case static_cast<int>(TargetKind::Scuba):
            c.shape({0.97f, 0.71f, 0, 1}, [&](float x, float y) { return box(x, y, px - 2 * r, py - r * 0.8f, px + 2 * r, py + r * 0.8f, r * 0.7f); });
            break;
        case static_cast<int>(TargetKind::Stars):
            c.shape({1, 0.85f, 0.25f, 1}, [&](float x, float y) { return circle(x, y, px, py, r * 1.2f); });
            c.shape({1, 1, 1, 0.8f}, [&](float x, float y) { return circle(x, y, px - r * 0.3f, py - r * 0.3f, r * 0.4f); });
            break;
        case static_cast<int>(TargetKind::Fish):
            for (int i = 0; i < 5; ++i) {
                // The product modulo 3 scatters the five dots without a random source: their rows
                // are -1, 0, 1, -1 and 0 times r, while x runs from -2.6 r to 2.6 r.
                const float fx = px + (i - 2) * r * 1.3f, fy = py + ((i * 7) % 3 - 1) * r;
                c.shape({1, 0.6f, 0.2f, 0.95f}, [&](float x, float y) { return circle(x, y, fx, fy, r * 0.55f); });
            }
            break;
        case -1:
            c.shape({0.12f, 0.12f, 0.14f, 1}, [&](float x, float y) { return circle(x, y, px, py, r * 1.3f); });
            c.shape({0.9f, 0.2f, 0.15f, 1}, [&](float x, float y) { return circle(x, y, px, py, r * 0.5f); });
            break;
        case -2:  // a fin for the shark
            c.shape({0.2f, 0.24f, 0.3f, 1}, [&](float x, float y) {
                // Four half planes meet in a fin with its base at py and its top 3.5 r higher. The
                // base spans 1.6 r to either side; at the top it runs from -0.2 r to 2.3 r, so the
                // fin leans to the right.
                const float d = std::max({py - y - 3.5f * r, y - py, (x - px) - (py - y) * 0.2f - 1.6f * r, (px - x) - 1.6f * r + (py - y) * 0.4f});
                return d;
            });
            break;
        default:
            c.shape(cloth[m.n % 5], [&](float x, float y) { return circle(x, y, px, py, r); });
    }
}

// A picture of a level from its layout: at the surface the view from the sea
// to the beach, with everything of the level where it stands; underwater a
// side view down to the sea bed. Without a layout, only the scenery.
Canvas2D levelView(int level, bool underwater, const LevelLayout* L) {
    Canvas2D c(240, 150);
    // The seed comes from the level and the kind of scene, so a level's scenery looks the same
    // each time it is painted.
    Dice dice{static_cast<std::uint32_t>(level * 7919 + (underwater ? 104729 : 0))};
    std::vector<Mark> marks = L ? marksOf(*L) : std::vector<Mark>{};
    float xmin = -40, xmax = 40, zmin = -10, zmax = 50;
    if (!marks.empty()) {
        // The bounds start inside out, so the first mark sets all four of them.
        xmin = zmin = 1e9f;
        xmax = zmax = -1e9f;
        for (const Mark& m : marks) {
            xmin = std::min(xmin, m.at.x), xmax = std::max(xmax, m.at.x);
            zmin = std::min(zmin, m.at.z), zmax = std::max(zmax, m.at.z);
        }
        // The margin is a tenth of the width but at least 6, which also gives a level with a
        // single mark a usable width of 12.
        const float pad = std::max(6.f, (xmax - xmin) * 0.1f);
        xmin -= pad, xmax += pad;
    }
    auto u = [&](float x) { return 240.f * (x - xmin) / std::max(1.f, xmax - xmin); };
    if (!underwater) {
        const glm::vec4 skyTop{0.29f, 0.56f, 0.85f, 1}, skyLow{0.75f, 0.89f, 0.96f, 1};
        const glm::vec4 seaFar{0.11f, 0.5f, 0.62f, 1}, seaNear{0.25f, 0.78f, 0.78f, 1};
        const glm::vec4 sand{0.94f, 0.83f, 0.6f, 1}, wet{0.79f, 0.65f, 0.42f, 1};
        const float horizon = 0.3f, shore = 0.5f;  // the beach band lies between them
        c.paint([&](float, float v) {
            if (v < horizon) return mix(skyTop, skyLow, v / horizon);
            if (v < shore) return mix(sand, wet, (v - horizon) / (shore - horizon));
            return mix(seaFar, seaNear, (v - shore) / (1 - shore));
        });
        c.shape({1, 0.97f, 0.85f, 0.95f}, [](float x, float y) { return circle(x, y, 36, 20, 10); });
        for (int i = 0; i < 3; ++i) {
            // Each palm has its own range of 30 pixels, starting at 30, 120 and 210, so they vary
            // without meeting.
            const float px = 30 + 90 * i + 30 * dice.next(), py = 150 * horizon + 4;
            c.shape({0.54f, 0.35f, 0.2f, 1}, [&](float x, float y) { return box(x, y, px - 1.5f, py - 22, px + 1.5f, py, 1); });
            c.shape({0.25f, 0.6f, 0.23f, 1}, [&](float x, float y) { return circle(x, y, px, py - 24, 8); });
        }
        const float shoreZ = 30;
        // Maps depth to a height in the picture, in two pieces that meet at the shore line, 0.5.
        // Depth 30 gives 0.5, the farthest mark beyond it 0.33, just under the horizon, and the
        // nearest mark 0.95. The lower limits of 1 keep the divisors from reaching zero.
        auto v = [&](float z) {
            if (z >= shoreZ) return horizon + (shore - horizon) * (1 - 0.85f * (z - shoreZ) / std::max(1.f, zmax - shoreZ));
            return shore + (1 - shore) * 0.9f * (shoreZ - z) / std::max(1.f, shoreZ - zmin);
        };
        // Far first, so what is nearer is painted over it.
        std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.at.z > b.at.z; });
        for (const Mark& m : marks) {
            const float py = 150 * v(m.at.z);
            // Nearer marks are drawn larger: the radius is about 1.9 at height 0.33 and 4.2 at
            // 0.95.
            paintMark(c, m, u(m.at.x), py, 1.8f + 2.6f * (py / 150 - horizon) / (1 - horizon));
        }
    } else {
        const glm::vec4 top{0.22f, 0.66f, 0.74f, 1}, deep{0.03f, 0.2f, 0.36f, 1}, bed{0.62f, 0.56f, 0.4f, 1};
        const float bedLine = 0.8f;
        c.paint([&](float uu, float vv) {
            // The bed's edge waves between 0.76 and 0.84 of the height, and the level shifts the
            // wave so that the pictures differ.
            const float b = bedLine + 0.04f * std::sin(uu * 9.f + level);
            if (vv > b) return mix(bed, bed * glm::vec4(0.7f, 0.7f, 0.7f, 1), (vv - b) * 4.f);
            return mix(top, deep, vv / b);
        });
        for (int i = 0; i < 3; ++i) {
            const float sx = 30 + 80 * i + 30 * dice.next();
            // A shaft of light that leans 0.35 pixels per row and widens on the way down, from 9
            // pixels either side of its middle to about 18 at the bottom.
            c.shape({0.8f, 0.97f, 1, 0.12f}, [&](float x, float y) { return std::fabs(x - sx - y * 0.35f) - 9 - y * 0.06f; });
        }
        for (int i = 0; i < 4; ++i) {
            const float rx = 240 * dice.next(), ry = 150 * bedLine + 6;
            c.shape({0.35f, 0.33f, 0.3f, 1}, [&](float x, float y) { return circle(x, y, rx, ry, 7 + 6 * dice.next()); });
            c.shape({0.17f, 0.5f, 0.27f, 1}, [&](float x, float y) { return box(x, y, rx + 12, ry - 24, rx + 15, ry, 1.5f); });
        }
        // Height in the water: the surface at the top, the bed at its line.
        auto v = [&](float y) { return 150.f * (0.06f + (bedLine - 0.1f) * std::clamp(-y / 14.f, 0.f, 1.f)); };
        for (const Mark& m : marks) paintMark(c, m, u(m.at.x), v(m.at.y), 3.f);
    }
    // A soft vignette keeps the picture from fighting with the label.
    c.paint([](float uu, float vv) {
        const float d = std::hypot(uu - 0.5f, vv - 0.5f);
        // Clear up to 0.45 from the middle, then darker outwards, reaching an alpha of about 0.23
        // in the corners.
        return glm::vec4(0, 0, 0, std::clamp((d - 0.45f) * 0.9f, 0.f, 0.35f));
    });
    return c;
}

Canvas2D lockedView() {
    Canvas2D c(240, 150);
    c.paint([](float u, float v) {
        return mix({0.12f, 0.17f, 0.26f, 1}, {0.06f, 0.09f, 0.15f, 1}, v + 0.15f * std::sin(u * 6.f));
    });
    return c;
}

// Paints and hands over at once on the calling thread, unlike putLater.
void put(engine::Pictures& p, const std::string& name, const Canvas2D& c) { p.set(name, c.w, c.h, c.bytes(), false); }

// Painted on a worker: these are not needed by the first frames.
template <class F>
void putLater(engine::Pictures& p, const std::string& name, F paint) {
    // The painter is copied into the job, which runs after this call has returned. It must
    // therefore own what it needs and not refer to the caller's locals.
    p.paintLater(name, [paint] {
        const Canvas2D c = paint();
        engine::Picture out;
        out.width = c.w;
        out.height = c.h;
        out.rgba = c.bytes();
        out.repeat = false;
        return out;
    });
}

}  // namespace

// Surface level 7 is named ui_level_s7. Code that shows a level's picture has to ask with the same
// underwater flag that was used when it was made.
std::string levelPicture(int level, bool underwater) {
    return std::string(underwater ? "ui_level_u" : "ui_level_s") + std::to_string(level);
}

// May be called more than once, with or without levels: a call without them registers the common
// pictures, and a later one with them adds the level views.
void makeMenuPictures(engine::Engine& e, const LevelCatalog* levels) {
    // Only a run that draws needs them.
    auto* renderer = e.system<engine::Renderer>();
    auto* pictures = e.system<engine::Pictures>();
    if (!renderer || !renderer->active() || !pictures) return;
    // The coin stands for the whole group, so a picture added to this block is registered under
    // the same single check.
    if (!pictures->has("ui_coin")) {
        putLater(*pictures, "ui_coin", [] { return coin(); });
        putLater(*pictures, "ui_lock", [] { return lock(); });
        putLater(*pictures, "ui_trophy", [] { return trophy(); });
        putLater(*pictures, kLockedLevelPicture, [] { return lockedView(); });
        putLater(*pictures, "ui_star", [] { return star(true); });
        putLater(*pictures, "ui_star_empty", [] { return star(false); });
        const char* marks[] = {"ui_social_fb", "ui_social_yt", "ui_social_tw", "ui_social_ig", "ui_share"};
        // The index is captured by value, since the loop variable is gone by the time the job
        // runs.
        for (int i = 0; i < 5; ++i) putLater(*pictures, marks[i], [i] { return socialMark(i); });
        putLater(*pictures, "ui_fin", [] { return fin(); });
    }
    // The level pictures come with the levels, once.
    if (!levels || pictures->has(levelPicture(1, false))) return;
    for (int level = 1; level <= 15; ++level) {
        const bool underwater = GamePlaySceneOf(level) == "GamePlay_UnderWater";
        const e_GamePlay play = underwater ? e_GamePlay::UnderWater : e_GamePlay::Surface;
        // Painted before this call returns, so the catalog need not outlive it. A level the
        // catalog does not have comes back null and gets a picture of scenery alone.
        put(*pictures, levelPicture(level, underwater), levelView(level, underwater, levels->find(play, level)));
    }
}

}  // namespace apex

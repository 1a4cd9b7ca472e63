/*
 * Drives the UI widgets in code and compares the meshes, colours, anchors and values they give
 * with figures worked out by hand. Each test builds its own fixture, an engine with one canvas,
 * and hangs its widgets below that canvas. Mesh checks go through two helpers, one summing
 * triangle areas and one looking for triangles in a region. Only the button test runs frames; the
 * others read results straight after the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// The members initialise in declaration order and each uses the one before: the engine makes the
// canvas object, which then takes the Canvas. Reordering them would use an object before it is
// constructed.
struct WidgetFixture {
    Engine e;
    GameObject& canvasObj = e.createObject("Canvas");
    Canvas& canvas = canvasObj.addComponent<Canvas>();
    GameObject& make(const char* name, GameObject* parent, glm::vec2 size) {
        auto& o = e.createObject(name, parent ? parent : &canvasObj);
        o.addComponent<RectTransform>().setSizeDelta(size);
        return o;
    }
};

// Half the absolute cross product of two edges gives each triangle's area, so winding does not
// matter, but overlapping triangles count twice. An incomplete triple at the end is ignored.
float area(const std::vector<UiVertex>& v) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        glm::vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Tests the centre of each triangle, not its vertices, so shapes that merely share an edge with
// the region do not count. The bounds are strict: a centre exactly on the border is outside.
bool anyVertexIn(const std::vector<UiVertex>& v, glm::vec2 lo, glm::vec2 hi) {
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        glm::vec2 c = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.f;
        if (c.x > lo.x && c.y > lo.y && c.x < hi.x && c.y < hi.y) return true;
    }
    return false;
}

// Paints the top vertices red, as a gradient effect would.
class TopRed : public MeshEffect {
public:
    void modifyMesh(std::vector<UiVertex>& vertices) override {
        for (auto& v : vertices)
            if (v.position.y > 0) v.color = {1, 0, 0, 1};
    }
};

}  // namespace

TEST(ImageFill, AmountIsClampedAndShapesTheMesh) {
    WidgetFixture f;
    auto& img = f.make("Bar", nullptr, {200, 100}).addComponent<Image>();
    // NaN needs its own row because it fails every comparison: std::clamp would hand it back
    // unchanged, while the setter must store 0.
    struct Clamp {
        float in, out;
    } clamps[] = {{0.25f, 0.25f}, {-1.f, 0.f}, {3.f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (auto c : clamps) {
        img.setFillAmount(c.in);
        EXPECT_EQ(img.fillAmount(), c.out) << c.in;
    }

    img.type = ImageType::Filled;
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        glm::vec2 filledLo, filledHi;  // a region that must be covered (local units; rect is -100..100, -50..50)
        glm::vec2 emptyLo, emptyHi;    // and one that must not
    } cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, OriginLeft, 0.25f, {-100, -50}, {-50, 50}, {-50, -50}, {100, 50}},
        {"horizontal from the right", FillMethod::Horizontal, OriginRight, 0.25f, {50, -50}, {100, 50}, {-100, -50}, {50, 50}},
        {"vertical from the top", FillMethod::Vertical, OriginTop, 0.5f, {-100, 0}, {100, 50}, {-100, -50}, {100, 0}},
        {"radial from the top, clockwise", FillMethod::Radial360, Origin360Top, 0.25f, {0, 0}, {100, 50}, {-100, -50}, {0, 50}},
        {"radial from the bottom, three quarters", FillMethod::Radial360, Origin360Bottom, 0.75f, {-100, -50}, {0, 50}, {0, -50}, {100, 0}},
    };
    std::vector<UiVertex> mesh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.setFillAmount(c.amount);
        // Emptied so that triangles of the previous case cannot add to this one's area.
        mesh.clear();
        img.buildMesh(mesh);
        // A quarter of the 200 by 100 rect is 5000, for a 50 wide strip as for one quadrant. Keep
        // radial cases to quarter turns: the 45 degree wedge from the top covers 1250, not an
        // eighth of the area, 2500.
        EXPECT_NEAR(area(mesh), c.amount * 200 * 100, 1.f);
        EXPECT_TRUE(anyVertexIn(mesh, c.filledLo, c.filledHi));
        EXPECT_FALSE(anyVertexIn(mesh, c.emptyLo, c.emptyHi));
    }
    img.setFillAmount(0);
    mesh.clear();
    img.buildMesh(mesh);
    EXPECT_TRUE(mesh.empty());
    img.type = ImageType::Simple;  // the amount matters only when filled
    img.buildMesh(mesh);
    EXPECT_NEAR(area(mesh), 200 * 100, 1e-3f);
}

TEST(GraphicMesh, EffectsRecolourVerticesAndDrawColourCombinesTintAndGroups) {
    WidgetFixture f;
    auto& panel = f.make("Panel", nullptr, {300, 300});
    auto& textObj = f.make("Label", &panel, {100, 20});
    auto& text = textObj.addComponent<Text>();
    text.color = {0, 0, 1, 0.8f};
    auto& red = textObj.addComponent<TopRed>();
    std::vector<UiVertex> mesh;
    text.meshWithEffects(mesh);
    // Two triangles, one quad. This asserts rather than expects because the loops below would pass
    // on an empty mesh without checking anything.
    ASSERT_EQ(mesh.size(), 6u);
    for (auto& v : mesh) EXPECT_EQ(v.color, v.position.y > 0 ? glm::vec4(1, 0, 0, 1) : text.color);
    red.setEnabled(false);
    // The mesh is not cleared first, so the call has to replace the old contents: any red vertex
    // left over would fail the next loop.
    text.meshWithEffects(mesh);
    for (auto& v : mesh) EXPECT_EQ(v.color, text.color);

    // Neither group sits on the label itself: one is on the canvas and one on the panel, so the
    // label's alpha has to be gathered from its ancestors.
    auto& outer = f.canvasObj.addComponent<CanvasGroup>();
    auto& inner = panel.addComponent<CanvasGroup>();
    outer.setAlpha(0.5f);
    inner.setAlpha(2.f);  // clamped to 1
    text.tint = {0.5f, 1, 1, 0.5f};
    // Alpha is 0.8 * 0.5 (outer) * 1 (inner) * 0.5 (tint) = 0.2. Exact comparison works because
    // halving such a float loses no bits.
    EXPECT_EQ(text.drawColor(), glm::vec4(0, 0, 1, 0.8f * 0.5f * 0.5f));
    inner.setAlpha(0.5f);
    inner.ignoreParentGroups = true;
    // The inner 0.5 now replaces the outer one, so the result is 0.2 again; counting both groups
    // would give 0.1.
    EXPECT_FLOAT_EQ(text.drawColor().a, 0.8f * 0.5f * 0.5f);
    inner.setEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::groupAlpha(textObj), 0.5f);

    // Anchor points run from 0 to 1 with y upwards, so the upper left is (0, 1).
    EXPECT_EQ(anchorPoint(TextAnchor::UpperLeft), glm::vec2(0, 1));
    EXPECT_EQ(anchorPoint(TextAnchor::MiddleCenter), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(anchorPoint(TextAnchor::LowerRight), glm::vec2(1, 0));
}

TEST(ButtonTint, FollowsInteractableAndPress) {
    WidgetFixture f;
    auto& o = f.make("Btn", nullptr, {100, 40});
    auto& img = o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    // Nothing assigns targetGraphic: the button picks up the image already on its object.
    EXPECT_EQ(b.targetGraphic.get(), &img);
    EXPECT_EQ(img.tint, b.normalColor);
    b.interactable = false;
    f.e.runFrame(0.02f);
    EXPECT_EQ(img.tint, b.disabledColor);
    EXPECT_FALSE(b.performClick());
    b.interactable = true;
    f.e.runFrame(0.02f);
    EXPECT_EQ(img.tint, b.normalColor);

    int calls = 0;
    int id = b.onClick.addListener([&] { ++calls; });
    // This listener empties the list while the click is still going through it, so the call must
    // survive losing its own entries. The counter still reaches 1, and the list is empty
    // afterwards.
    b.onClick.addListener([&] { b.onClick.removeAllListeners(); });  // takes effect next time
    EXPECT_TRUE(b.performClick());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b.onClick.listenerCount(), 0u);
    b.onClick.removeListener(id);  // gone already: harmless
}

TEST(ScrollbarValue, ClampsStepsAndPlacesTheHandle) {
    WidgetFixture f;
    auto& bar = f.make("Bar", nullptr, {400, 20});
    auto& area = f.make("Area", &bar, {0, 0});
    area.getComponent<RectTransform>()->fillParent();
    auto& handle = f.make("Handle", &area, {0, 0});
    auto& sb = bar.addComponent<Scrollbar>();
    sb.handleRect = handle.getComponent<RectTransform>();
    std::vector<float> heard;
    sb.onValueChanged.push_back([&](float v) { heard.push_back(v); });

    sb.setSize(0.25f);
    sb.setValue(1.f);
    auto* h = handle.getComponent<RectTransform>();
    // The handle covers a quarter of the bar and its start travels over the other 0.75: value 1
    // gives 0.75 to 1.
    EXPECT_FLOAT_EQ(h->anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(h->anchorMax().x, 1.f);
    sb.setValue(5.f);  // clamped: no change, no call
    sb.direction = ScrollDirection::RightToLeft;
    sb.setValue(0.f);
    EXPECT_FLOAT_EQ(h->anchorMin().x, 0.75f);  // reversed: value 0 sits at the right
    sb.numberOfSteps = 3;
    // Three steps allow 0, 0.5 and 1; 0.3 * 2 = 0.6 rounds to step 1, which is 0.5.
    sb.setValue(0.3f);
    EXPECT_FLOAT_EQ(sb.value(), 0.5f);
    // Only real changes of value are heard: resizing, the clamped 5 and the change of direction
    // add nothing.
    EXPECT_EQ(heard, (std::vector<float>{1.f, 0.f, 0.5f}));

    // Pressing on the bar centres the handle under the pointer.
    sb.direction = ScrollDirection::LeftToRight;
    sb.numberOfSteps = 0;
    PointerEvent e;
    // The bar spans -200 to 200 and the handle is 100 wide, so x = -150 is its centre at value 0.
    // The middle of the bar gives (0.5 - 0.125) / 0.75 = 0.5.
    e.position = bar.getComponent<RectTransform>()->localToScreen({-200 + 400 * 0.125f, 0});
    sb.onPointerDown(e);
    EXPECT_NEAR(sb.value(), 0.f, 1e-5f);
    e.position = bar.getComponent<RectTransform>()->localToScreen({0, 0});
    sb.onDrag(e);
    EXPECT_NEAR(sb.value(), 0.5f, 1e-5f);
    sb.interactable = false;
    // The right end would give 1 if the drag were still obeyed.
    e.position = bar.getComponent<RectTransform>()->localToScreen({200, 0});
    sb.onDrag(e);
    EXPECT_NEAR(sb.value(), 0.5f, 1e-5f);
}

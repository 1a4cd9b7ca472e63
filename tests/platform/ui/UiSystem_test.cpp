/*
 * Checks how UiSystem finds the widgets under a point, delivers pointer events and clicks, lets a
 * caller drive buttons by name, and counts what lies over an area. Touches and the mouse are set
 * on the engine's input and reach widgets when runFrame is called, while pointerDown, pointerUp,
 * click and the named calls act at once. Either way the event goes to the element hit or to a
 * parent that handles it. Stacking follows canvas sort order, then sibling order, with children
 * above their parents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;
const float kFrame = 1.f / 50.f;

// Records every pointer event it gets, with the point in its own rectangle
// converted through the press event's camera, as the on-screen stick does.
class PointerLog : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    // One event as received. converted tells a failed conversion from a point that happens to be
    // (0, 0), and the two pointers are kept for comparison with the expected camera and element.
    struct Entry {
        std::string kind;
        glm::vec2 local;
        bool converted;
        Camera* pressCamera;
        GameObject* press;
    };
    std::vector<Entry> entries;
    Names kinds() const {
        Names n;
        for (auto& e : entries) n.push_back(e.kind);
        return n;
    }
    void onPointerDown(PointerEvent& e) override { note("down", e); }
    void onDrag(PointerEvent& e) override { note("drag", e); }
    void onPointerUp(PointerEvent& e) override { note("up", e); }

private:
    // The log must sit on an object that has a RectTransform, since the event's point is converted
    // into that rectangle.
    void note(const char* kind, PointerEvent& e) {
        glm::vec2 local{0.f};
        bool ok = RectTransform::screenPointToLocalPointInRectangle(*gameObject().getComponent<RectTransform>(),
                                                                    e.position, e.pressEventCamera, local);
        entries.push_back({kind, local, ok, e.pressEventCamera, e.pointerPress});
    }
};

// Members are set up in the order written: the engine comes first because the system, the canvas
// object and the canvas are all made through it. Keep that order when adding members.
struct UiFixture {
    Engine e;
    UiSystem& ui = e.addSystem<UiSystem>(e);
    GameObject& canvasObj = e.createObject("Canvas");
    Canvas& canvas = canvasObj.addComponent<Canvas>();

    GameObject& box(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size, bool image = true) {
        auto& o = e.createObject(name, parent ? parent : &canvasObj);
        auto& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta(size);
        // Centre given in screen pixels of the unscaled 1280x720 canvas; parents are assumed centred at 0.
        rt.setAnchoredPosition(centre - glm::vec2(640, 360));
        if (image) o.addComponent<Image>();
        return o;
    }
    // The listener keeps the pointer, so the counter must stay alive for as long as the button can
    // be clicked.
    GameObject& button(const char* name, glm::vec2 centre, int* clicks) {
        auto& o = box(name, nullptr, centre, {100, 40});
        o.addComponent<Button>().addListener([clicks] { ++*clicks; });
        return o;
    }
};

}  // namespace

TEST(UiRaycast, TopmostFirstAndOnlyLiveTargets) {
    UiFixture f;
    auto& back = f.box("Back", nullptr, {640, 360}, {400, 400});
    f.box("Label", &back, {640, 360}, {100, 100});  // child of Back: above it
    auto& front = f.box("Front", nullptr, {640, 360}, {200, 200});  // later sibling: above Back's tree
    EXPECT_EQ(f.ui.raycastNames({640, 360}), (Names{"Front", "Label", "Back"}));
    // At x 500 only Back is hit: it spans 440 to 840, while Front starts at 540 and Label at 590.
    EXPECT_EQ(f.ui.raycastNames({500, 360}), (Names{"Back"}));
    EXPECT_EQ(f.ui.raycastNames({100, 100}), Names{});

    // Each change is undone before the next case, but the group case does so by destroying Back
    // and with it Label. It must stay after the cases that need them; the last one expects no hits
    // at all.
    struct Case {
        const char* what;
        std::function<void()> change, undo;
        Names want;
    } cases[] = {
        {"raycastTarget off", [&] { front.getComponent<Image>()->raycastTarget = false; },
         [&] { front.getComponent<Image>()->raycastTarget = true; }, {"Label", "Back"}},
        {"image disabled", [&] { front.getComponent<Image>()->setEnabled(false); },
         [&] { front.getComponent<Image>()->setEnabled(true); }, {"Label", "Back"}},
        {"object inactive", [&] { back.setActive(false); }, [&] { back.setActive(true); }, {"Front"}},
        {"group lets presses through", [&] { back.addComponent<CanvasGroup>().blocksRaycasts = false; },
         [&] { f.e.destroyNow(back); }, {"Front"}},
        {"canvas disabled", [&] { f.canvas.setEnabled(false); }, [&] { f.canvas.setEnabled(true); }, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(f.ui.raycastNames({640, 360}), c.want);
        c.undo();
    }
}

TEST(UiRaycast, CanvasesBySortOrderAndNestedGroupsThatIgnoreParents) {
    UiFixture f;
    f.box("Low", nullptr, {640, 360}, {100, 100});
    auto& highObj = f.e.createObject("HighCanvas");
    highObj.addComponent<Canvas>().sortOrder = 5;
    auto& panel = f.box("Panel", &highObj, {640, 360}, {300, 300});
    auto& inner = f.box("Inner", &panel, {640, 360}, {50, 50});
    EXPECT_EQ(f.ui.raycastNames({640, 360}), (Names{"Inner", "Panel", "Low"}));
    // Raising the first canvas above 5 puts its box on top, though it was made first; within
    // HighCanvas the child stays over its parent.
    f.canvas.sortOrder = 10;
    EXPECT_EQ(f.ui.raycastNames({640, 360}), (Names{"Low", "Inner", "Panel"}));

    panel.addComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(f.ui.raycastNames({640, 360}), (Names{"Low"}));
    // The panel's group had silenced Inner as well. A group of its own that ignores parents takes
    // Inner out of that, while Panel itself stays silent.
    auto& own = inner.addComponent<CanvasGroup>();
    own.ignoreParentGroups = true;
    EXPECT_EQ(f.ui.raycastNames({640, 360}), (Names{"Low", "Inner"}));

    // A camera canvas without its camera takes no hits.
    highObj.getComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceCamera;
    EXPECT_EQ(f.ui.raycastNames({640, 360}), (Names{"Low"}));
}

TEST(UiPointer, PressDragReleaseGoToThePressedElementWithItsCamera) {
    UiFixture f;
    auto& camObj = f.e.createObject("Cam");
    auto& cam = camObj.addComponent<Camera>();
    f.canvas.renderMode = RenderMode::ScreenSpaceCamera;
    f.canvas.worldCamera = &cam;
    // The stick: pivot at its lower-right corner, at the screen's lower-right.
    auto& stick = f.e.createObject("Stick", &f.canvasObj);
    auto& rt = stick.addComponent<RectTransform>();
    rt.setAnchors({1, 0}, {1, 0});
    rt.setPivot({1, 0});
    rt.setSizeDelta({200, 200});
    stick.addComponent<Image>();
    auto& log = stick.addComponent<PointerLog>();
    auto& knob = f.box("Knob", &stick, {0, 0}, {50, 50});
    // box() turned the centre (0, 0) into an offset of (-640, -360), so it is set back to zero to
    // place the knob in the middle of the stick, at pixel (1180, 100).
    knob.getComponent<RectTransform>()->setAnchoredPosition({0, 0});
    knob.getComponent<RectTransform>()->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});

    // Pressing the knob bubbles up to the stick; the drag leaves the stick and
    // the screen altogether, the release still comes to it.
    f.e.input().touchBegin(3, {1180, 100});
    f.e.runFrame(kFrame);
    f.e.input().touchMove(3, {1000, 300});
    f.e.runFrame(kFrame);
    f.e.runFrame(kFrame);  // stationary: no drag
    // Both calls fall in one frame, and the log must still show the move as a drag ahead of the
    // release.
    f.e.input().touchMove(3, {1300, -20});
    f.e.input().touchEnd(3, {1300, -20});
    f.e.runFrame(kFrame);
    ASSERT_EQ(log.kinds(), (Names{"down", "drag", "drag", "up"}));
    for (auto& en : log.entries) {
        EXPECT_TRUE(en.converted);
        EXPECT_EQ(en.pressCamera, &cam);
        // The press belongs to the element whose handler took it, the stick, and not to the knob
        // that was hit.
        EXPECT_EQ(en.press, &stick);
    }
    EXPECT_EQ(log.entries[0].local, glm::vec2(-100, 100));  // the stick's centre
    // Measured from the pivot at (1280, 0), the point (1000, 300) is 280 to the left and 300 up.
    // The next one, (1300, -20), is off the screen and converts in the same way.
    EXPECT_EQ(log.entries[1].local, glm::vec2(-280, 300));
    EXPECT_EQ(log.entries[2].local, glm::vec2(20, -20));
    EXPECT_FALSE(f.ui.pointerIsDown(3));

    // The left mouse button is pointer -1 while no finger is down.
    log.entries.clear();
    f.e.input().setMousePosition({1200, 50});
    f.e.input().setMouseButton(0, true);
    f.e.runFrame(kFrame);
    EXPECT_EQ(f.ui.pressedObject(-1), &stick);
    f.e.input().setMousePosition({1210, 50});
    f.e.runFrame(kFrame);
    f.e.input().setMouseButton(0, false);
    f.e.runFrame(kFrame);
    EXPECT_EQ(log.kinds(), (Names{"down", "drag", "up"}));
    EXPECT_EQ(log.entries[1].local, glm::vec2(-70, 50));
}

TEST(UiPointer, ClicksNeedReleaseOverTheSameInteractableButton) {
    UiFixture f;
    int a = 0, b = 0;
    auto& btnA = f.button("Btn_A", {300, 300}, &a);
    f.button("Btn_B", {600, 300}, &b);
    // Feeds the system directly, so press and release take effect without running a frame.
    auto tap = [&](glm::vec2 down, glm::vec2 up) {
        f.ui.pointerDown(0, down);
        f.ui.pointerUp(0, up);
    };
    tap({300, 300}, {310, 305});
    EXPECT_EQ(a, 1);
    tap({300, 300}, {600, 300});  // slid off onto another button: neither clicks
    EXPECT_EQ(a + b, 1);
    f.ui.pointerDown(0, {300, 300});
    f.ui.pointerUp(0, {300, 300}, /*cancelled*/ true);
    EXPECT_EQ(a, 1);

    // The group case must be last, because its undo destroys the whole canvas with both buttons in
    // it.
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"button not interactable", [&] { btnA.getComponent<Button>()->interactable = false; },
         [&] { btnA.getComponent<Button>()->interactable = true; }},
        {"button disabled", [&] { btnA.getComponent<Button>()->setEnabled(false); },
         [&] { btnA.getComponent<Button>()->setEnabled(true); }},
        {"group above not interactable", [&] { f.canvasObj.addComponent<CanvasGroup>().interactable = false; },
         [&] { f.e.destroyNow(f.canvasObj); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        tap({300, 300}, {300, 300});
        EXPECT_FALSE(f.ui.click(btnA));
        EXPECT_EQ(a, 1);
        c.undo();
    }
}

TEST(UiDriver, ClickPressReleaseByName) {
    UiFixture f;
    int clicks = 0;
    auto& play = f.button("Btn_Play", {640, 360}, &clicks);
    auto& label = f.box("Label", &play, {640, 360}, {80, 30}, false);
    label.addComponent<Text>().text = "PLAY";
    f.box("Cover", nullptr, {640, 360}, {500, 500});  // covers the button: the driver acts on it anyway

    EXPECT_EQ(f.ui.findButton("Btn_Play"), &play);
    EXPECT_EQ(f.ui.clickNamed("Btn_Play"), "");
    EXPECT_TRUE(f.ui.click(label));  // a label bubbles to its button
    EXPECT_EQ(clicks, 2);

    EXPECT_EQ(f.ui.pressNamed("Btn_Play"), "");
    EXPECT_TRUE(play.getComponent<Button>()->pressed());
    EXPECT_EQ(play.getComponent<Image>()->tint, play.getComponent<Button>()->pressedColor);
    EXPECT_EQ(f.ui.releaseNamed("Btn_Play"), "");
    EXPECT_EQ(clicks, 3);
    // The release before this one ended the press, so a second has nothing to end; the count of 3
    // at the close of the test shows that it did not click.
    EXPECT_EQ(f.ui.releaseNamed("Btn_Play"), "'Btn_Play' was not pressed");

    play.getComponent<Button>()->interactable = false;
    EXPECT_EQ(f.ui.clickNamed("Btn_Play"), "'Btn_Play' is not interactable");
    // The button is still not interactable here, yet the message is about finding it: the lookup
    // by name comes first and passes over inactive objects.
    play.setActive(false);
    EXPECT_EQ(f.ui.findButton("Btn_Play"), nullptr);
    EXPECT_EQ(f.ui.clickNamed("Btn_Play"), "no active element named 'Btn_Play'");
    EXPECT_EQ(clicks, 3);
}

TEST(UiDriver, ListenerThatRemovesItsButtonIsSafe) {
    UiFixture f;
    int clicks = 0;
    auto& btn = f.button("Btn_Close", {640, 360}, &clicks);
    auto& page = btn;
    // page is another name for btn, so the button is destroyed while its own click is still being
    // handled, and the click must still report success. After that call neither name may be used.
    btn.getComponent<Button>()->addListener([&] { f.e.destroyNow(page); });
    EXPECT_TRUE(f.ui.click(btn));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.ui.findButton("Btn_Close"), nullptr);
    f.e.runFrame(kFrame);
}

TEST(UiPointer, FingersAreIndependentAndAQuickTapClicks) {
    UiFixture f;
    int jumps = 0;
    f.button("Btn_Jump", {1100, 100}, &jumps);
    auto& stick = f.box("Stick", nullptr, {200, 200}, {200, 200});
    auto& log = stick.addComponent<PointerLog>();

    f.e.input().touchBegin(0, {200, 200});
    f.e.runFrame(kFrame);
    // A second finger taps the button within one frame while the first drags.
    f.e.input().touchMove(0, {220, 200});
    // Begin and end of finger 1 both wait for the same frame. If only a finger's last state were
    // looked at, the tap would be missed.
    f.e.input().touchBegin(1, {1100, 100});
    f.e.input().touchEnd(1, {1100, 100});
    f.e.runFrame(kFrame);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(log.kinds(), (Names{"down", "drag"}));
    EXPECT_TRUE(f.ui.pointerIsDown(0));
    EXPECT_FALSE(f.ui.pointerIsDown(1));
    // A cancelled touch still sends an up to the stick, so a handler that keeps state from the
    // down can let go of it.
    f.e.input().touchEnd(0, {220, 200}, /*cancelled*/ true);
    f.e.runFrame(kFrame);
    EXPECT_EQ(log.kinds(), (Names{"down", "drag", "up"}));
    EXPECT_FALSE(f.ui.pointerIsDown(0));
}

TEST(UiCover, CountsShownButtonsTextsByTheirLettersAndThePanelsUnderThem) {
    UiFixture f;
    f.box("Backdrop", nullptr, {640, 360}, {4000, 4000});  // over the whole screen: never counted
    auto& panel = f.box("Panel", nullptr, {300, 300}, {400, 200});
    // The label's box is as large as the panel, so the counts below can tell whether the letters
    // or the box are measured.
    auto& label = f.box("Label", &panel, {640, 360}, {400, 200}, false).addComponent<Text>();  // centred in the panel
    label.text = "Hi";
    label.fontSize = 20;
    label.alignment = TextAnchor::MiddleCenter;
    int clicks = 0;
    f.button("Button", {900, 500}, &clicks);
    auto& toast = f.box("Toast", nullptr, {640, 650}, {300, 60});
    auto& own = f.box("ToastLine", &toast, {640, 360}, {300, 60}, false).addComponent<Text>();
    own.text = "Signed in";
    own.fontSize = 24;
    own.alignment = TextAnchor::MiddleCenter;

    auto around = [](glm::vec2 centre, float half) { return Rect{centre.x - half, centre.y - half, 2 * half, 2 * half}; };
    struct Case {
        const char* what;
        Rect where;
        const GameObject* except;
        int want;
    } cases[] = {
        {"the letters and their panel", around({300, 300}, 8), nullptr, 2},
        {"the panel's empty corner: its box, not the text's", around({140, 230}, 10), nullptr, 1},
        {"a button", around({900, 500}, 5), nullptr, 1},
        {"only the backdrop", around({640, 100}, 20), nullptr, 0},
        {"the pop-up itself, left out", around({640, 650}, 10), &toast, 0},
        {"the pop-up itself, counted", around({640, 650}, 10), nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One area goes in, so one count comes out. At (140, 230) only the panel counts, because
        // the letters sit at its middle, 160 to the right. Over the toast both it and its line
        // count, and passing the toast as the exception drops both.
        EXPECT_EQ(f.ui.coveredWidgets({c.where}, c.except), std::vector<int>{c.want});
    }
    label.text.clear();  // a panel holding nothing shown is not counted
    EXPECT_EQ(f.ui.coveredWidgets({around({300, 300}, 8)}), std::vector<int>{0});
    panel.getComponent<Image>()->color.a = 0;
    label.text = "Hi";
    EXPECT_EQ(f.ui.coveredWidgets({around({300, 300}, 8)}), std::vector<int>{1}) << "a clear panel is no panel";
    f.box("Shade", nullptr, {640, 360}, {4000, 4000});  // a page over everything: what is under it is not seen
    // The shade is made last and so lies on top. It hides the rest and, like the backdrop, is not
    // counted itself, which gives 0 for both areas.
    EXPECT_EQ(f.ui.coveredWidgets({around({300, 300}, 8), around({900, 500}, 5)}), (std::vector<int>{0, 0}));
}

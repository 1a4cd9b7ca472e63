#pragma once
// The interface's event system. Every frame (beforeFrame) it turns the
// engine's touches, and the left mouse button (pointer id -1) when no finger
// is down, into pointer events for the widgets:
//
//   press    the topmost raycast target under the point takes it; the event
//            goes to the nearest object (itself or an ancestor) with a
//            PointerDownHandler. The drag and click receivers are chosen the
//            same way now.
//   move     onDrag of the drag receiver, every frame the pointer moved.
//   release  onPointerUp of the press receiver, wherever the pointer is;
//            then onPointerClick when the click receiver of the object now
//            under the pointer is the one chosen at the press. A cancelled
//            touch gets no click.
//
// Raycast targets are active, enabled Images and Texts with raycastTarget
// whose rectangle holds the point and whose CanvasGroups block raycasts. A
// target on or under a pressable widget (a PointerDownHandler: buttons, hold
// buttons, bars, the stick) is hit across at least its canvas's
// minTouchPixels(), grown about its centre.
// Order, topmost first: screen overlay canvases before camera canvases, then
// higher sortOrder, then later-made canvas; inside a canvas later siblings
// and children are over earlier ones and their parent.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;

struct UiRaycastHit {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    const std::string& name() const;
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    static UiSystem* of(Engine& engine) { return engine.system<UiSystem>(); }

    // Every raycast target under a screen point, topmost first.
    std::vector<UiRaycastHit> raycastAll(glm::vec2 screen) const;
    std::vector<std::string> raycastNames(glm::vec2 screen) const;
    GameObject* raycastTop(glm::vec2 screen) const;
    // A widget's rectangle (local units, drawn through toScreen) grown about
    // its centre to span at least minPixels on screen each way.
    static Rect grownToTouch(const Rect& local, const glm::mat3& toScreen, float minPixels);

    // How many shown buttons and texts outside `except`, and panels holding
    // them, each screen rectangle overlaps: a pop-up looking for a place
    // where it hides nothing. A text counts by the room its characters take
    // (estimated), not its whole box; a backdrop over the whole screen, and
    // what it covers in its canvas, not at all.
    std::vector<int> coveredWidgets(const std::vector<Rect>& places, const GameObject* except = nullptr) const;

    // Pointer input by hand (the driver, tests); beforeFrame feeds real input
    // through the same calls. A press of a pointer that is already down
    // releases it first.
    void pointerDown(int pointerId, glm::vec2 screen);
    void pointerMove(int pointerId, glm::vec2 screen);
    void pointerUp(int pointerId, glm::vec2 screen, bool cancelled = false);
    bool pointerIsDown(int pointerId) const;
    // The object that took the press of a pointer that is down.
    GameObject* pressedObject(int pointerId) const;

    // Act on a named element as if a pointer were at its centre, whatever
    // covers it. click: press, release and click; true when the click reached
    // a handler (and, for a Button, the button took it). press/release: true
    // when the element is active and inside a canvas.
    bool click(GameObject& element);
    bool press(GameObject& element);
    bool release(GameObject& element);
    // An active object of that name with a Button, else any active widget of
    // that name; null when there is none.
    GameObject* findButton(std::string_view name) const;
    // The driver's commands: empty on success, else the reason.
    std::string clickNamed(std::string_view name);
    std::string pressNamed(std::string_view name);
    std::string releaseNamed(std::string_view name);

    // The pointer id click/press/release use.
    static constexpr int kDriverPointer = -100;

    void beforeFrame() override;
    void sceneUnloading() override;

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        glm::vec2 position{0.f};
        glm::vec2 pressPosition{0.f};
        ObjectRef press, drag, click, current;
        Camera* pressCamera = nullptr;
        bool dragging = false;
    };
    Pointer* find(int id);
    const Pointer* find(int id) const;
    Pointer& obtain(int id);
    void pressOn(Pointer& p, GameObject* hit, Camera* camera);
    PointerEvent eventFor(const Pointer& p, glm::vec2 delta) const;
    bool centreOf(GameObject& element, glm::vec2& screen) const;
    void raycastInto(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const;

    Engine& engine_;
    std::vector<Pointer> pointers_;
    std::vector<int> seen_;
    struct RootCanvas {
        Canvas* canvas;
        std::size_t order;
    };
    // Reused by every raycast so a moving pointer allocates nothing.
    mutable std::vector<RootCanvas> canvasScratch_;
    mutable std::vector<UiRaycastHit> oneScratch_, topScratch_;
    glm::vec2 lastScreen_{0.f};
    bool mouseDown_ = false;
};

}  // namespace engine

/*
 * Builds the touch stick and camera controls of a gameplay scene and paints the two pictures the
 * stick is drawn with. The pictures are registered by name before the images that refer to them
 * are created. The camera and stick objects are then stored on the manager, and the stick
 * component gets pointers to its base and knob images.
 */
#include "content/PlayerRig.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameManager.h"
#include "game/shark/MouseOrbitImproved.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace apex {

void addInterfacePictures(engine::Engine& engine) {
    auto* pictures = engine.system<engine::Pictures>();
    // The ring is registered last, so finding it means both pictures are in place.
    if (!pictures || pictures->find("ui_stickring")) return;
    const int n = 128;
    std::vector<std::uint8_t> disc(n * n * 4), ring(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres map to -1..1 on both axes: x = 0 gives about -0.992 and x = 127 gives
            // 0.992, so the circle sits evenly in the square.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Anti-aliased edges over about one and a half pixels.
            float edge = std::clamp((1 - r) * n * 0.33f, 0.f, 1.f);
            // The band is centred on radius 0.9 and reaches zero at 0.81 and 0.99, just inside the
            // disc's edge.
            float band = std::clamp((0.09f - std::abs(r - 0.9f)) * n * 0.33f, 0.f, 1.f);
            std::size_t i = static_cast<std::size_t>((y * n + x) * 4);
            disc[i] = disc[i + 1] = disc[i + 2] = 255;
            disc[i + 3] = static_cast<std::uint8_t>(edge * 255);
            ring[i] = ring[i + 1] = ring[i + 2] = 255;
            // Inside the band the quarter-strength fill wins: at the centre alpha is 0.25 * 255,
            // stored as 63.
            ring[i + 3] = static_cast<std::uint8_t>(std::max(band, edge * 0.25f) * 255);
        }
    // A disc registered earlier under this name is kept, and the one painted here is dropped.
    if (!pictures->find("ui_disc")) pictures->set("ui_disc", n, n, std::move(disc), false);
    // Not "ui_ring": that is the minimap's thick mine ring, which made the
    // stick's base a hollow doughnut around a moved knob.
    pictures->set("ui_stickring", n, n, std::move(ring), false);
}

void addPlayerRig(engine::Engine& e, GameManager& manager, engine::GameObject& camera, engine::GameObject& canvas) {
    addInterfacePictures(e);
    camera.addComponent<MouseOrbitImproved>();
    camera.addComponent<CameraRenderingScript>();
    manager.scr_MouseOrbit = &camera;

    // The stick's background has its pivot at its lower-right corner, which
    // its arithmetic counts on.
    auto& stickObject = e.createObject("Joystick", &canvas);
    stickObject.setSiblingIndex(0);  // under the pages and panels
    auto& bg = stickObject.addComponent<engine::RectTransform>();
    bg.setAnchors({0, 0}, {0, 0});
    bg.setPivot({1, 0});
    bg.setSizeDelta({240, 240});
    // With that pivot the 240-unit square covers x 50 to 290 and y 40 to 280 from the canvas's
    // lower-left corner.
    bg.setAnchoredPosition({290, 40});
    auto& bgImage = stickObject.addComponent<engine::Image>();
    bgImage.sprite = "ui_stickring";
    bgImage.color = {1, 1, 1, 0.55f};
    auto& stick = stickObject.addComponent<Virtualjoystick>();
    stick.Bgimage = &bgImage;

    auto& knobObject = e.createObject("JoystickKnob", &stickObject);
    auto& knob = knobObject.addComponent<engine::RectTransform>();
    knob.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    knob.setSizeDelta({104, 104});
    auto& knobImage = knobObject.addComponent<engine::Image>();
    knobImage.sprite = "ui_disc";
    knobImage.color = {1, 1, 1, 0.8f};
    // The knob lies over the base, so it must let pointers through to the object that carries the
    // stick component.
    knobImage.raycastTarget = false;
    stick.Joystickimage = &knobImage;
    manager.scr_Joystick = &stickObject;
}

}  // namespace apex

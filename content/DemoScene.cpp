/*
 * Registers a box template and a scene whose builder puts together a camera, light, sea, sand, a
 * spinning body and a small interface. The spinner counts pulses from a repeating timer and clicks
 * from the button, and reports both with its heading when its state is written. The box template
 * is registered in the same call as the scene, because the scene's builder makes its boxes from it
 * by name.
 */
#include "content/DemoScene.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/scene/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {
namespace {

// Turns its object and pulses every half second of game time.
class DemoSpinner : public engine::Component {
public:
    // Multiplied by the frame's time in onFrame, so the turn doesn't depend on the frame rate: at
    // 90, a frame of 0.02 s turns it 1.8 degrees and a full turn takes 4 s.
    float degreesPerSecond = 45;
    int pulses = 0;
    int clicks = 0;

    const char* stateName() const override { return "DemoSpinner"; }
    void writeState(engine::StateWriter& w) const override {
        w.set("pulses", pulses);
        w.set("clicks", clicks);
        w.set("heading", transform().localEulerAngles().y);
    }
    // The timer finds its method by this name, so the binding has to be made before onFirstFrame
    // starts the repeat.
    void onCreate() override { bind("Pulse", &DemoSpinner::Pulse); }
    // The first pulse comes after 0.5 s, then one every 0.5 s: four by the time 2 s have passed.
    void onFirstFrame() override { invokeRepeating("Pulse", 0.5f, 0.5f); }
    void onFrame() override { transform().rotate({0, degreesPerSecond * engine().time().deltaTime(), 0}); }
    void Pulse() {
        ++pulses;
        engine::log::info("Demo pulse " + std::to_string(pulses));
    }
};

engine::GameObject& model(engine::Engine& e, const char* name, engine::Mesh mesh, glm::vec4 color, glm::vec3 pos,
                          glm::vec3 scale, engine::GameObject* parent = nullptr) {
    auto& o = e.createObject(name, parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.color = color;
    return o;
}

engine::RectTransform& widget(engine::Engine& e, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                              glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    auto& o = e.createObject(name, &parent);
    auto& r = o.addComponent<engine::RectTransform>();
    // Both anchors are on one point, so sizeDelta is the widget's own size and not a difference
    // from its parent's; the pivot is the point of the widget that pos places.
    r.setAnchors(anchor, anchor);
    r.setPivot(pivot);
    r.setSizeDelta(size);
    r.setAnchoredPosition(pos);
    return r;
}

}  // namespace

void registerDemoScene(engine::Engine& engine) {
    engine.registerTemplate("DemoBox", [](engine::Engine& e) {
        auto& o = model(e, "DemoBox", engine::Mesh::box(), {0.95f, 0.55f, 0.2f, 1}, {0, 0, 0}, {1, 1, 1});
        o.setTag("Demo");
        return &o;
    });
    engine.registerScene("Demo", 100, [](engine::Engine& e) {
        auto& cam = e.createObject("Main Camera");
        cam.addComponent<engine::Camera>();
        cam.transform().setPosition({0, 4, -8});
        cam.transform().lookAt({0, 1, 6});
        auto& sun = e.createObject("Sun");
        sun.addComponent<engine::Light>();
        sun.transform().setEulerAngles({50, 30, 0});
        e.createObject("Atmosphere").addComponent<engine::RenderSettings>();
        e.createObject("Sea").addComponent<engine::WaterSurface>();
        model(e, "Sand", engine::Mesh::box(), {0.93f, 0.84f, 0.6f, 1}, {0, -0.2f, 30}, {60, 1, 30});

        auto& root = e.createObject("DemoRoot");
        auto& spinner = model(e, "Spinner", engine::Mesh::sphere(), {0.3f, 0.45f, 0.6f, 1}, {0, 1.5f, 6}, {2.5f, 1.2f, 4}, &root);
        auto& spin = spinner.addComponent<DemoSpinner>();
        spin.degreesPerSecond = 90;
        // A child of the spinner, so it turns with it and takes on its scale: the height 0.6
        // becomes 0.72 and the length 0.3 becomes 1.2.
        model(e, "Fin", engine::Mesh::cone(), {0.25f, 0.35f, 0.5f, 1}, {0, 0.6f, 0}, {0.15f, 0.6f, 0.3f}, &spinner);
        for (int i = 0; i < 3; ++i) e.instantiate("DemoBox", {i * 3.f - 3.f, 0.5f, 10.f});

        // The interface: a label, a half-filled bar and a button.
        auto& canvasObject = e.createObject("Canvas");
        canvasObject.addComponent<engine::Canvas>();
        canvasObject.addComponent<engine::RectTransform>();
        auto& label = widget(e, "Label", canvasObject, {0.5f, 1}, {0, -50}, {600, 60});
        auto& text = label.gameObject().addComponent<engine::Text>();
        text.text = "Apex Tide";
        text.fontSize = 44;
        text.bold = true;
        text.alignment = engine::TextAnchor::MiddleCenter;
        // Anchor and pivot are both at the lower left, so the bar's corner sits 40 units in from
        // the canvas's corner.
        auto& barBack = widget(e, "BarBack", canvasObject, {0, 0}, {40, 40}, {400, 36}, {0, 0});
        barBack.gameObject().addComponent<engine::Image>().color = {0.1f, 0.1f, 0.15f, 0.8f};
        auto& bar = widget(e, "BarFill", barBack.gameObject(), {0.5f, 0.5f}, {0, 0}, {400, 36});
        auto& fill = bar.gameObject().addComponent<engine::Image>();
        fill.color = {0.9f, 0.15f, 0.15f, 1};
        // The fill amount needs this type to have an effect; 0.5 then shows 200 of the 400 units.
        fill.type = engine::ImageType::Filled;
        fill.fillMethod = engine::FillMethod::Horizontal;
        fill.setFillAmount(0.5f);
        fill.raycastTarget = false;
        auto& btnRect = widget(e, "Btn_Demo", canvasObject, {1, 0}, {-40, 40}, {220, 70}, {1, 0});
        btnRect.gameObject().addComponent<engine::Image>().color = {0.1f, 0.55f, 0.75f, 1};
        auto& btnLabel = widget(e, "Text", btnRect.gameObject(), {0.5f, 0.5f}, {0, 0}, {220, 70});
        auto& bt = btnLabel.gameObject().addComponent<engine::Text>();
        bt.text = "Click";
        bt.fontSize = 30;
        bt.alignment = engine::TextAnchor::MiddleCenter;
        // The label covers the whole button, so it lets touches through to the button's image
        // beneath.
        bt.raycastTarget = false;
        auto& button = btnRect.gameObject().addComponent<engine::Button>();
        // The listener asks this Ref at each click, so a click after the spinner is gone does
        // nothing instead of using a dead object.
        engine::Ref<DemoSpinner> target(&spin);
        button.addListener([target] {
            if (DemoSpinner* s = target.get()) {
                ++s->clicks;
                engine::log::info("Demo button clicked " + std::to_string(s->clicks));
            }
        });
    });
}

}  // namespace apex

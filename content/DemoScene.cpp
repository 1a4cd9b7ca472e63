#include "content/DemoScene.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace apex {
namespace {

// Turns its object and pulses every half second of game time.
class DemoSpinner : public engine::Component {
public:
    float degreesPerSecond = 45;
    int pulses = 0;

    const char* stateName() const override { return "DemoSpinner"; }
    void writeState(engine::StateWriter& w) const override {
        w.set("pulses", pulses);
        w.set("heading", transform().localEulerAngles().y);
    }
    void onCreate() override { bind("Pulse", &DemoSpinner::Pulse); }
    void onFirstFrame() override { invokeRepeating("Pulse", 0.5f, 0.5f); }
    void onFrame() override { transform().rotate({0, degreesPerSecond * engine().time().deltaTime(), 0}); }
    void Pulse() {
        ++pulses;
        engine::log::info("Demo pulse " + std::to_string(pulses));
    }
};

}  // namespace

void registerDemoScene(engine::Engine& engine) {
    engine.registerTemplate("DemoBox", [](engine::Engine& e) {
        auto& o = e.createObject("DemoBox");
        o.setTag("Demo");
        return &o;
    });
    engine.registerScene("Demo", 100, [](engine::Engine& e) {
        auto& root = e.createObject("DemoRoot");
        auto& spinner = e.createObject("Spinner", &root);
        spinner.addComponent<DemoSpinner>().degreesPerSecond = 90;
        for (int i = 0; i < 3; ++i) e.instantiate("DemoBox", {i * 2.f - 2.f, 0.5f, 5.f});
    });
}

}  // namespace apex

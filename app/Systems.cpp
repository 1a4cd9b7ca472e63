#include "app/Systems.h"

#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "content/AdsFramework.h"
#include "content/RemotePages.h"
#include "game/remote/WebViewController.h"
#include "game/shark/SharkControlls_New.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/nav/Navigation.h"
#include "platform/net/HttpClient.h"
#include "platform/os/DesktopNotifier.h"
#include "platform/os/LinkOpener.h"
#include "platform/os/WallClock.h"
#include "platform/services/games/GamesService.h"
#include "platform/services/push/PushService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/bridge/DesktopWebView.h"
#include "platform/services/bridge/NativeBridge.h"
#include "platform/store/SaveOnPause.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/UiSystem.h"

namespace apex {

std::string Backend::screenshot(const std::string&) { return notDrawn_; }

namespace {

// A window on screen, or an off-screen GL context that draws only when a
// picture is asked for.
class GlBackend : public Backend {
public:
    explicit GlBackend(engine::Renderer& r) : renderer_(r) {}
    bool pumpEvents() override { return renderer_.window() ? renderer_.window()->pumpEvents() : true; }
    void present() override {
        if (renderer_.window() && renderer_.drawEveryFrame) renderer_.window()->present();
    }
    bool draws() const override { return renderer_.active(); }
    bool drawAndWait() override {
        if (!renderer_.active()) return false;
        if (!renderer_.drawEveryFrame) renderer_.render();
        renderer_.waitUntilDrawn();
        return true;
    }
    std::string screenshot(const std::string& file) override { return renderer_.screenshot(file); }

private:
    engine::Renderer& renderer_;
};

bool offscreenRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

}  // namespace

std::unique_ptr<Backend> installSystems(engine::Engine& engine, const Options& options) {
    // A window never waits for a worker; headless and recorded runs do, to stay repeatable.
    engine.mainThread().setDeterministic(options.headless || !options.record.empty());
    engine.addSystem<engine::SaveOnPause>(engine);  // first: the save is safe before anything else hears it
    engine.addSystem<engine::UiSystem>(engine);
    engine.addSystem<engine::PhysicsWorld>(engine);
    engine.addSystem<engine::Navigation>(engine);
    engine.addSystem<engine::Tweener>();
    engine.addSystem<engine::HttpClient>(engine);
    auto& bridge = engine.addSystem<engine::NativeBridge>(engine);
    // Links open in the browser only from a window; headless runs log them.
    engine.addSystem<engine::LinkOpener>().launch = !options.headless;
    engine.addSystem<engine::DesktopNotifier>().launch = !options.headless;  // reminders also on the desktop
    // Headless runs never read the system's calendar, so they repeat.
    auto& clock = engine.addSystem<engine::WallClock>(engine);
    if (options.clock >= 0) clock.set(options.clock);
    else if (options.headless) clock.set(kDefaultClock);
    engine.addSystem<engine::push::PushService>(engine, clock);
    auto& games = engine.addSystem<engine::games::GamesService>(engine, clock);
    // A desktop player signs in under their login name; headless runs stay the same everywhere.
    if (const char* user = std::getenv("USER"); user && !options.headless) {
        std::string name;
        for (const char* c = user; *c && name.size() < 24; ++c)
            if (*c > ' ' && *c < 127) name += *c;
        if (!name.empty()) games.displayName = name;
    }
    // In a window the player answers the sign-in prompt; headless runs accept it.
    if (!options.headless) games.signInAnswer = engine::games::SignInAnswer::Ask;
    apex::installAdNetworks(engine, options.headless, options.seed);
    auto& audio = engine.addSystem<engine::AudioSystem>(engine);
    // Headless runs are silent; the sources still keep their state.
    if (!options.headless) audio.openDevice();

    // Headless runs draw only with an off-screen context; otherwise the
    // null renderer keeps frames free of any drawing cost.
    std::unique_ptr<engine::Window> window;
    std::string notDrawn = kNotDrawnHeadless;
    if (!options.headless || offscreenRequested()) {
        // Its built-in pictures are painted on workers while the window opens.
        engine.addSystem<engine::Pictures>();
        engine::WindowOptions wo;
        wo.visible = !options.headless;
        if (options.gl == "es") wo.api = engine::GlApi::Es;
        else if (options.gl == "core") wo.api = engine::GlApi::Core;
        std::string error;
        window = engine::Window::open(engine, wo, &error);
        if (!window) {
            engine::log::error("No window could be opened (" + error + "); running without drawing");
            notDrawn = "screenshot: nothing is drawn in this run: no " +
                       std::string(options.headless ? "off-screen GL context" : "window") + " could be opened (" + error + ")";
        }
    }
    std::function<bool(const std::string&)> clipboard;
    if (engine::Window* w = window.get()) clipboard = [w](const std::string& text) { return w->setClipboardText(text); };
    engine::DesktopWebView::install(engine, bridge, apex::WebViewController::kNativeClass, "WebViewController",
                                    std::move(clipboard), apex::webViewButtons());
    auto& renderer = engine.addSystem<engine::Renderer>(engine, std::move(window));
    if (options.headless) renderer.drawEveryFrame = false;
    if (!renderer.active()) return std::make_unique<Backend>(notDrawn);
    return std::make_unique<GlBackend>(renderer);
}

DriverHooks makeDriverHooks(engine::Engine& engine, Backend& backend) {
    DriverHooks hooks;
    hooks.screenshot = [&backend](const std::string& f) { return backend.screenshot(f); };
    if (engine::UiSystem::of(engine)) {
        hooks.click = [&engine](const std::string& n) { return engine::UiSystem::of(engine)->clickNamed(n); };
        hooks.press = [&engine](const std::string& n) { return engine::UiSystem::of(engine)->pressNamed(n); };
        hooks.release = [&engine](const std::string& n) { return engine::UiSystem::of(engine)->releaseNamed(n); };
    }
    hooks.stick = [&engine](float x, float y) -> std::string {
        auto* stick = engine.findComponent<apex::Virtualjoystick>();
        if (!stick) return "stick: there is no on-screen stick in this scene";
        stick->pressAt(x, y);
        return "";
    };
    hooks.stickRelease = [&engine]() -> std::string {
        auto* stick = engine.findComponent<apex::Virtualjoystick>();
        if (!stick) return "stick release: there is no on-screen stick in this scene";
        stick->releaseStick();
        return "";
    };
    // The player's shark touches the first active object of that name (or
    // "#TAG": of that tag) whose volume is on, as a physics contact would.
    hooks.touch = [&engine](const std::string& what) -> std::string {
        apex::SharkControlls_New* shark = apex::SharkControlls_New::_instance;
        if (!shark || !shark->isActiveAndEnabled()) return "touch " + what + ": there is no player shark in this scene";
        const bool byTag = !what.empty() && what[0] == '#';
        const std::string key = byTag ? what.substr(1) : what;
        for (auto& o : engine.objects()) {
            if (o->removed() || !o->activeInHierarchy() || o.get() == &shark->gameObject()) continue;
            if ((byTag ? o->tag() : o->name()) != key) continue;
            auto* volume = o->getComponent<engine::Collider>();
            if (!volume || !volume->isActiveAndEnabled()) continue;
            shark->touchObject(*o);
            return "";
        }
        return "touch: no active object " + std::string(byTag ? "tagged '" + key + "'" : "named '" + key + "'") +
               " with its volume on";
    };
    hooks.dumpObjects = [&engine] {
        nlohmann::json list = nlohmann::json::array();
        for (auto& o : engine.objects()) {
            if (o->removed() || !o->activeInHierarchy() || o->tag() == "Untagged") continue;
            glm::vec3 p = o->transform().position();
            nlohmann::json entry = {{"name", o->name()}, {"tag", o->tag()}, {"position", {p.x, p.y, p.z}}};
            // The object's behaviours' fields, and those of untagged parts right
            // under it (a star's handler sits on a child).
            nlohmann::json state = nlohmann::json::object();
            auto addState = [&state](const engine::GameObject& from) {
                for (auto& c : from.components()) {
                    const char* name = c->stateName();
                    if (!name || c->removed() || state.contains(name)) continue;
                    nlohmann::json fields = nlohmann::json::object();
                    engine::StateWriter writer(fields);
                    c->writeState(writer);
                    state[name] = std::move(fields);
                }
            };
            addState(*o);
            for (engine::GameObject* child : o->children())
                if (child->tag() == "Untagged") addState(*child);
            if (!state.empty()) entry["state"] = std::move(state);
            list.push_back(std::move(entry));
        }
        return list.dump();
    };
    return hooks;
}

}  // namespace apex

#pragma once
// The whole game in a benchmark, as the program builds it: a fresh save, every
// platform system, the game's scenes; a chosen level of a gameplay scene,
// with the shark swimming in a wide circle so frames have motion, contacts
// and agents. Drawn runs draw every frame off screen.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/StaticVariables.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace bench_support {

// A player past the first-run pages (help, welcome gift), on `level`.
inline void seedPlayer(engine::KeyValueStore& store, int level) {
    store.setInt("HelpDone", 1);
    store.setInt("HelpDoneU", 1);
    store.setString("IsGotWelcomeGift", "true");
    store.setInt("SelectedLevelA", level);
}

struct GameLevel {
    testing_support::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<apex::Backend> backend;

    // gl: "core" or "es" picks the drawn runs' OpenGL; empty: the program's default.
    explicit GameLevel(bool drawn, const char* scene = "GamePlay_Surface", int level = 1, const char* gl = "") {
        engine::log::setConsoleEnabled(false);
        if (drawn) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        else unsetenv("SDL_VIDEODRIVER");
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        seedPlayer(*store, level);
        e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
        apex::Options options;
        options.headless = true;
        options.gl = gl;
        backend = apex::installSystems(*e, options);
        if (auto* r = e->system<engine::Renderer>()) r->drawEveryFrame = drawn;
        apex::registerGame(*e);
        apex::StaticVariables::ResetInMemory();
        e->loadSceneNow(scene);
        for (int i = 0; i < 30; ++i) e->runFrame(1.f / 60);
        if (auto* stick = e->findComponent<apex::Virtualjoystick>()) stick->pressAt(0.3f, 1);
        for (int i = 0; i < 60; ++i) e->runFrame(1.f / 60);
    }
    bool draws() const { return backend->draws(); }
};

}  // namespace bench_support

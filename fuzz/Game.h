#pragma once
// The real game, headless and without drawing, on a save folder of its own:
// as the program builds it for a scripted run.
#include <cmath>
#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/SaveNotice.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fuzz {

struct Game {
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<apex::Backend> backend;
    std::unique_ptr<apex::Driver> driver;

    // False (and `error` set) when the store does not open.
    bool start(const std::string& dataDir, std::uint64_t seed, std::string& error) {
        store = engine::KeyValueStore::open(dataDir, &error);
        if (!store) return false;
        engine = std::make_unique<engine::Engine>();
        engine->setStore(store.get());
        engine->random().seed(seed);
        apex::Options options;
        options.headless = true;
        backend = apex::installSystems(*engine, options);
        apex::registerGame(*engine);
        apex::watchSaves(*engine);
        apex::StaticVariables::ResetInMemory();
        driver = std::make_unique<apex::Driver>(*engine, 60, apex::makeDriverHooks(*engine, *backend));
        return true;
    }
    ~Game() {
        driver.reset();
        engine.reset();
        backend.reset();
        store.reset();
    }

    // The first object whose position is not finite, or "".
    std::string nonFiniteObject() const {
        for (auto& o : engine->objects()) {
            if (o->removed()) continue;
            const glm::vec3 p = o->transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return o->name();
        }
        return "";
    }
};

}  // namespace fuzz

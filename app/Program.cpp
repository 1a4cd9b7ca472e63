#include "app/Program.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Driver.h"
#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

int runProgram(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "apextide: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    std::ifstream scriptFile;
    if (!options.script.empty() && options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::fprintf(stderr, "apextide: cannot read the script '%s'\n", options.script.c_str());
            return 2;
        }
    }

    auto dir = options.dataDir.empty() ? engine::KeyValueStore::defaultDirectory()
                                       : std::filesystem::path(options.dataDir);
    auto store = engine::KeyValueStore::open(dir, &error);
    if (!store) {
        std::fprintf(stderr, "apextide: %s\n", error.c_str());
        return 1;
    }

    engine::Engine engine;
    engine.setStore(store.get());
    engine.random().seed(options.seed);
    engine.setOnline(options.online);
    engine.setDebugInput(options.debugKeys);

    auto backend = installSystems(engine, options);
    registerGame(engine);

    std::string first = options.scene.empty() ? firstSceneName(engine) : options.scene;
    if (!engine.hasScene(first)) {
        std::fprintf(stderr, "apextide: unknown scene '%s'\n", first.c_str());
        return 2;
    }
    engine.loadSceneNow(first);

    if (options.headless || !options.script.empty()) {
        const float dt = 1.f / static_cast<float>(options.fps);
        Driver driver(engine, options.fps, makeDriverHooks(engine, *backend));
        int code = 0;
        if (!options.script.empty()) code = options.script == "-" ? driver.run(std::cin) : driver.run(scriptFile);
        if (code == 0 && !options.screenshot.empty()) {
            while (engine.time().time() < options.at && !engine.quitRequested()) engine.runFrame(dt);
            std::string failure = backend->screenshot(options.screenshot);
            if (!failure.empty()) {
                std::fprintf(stderr, "apextide: %s\n", failure.c_str());
                code = 1;
            }
        }
        return code;
    }

    // Windowed: real time, clamped so a stall does not fast-forward the game.
    auto last = std::chrono::steady_clock::now();
    while (!engine.quitRequested() && backend->pumpEvents()) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.runFrame(std::min(dt, 0.1f));
        backend->present();
        if (!options.screenshot.empty() && engine.time().time() >= options.at) {
            std::string failure = backend->screenshot(options.screenshot);
            if (!failure.empty()) std::fprintf(stderr, "apextide: %s\n", failure.c_str());
            break;
        }
    }
    return 0;
}

}  // namespace apex

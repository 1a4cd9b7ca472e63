/*
 * Builds a complete game for one test and takes it down again. The constructor opens the store,
 * gives it to the engine, applies the options, installs the systems, registers the game and makes
 * the driver last. Tests then work through the accessors, whose references are good only while the
 * harness lives.
 */
#pragma once
// The real game in-process, as the program builds it headless (or, given
// options without headless, in a window): a fresh save store, every platform
// system, the game's scenes and templates, and the automation driver with the
// program's hooks.
#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/StaticVariables.h"
#include "game/remote/MenuAdPage.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/LocalWebHost.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class GameHarness {
public:
    explicit GameHarness(std::uint64_t seed = 1, bool debugKeys = false) : GameHarness(headless(seed, debugKeys)) {}
    explicit GameHarness(const apex::Options& options) {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store_ = engine::KeyValueStore::open(dir_.path(), &error);
        engine_ = std::make_unique<engine::Engine>();
        engine_->setStore(store_.get());
        engine_->random().seed(options.seed);
        engine_->setDebugInput(options.debugKeys);
        // An unset online option, or a size of 0 or less, leaves the engine's own value alone.
        if (options.online) engine_->setOnline(*options.online);
        if (options.width > 0) engine_->screen().width = options.width;
        if (options.height > 0) engine_->screen().height = options.height;
        backend_ = apex::installSystems(*engine_, options);
        apex::registerGame(*engine_);
        apex::XMLReader::ConfigHost = kDeadHost;  // tests reach nothing but loopback
        // These are statics that outlive an engine, so what an earlier harness in the same process
        // left there has to be wiped.
        apex::RemoteAdSettings::ResetStandIn();
        apex::MenuAdPage::shownThisRun = false;
        apex::StaticVariables::ResetInMemory();
        driver_ = std::make_unique<apex::Driver>(*engine_, 60, apex::makeDriverHooks(*engine_, *backend_));
    }
    // The driver was built on the engine and backend, so it goes first. The explicit resets also
    // keep the backend alive until the engine is gone; by member order alone it would be destroyed
    // before the engine.
    ~GameHarness() {
        driver_.reset();
        engine_.reset();
        backend_.reset();
        apex::StaticVariables::ResetInMemory();
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    static apex::Options headless(std::uint64_t seed, bool debugKeys) {
        apex::Options o;
        o.headless = true;
        o.seed = seed;
        o.debugKeys = debugKeys;
        return o;
    }

    engine::Engine& engine() { return *engine_; }
    apex::Backend& backend() { return *backend_; }
    engine::KeyValueStore& store() { return *store_; }
    apex::Driver& driver() { return *driver_; }
    const TempDir& dataDir() const { return dir_; }

private:
    // Declared first so that it exists before the store opens in it and is destroyed after the
    // store has closed.
    TempDir dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<apex::Backend> backend_;
    std::unique_ptr<apex::Driver> driver_;
};

}  // namespace testing_support

#pragma once
// The engagement services on their own: a save, the calendar clock (set), the
// local push service, the local game services and one object holding the reward callbacks and the
// component under test. relaunch() starts a new run on the same save.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ads/CallbacksController.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/os/LinkOpener.h"
#include "platform/os/WallClock.h"
#include "platform/services/games/GamesService.h"
#include "platform/services/push/PushService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace engage_test {

inline constexpr std::int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC
inline constexpr std::int64_t kHour = 3600;

class EngageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store_ = engine::KeyValueStore::open(dir_.path(), &error);
        ASSERT_TRUE(store_) << error;
        relaunch(kStart);
    }
    void TearDown() override {
        e_.reset();
        apex::StaticVariables::ResetInMemory();
    }
    // A new launch on the same save at calendar time `at`.
    void relaunch(std::int64_t at) {
        e_.reset();
        apex::StaticVariables::ResetInMemory();
        e_ = std::make_unique<engine::Engine>();
        e_->setStore(store_.get());
        e_->addSystem<engine::UiSystem>(*e_);
        e_->addSystem<engine::Tweener>();
        e_->addSystem<engine::LinkOpener>();
        auto& clock = e_->addSystem<engine::WallClock>(*e_);
        clock.set(at);
        e_->addSystem<engine::push::PushService>(*e_, clock);
        e_->addSystem<engine::games::GamesService>(*e_, clock);
        root_ = &e_->createObject("Services");
        root_->addComponent<apex::CallbacksController>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e_->runFrame(1.f / 60);
    }

    engine::Engine& e() { return *e_; }
    engine::GameObject& root() { return *root_; }
    engine::KeyValueStore& store() { return *store_; }
    engine::push::PushService& push() { return *engine::push::PushService::of(*e_); }
    engine::WallClock& clock() { return *engine::WallClock::of(*e_); }
    engine::games::GamesService& games() { return *engine::games::GamesService::of(*e_); }
    int coins() { return apex::StaticVariables::mi_TotalCoins; }

    engine::log::Capture log;

private:
    testing_support::TempDir dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Engine> e_;
    engine::GameObject* root_ = nullptr;
};

}  // namespace engage_test

#pragma once
// The ad framework on its own: a save store, the interface, tweens, pictures
// and the local ad networks; a start scene (index 0) that makes the
// framework's object, a menu (1) and a level-like scene (4).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/AdsFramework.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/os/LinkOpener.h"
#include "platform/render/Pictures.h"
#include "platform/services/ads/LocalAdService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace ads_test {

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store_ = engine::KeyValueStore::open(dir_.path(), &error);
        makeEngine();
    }
    void TearDown() override {
        e_.reset();
        apex::StaticVariables::ResetInMemory();
    }
    // A new launch on the same save.
    void makeEngine() {
        e_.reset();
        e_ = std::make_unique<engine::Engine>();
        e_->setStore(store_.get());
        e_->addSystem<engine::UiSystem>(*e_);
        e_->addSystem<engine::Tweener>();
        e_->addSystem<engine::Pictures>();
        e_->addSystem<engine::LinkOpener>();
        apex::installAdNetworks(*e_, true, 1);
        e_->registerScene("Start", 0, [](engine::Engine& en) { apex::createAdsFramework(en); });
        e_->registerScene("0_Menu", 1, [](engine::Engine& en) { en.createObject("MenuRoot"); });
        e_->registerScene("Level", 4, [](engine::Engine& en) { en.createObject("LevelRoot"); });
    }
    // Launches into the start scene; the welcome gift already claimed unless asked.
    void launch(bool giftClaimed = true) {
        if (giftClaimed) store_->setString(apex::AdManager::kIsGotWelcomeGift, "true");
        e_->loadSceneNow("Start");
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e_->runFrame(1.f / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    engine::Engine& e() { return *e_; }
    engine::KeyValueStore& store() { return *store_; }
    apex::AdManager& mgr() { return *apex::AdManager::instance; }
    apex::AdController& ctl() { return *apex::AdController::instance; }
    engine::ads::LocalAdService& ads() { return *engine::ads::LocalAdService::of(*e_); }
    int coins() { return apex::StaticVariables::mi_TotalCoins; }
    // The label of the ad network whose page is up, or "" when none is.
    std::string onScreen() {
        engine::GameObject* sponsor = e_->find("AdSponsor");
        if (!sponsor || !ads().page()) return "";
        return sponsor->getComponent<engine::Text>()->text.substr(std::string("Sponsored \u00b7 ").size());
    }

    engine::log::Capture log;

private:
    testing_support::TempDir dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Engine> e_;
};

}  // namespace ads_test

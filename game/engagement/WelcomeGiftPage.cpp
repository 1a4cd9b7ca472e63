#include "game/engagement/WelcomeGiftPage.h"

#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"

namespace apex {

WelcomeGiftPage* WelcomeGiftPage::instance = nullptr;

void WelcomeGiftPage::onCreate() {
    instance = this;
    FrameworkPages::WelcomeGift = this;
    gameObject().setActive(false);
}

void WelcomeGiftPage::onRemoved() {
    if (instance == this) instance = nullptr;
    if (FrameworkPages::WelcomeGift == this) FrameworkPages::WelcomeGift = nullptr;
}

bool WelcomeGiftPage::IsShowing() const { return gameObject().activeInHierarchy(); }

void WelcomeGiftPage::Open() {
    gameObject().setActive(true);
    if (engine::GameObject* p = PopUp.get()) {
        p->transform().setLocalPosition({0, 1000, 0});
        engine::TweenArgs a;
        a.duration = 0.4f;
        a.ease = engine::Ease::spring;
        a.local = true;
        if (engine::Tweener* tw = engine::Tweener::of(engine())) tw->moveTo(*p, glm::vec3(0.f), a);
        else p->transform().setLocalPosition({0, 0, 0});
    }
}

void WelcomeGiftPage::claimBtnClick() {
    AdManager* m = AdManager::instance;
    if (CallbacksController* cc = CallbacksController::instance)
        cc->AddCoins(m ? m->WelcomeGiftReward : 0, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
    if (engine::GameObject* b = ClaimBtn.get())
        if (auto* button = b->getComponent<engine::Button>()) button->interactable = false;
    if (engine::KeyValueStore* store = engine().store()) store->setString(AdManager::kIsGotWelcomeGift, "true");
    Close();
}

void WelcomeGiftPage::Close() {
    gameObject().setActive(false);
    if (AdManager* m = AdManager::instance) m->LoadFirstScene();
}

void WelcomeGiftPage::writeState(engine::StateWriter& w) const { w.set("shown", IsShowing()); }

}  // namespace apex

#include "game/engagement/WelcomeGiftPage.h"

#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "game/engagement/PageParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

WelcomeGiftPage* WelcomeGiftPage::instance = nullptr;

void WelcomeGiftPage::onCreate() {
    instance = this;
    FrameworkPages::WelcomeGift = this;
    gameObject().setActive(false);
}

void WelcomeGiftPage::onRemoved() {
    engine().input().releaseKeys(this);
    if (instance == this) instance = nullptr;
    if (FrameworkPages::WelcomeGift == this) FrameworkPages::WelcomeGift = nullptr;
}

void WelcomeGiftPage::onFrame() {
    // Return claims too; Back does not skip the gift (the start-up waits for the claim).
    if (IsShowing() && engine().input().heldKeyDown(this, engine::Key::Return)) claimBtnClick();
}

void WelcomeGiftPage::onDisable() { engine().input().releaseKeys(this); }

bool WelcomeGiftPage::IsShowing() const { return gameObject().activeInHierarchy(); }

void WelcomeGiftPage::Open() {
    gameObject().setActive(true);
    engine().input().holdKeys(this);  // nothing under it hears keys
    SetInteractable(ClaimBtn.get(), true);
    DropPopUpIn(engine(), PopUp.get());
}

void WelcomeGiftPage::claimBtnClick() {
    if (!IsShowing() || !IsInteractable(ClaimBtn.get())) return;  // a second tap of one claim
    SetInteractable(ClaimBtn.get(), false);
    engine::KeyValueStore* store = engine().store();
    if (StoredTrue(engine(), AdManager::kIsGotWelcomeGift)) {
        engine::log::info("---- The welcome gift was claimed before: nothing paid");
    } else {
        // The coins and the claimed mark are saved together: a quit between
        // them can neither lose the gift nor pay it again at the next launch.
        auto claim = [&] {
            AdManager* m = AdManager::instance;
            if (CallbacksController* cc = CallbacksController::instance)
                cc->AddCoins(m ? m->WelcomeGiftReward : 0, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
            return !store || store->setString(AdManager::kIsGotWelcomeGift, "true");
        };
        if (store) store->writeTogether(claim);
        else claim();
    }
    Close();
}

void WelcomeGiftPage::Close() {
    gameObject().setActive(false);
    if (AdManager* m = AdManager::instance) m->LoadFirstScene();
}

void WelcomeGiftPage::writeState(engine::StateWriter& w) const {
    w.set("shown", IsShowing());
    w.set("claimable", IsShowing() && IsInteractable(ClaimBtn.get()));
    w.set("IsGotWelcomeGift", StoredText(engine(), AdManager::kIsGotWelcomeGift));
}

}  // namespace apex

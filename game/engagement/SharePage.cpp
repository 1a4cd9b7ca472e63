/*
 * Shows the share pop-up and handles its two ways out. Open() takes the keys, sets the text and
 * starts the animations; ShareClick() settles the coins, hands the share to AdManager and closes.
 * Closing only deactivates the object, and onDisable() then gives the keys back.
 */
#include "game/engagement/SharePage.h"

#include "game/ads/AdManager.h"
#include "game/engagement/PageParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"

namespace apex {

SharePage* SharePage::instance = nullptr;

void SharePage::onCreate() {
    instance = this;
    FrameworkPages::Share = this;
    gameObject().setActive(false);
}

void SharePage::onRemoved() {
    engine().input().releaseKeys(this);
    if (instance == this) instance = nullptr;
    if (FrameworkPages::Share == this) FrameworkPages::Share = nullptr;
}

void SharePage::onFrame() {
    if (!IsShowing()) return;
    // Back is tested first, so it wins when both keys go down in one frame.
    if (engine().input().heldKeyDown(this, engine::Key::Back)) Close();
    else if (engine().input().heldKeyDown(this, engine::Key::Return)) ShareClick();
}

void SharePage::onDisable() { engine().input().releaseKeys(this); }

bool SharePage::IsShowing() const { return gameObject().activeInHierarchy(); }

void SharePage::Open() {
    gameObject().setActive(true);
    engine().input().holdKeys(this);  // the page under it hears no keys
    AdManager* m = AdManager::instance;
    if (engine::Text* d = Desc.get(); d && m && !m->ShareDesc.empty()) d->text = m->ShareDesc;
    DropPopUpIn(engine(), PopUp.get());
    // The close button grows in late, so the share button is seen first.
    if (engine::GameObject* c = CloseBtn.get()) {
        // Flat in x and y until the tween starts: after 2.5 s of delay and 0.5 s of growth it is
        // full size, 3 s after opening. Without a tweener it must be set to full size at once, or
        // it would stay invisible.
        c->transform().setLocalScale({0, 0, 1});
        engine::TweenArgs a;
        a.duration = 0.5f;
        a.delay = 2.5f;
        a.ease = engine::Ease::spring;
        if (engine::Tweener* tw = engine::Tweener::of(engine())) tw->scaleTo(*c, glm::vec3(1.f), a);
        else c->transform().setLocalScale({1, 1, 1});
    }
}

void SharePage::ShareClick() {
    if (!IsShowing()) return;  // a second tap after the page went
    AdManager* m = AdManager::instance;
    // The mark is stored even without a manager, then with 0 coins.
    MarkAndPayOnce(engine(), AdManager::kIsFBShared, m ? m->ShareCoins : 0, RewardDescType::Sharing);
    // MarkAndPayOnce() has already dealt with the coins, so the share itself is given 0 instead of
    // a second amount.
    if (m) m->FacebookShare(0);
    Close();
}

void SharePage::Close() { gameObject().setActive(false); }

void SharePage::writeState(engine::StateWriter& w) const {
    w.set("shown", IsShowing());
    w.set("IsFBShared", StoredText(engine(), AdManager::kIsFBShared));
}

}  // namespace apex

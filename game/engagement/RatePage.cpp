/*
 * Runs the star-rating pop-up and the buttons that open it. Open() starts with dark stars and no
 * button; StarClick() lights stars and brings up either the rate or the thank-you button. Both
 * buttons mark the game as rated and end in rated(), which fires the static RateSuccessCallBack
 * and then closes the page. RateBtnHandler listens to that event while enabled and switches its
 * own Button off. The page holds the keys from Open() until it is disabled or removed.
 */
#include "game/engagement/RatePage.h"

#include <algorithm>

#include "game/ads/AdManager.h"
#include "game/engagement/PageParts.h"
#include "game/remote/RemoteDocuments.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace apex {

RatePage* RatePage::instance = nullptr;
RateSuccessCheck RatePage::RateSuccessCallBack;

std::string RatePage::StoreLink() { return std::string("market://details?id=") + kPackageIdentifier; }

// The page hides itself once it is registered, so it starts out of sight but can still be reached
// through FrameworkPages::Rate.
void RatePage::onCreate() {
    instance = this;
    FrameworkPages::Rate = this;
    gameObject().setActive(false);
}

void RatePage::onRemoved() {
    engine().input().releaseKeys(this);
    if (instance == this) instance = nullptr;
    if (FrameworkPages::Rate == this) FrameworkPages::Rate = nullptr;
}

void RatePage::onFrame() {
    if (!IsShowing()) return;
    // Keys and a pad: left and right pick the stars, Return takes the button shown, Back closes.
    const engine::Input& in = engine().input();
    if (in.heldKeyDown(this, engine::Key::Back)) {
        Close();
        return;
    }
    // The number of active star objects is the current choice; no field stores it separately.
    int lit = 0;
    for (engine::ObjectRef& star : FillStars)
        if (engine::GameObject* s = star.get(); s && s->activeSelf()) ++lit;
    const int most = static_cast<int>(FillStars.size());
    if (in.heldKeyDown(this, engine::Key::Right) && lit < most) StarClick(lit + 1);
    // StarClick() only lights stars, so the surplus must be darkened first. With 4 of 5 lit,
    // indices 3 and 4 go dark, then StarClick(3) lights 0 to 2 and replaces the rate button with
    // the thank-you one.
    if (in.heldKeyDown(this, engine::Key::Left) && lit > 1) {
        // Fewer stars: the later ones go dark again.
        for (int i = lit - 1; i < most; ++i)
            if (engine::GameObject* s = FillStars[static_cast<std::size_t>(i)].get()) s->setActive(false);
        StarClick(lit - 1);
    }
    // Checked after the arrows, so an arrow and Return in the same frame take the button of the
    // new choice. Before a star is chosen neither button is active and Return does nothing.
    if (in.heldKeyDown(this, engine::Key::Return)) {
        engine::GameObject* rate = RateBtn.get();
        engine::GameObject* thanks = ThankYouBtn.get();
        if (rate && rate->activeSelf()) RateClick();
        else if (thanks && thanks->activeSelf()) ThankYouClick();
    }
}

void RatePage::onDisable() { engine().input().releaseKeys(this); }

bool RatePage::IsShowing() const { return gameObject().activeInHierarchy(); }

void RatePage::Open() {
    gameObject().setActive(true);
    engine().input().holdKeys(this);  // the page under it hears no keys
    // Stars and buttons keep their state while the page is hidden, so every opening clears them
    // and asks for a new choice.
    for (engine::ObjectRef& star : FillStars)
        if (engine::GameObject* s = star.get()) s->setActive(false);
    if (engine::GameObject* b = RateBtn.get()) b->setActive(false);
    if (engine::GameObject* b = ThankYouBtn.get()) b->setActive(false);
    AdManager* m = AdManager::instance;
    // An empty RateDesc leaves the label's present text in place.
    if (engine::Text* d = Desc.get(); d && m && !m->RateDesc.empty()) d->text = m->RateDesc;
    DropPopUpIn(engine(), PopUp.get());
}

void RatePage::StarClick(int StarCount) {
    if (!IsShowing()) return;
    if (engine::GameObject* b = RateBtn.get()) b->setActive(false);
    if (engine::GameObject* b = ThankYouBtn.get()) b->setActive(false);
    // Stars after the tapped one keep what they showed.
    const int lit = std::clamp(StarCount, 0, static_cast<int>(FillStars.size()));
    for (int i = 0; i < lit; ++i)
        if (engine::GameObject* s = FillStars[static_cast<std::size_t>(i)].get()) s->setActive(true);
    // The limit is a fixed count, not a share of FillStars: 3 brings the thank-you button, 4 the
    // rate button.
    if (engine::GameObject* b = (StarCount > 3 ? RateBtn : ThankYouBtn).get()) b->setActive(true);
}

void RatePage::RateClick() {
    if (!IsShowing()) return;  // a second tap after the page went
    AdManager* m = AdManager::instance;
    // Without a manager the game is still marked as rated, with 0 coins. If it was marked before,
    // nothing more is paid but the store page still opens.
    MarkAndPayOnce(engine(), AdManager::kIsRated, m ? m->RateCoins : 0, RewardDescType::Rating);
    OpenLink(engine(), StoreLink());
    rated();
}

void RatePage::ThankYouClick() {
    if (!IsShowing()) return;
    // Uses the same key as RateClick(), so a low rating also ends the chance of the rating coins.
    MarkAndPayOnce(engine(), AdManager::kIsRated, 0, RewardDescType::Rating);
    rated();
}

void RatePage::rated() {
    // Listeners run while the page is still showing; it closes after the last of them.
    RateSuccessCallBack.invoke();
    Close();
}

void RatePage::Close() { gameObject().setActive(false); }

void RatePage::writeState(engine::StateWriter& w) const {
    w.set("shown", IsShowing());
    int lit = 0;
    for (const engine::ObjectRef& star : FillStars)
        if (engine::GameObject* s = star.get(); s && s->activeSelf()) ++lit;
    w.set("starsLit", lit);
    engine::GameObject* rateBtn = RateBtn.get();
    engine::GameObject* thanks = ThankYouBtn.get();
    w.set("rateButton", rateBtn && rateBtn->activeSelf());
    w.set("thankYouButton", thanks && thanks->activeSelf());
    w.set("subscribers", static_cast<int>(RateSuccessCallBack.listenerCount()));
    w.set("IsRated", StoredText(engine(), AdManager::kIsRated));
}

// ----- RateBtnHandler

void RateBtnHandler::onEnable() {
    // A subscription_ of 0 means not subscribed; the test keeps a repeated enable from adding a
    // second listener.
    if (subscription_) return;
    engine::Ref<RateBtnHandler> self = this;
    subscription_ = RatePage::RateSuccessCallBack.addListener([self] {
        if (RateBtnHandler* h = self.get()) h->SuccessCallBack();
    });
}

// The event is static and can outlive this object, so the listener has to be taken out. Zeroing
// the number makes a second call, such as the one from onRemoved(), do nothing.
void RateBtnHandler::onDisable() {
    if (subscription_) RatePage::RateSuccessCallBack.removeListener(subscription_);
    subscription_ = 0;
}

void RateBtnHandler::onRemoved() { onDisable(); }

void RateBtnHandler::onFirstFrame() {
    auto* button = gameObject().getComponent<engine::Button>();
    if (!button) return;
    // A game already rated in an earlier run gets no click listener at all; one rated during this
    // run is switched off by SuccessCallBack().
    if (StoredTrue(engine(), AdManager::kIsRated)) {
        button->interactable = false;
        return;
    }
    button->interactable = true;
    button->addListener([] {
        if (AdManager* m = AdManager::instance) m->ShowRatePopUp();
    });
}

void RateBtnHandler::SuccessCallBack() {
    engine::log::info("---- Rated: the rate button rests");
    if (auto* button = gameObject().getComponent<engine::Button>()) button->interactable = false;
}

}  // namespace apex

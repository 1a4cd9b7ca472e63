/*
 * Offers one follow button at a time and supplies small components that turn a button click into
 * one AdManager action. Two kinds of stored state steer the panel: kScocialBtnType holds the slot
 * to try next, and the kUsedKeys entries tell which services are done. Open() refreshes the coin
 * labels and calls GetBtnDisplay(), which skips used slots, shows the first free one and moves the
 * stored slot on. A click on a panel button runs its action and then calls GetBtnDisplay() again.
 */
#include "game/engagement/SocialBtnsController.h"

#include <array>
#include <string>

#include "game/ads/AdManager.h"
#include "game/engagement/PageParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace apex {

namespace {
// The follow actions' keys, in the order of the slots.
const std::array<const char*, 4> kUsedKeys{"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"};
}  // namespace

SocialBtnsController* SocialBtnsController::instance = nullptr;

void SocialBtnsController::onCreate() {
    instance = this;
    FrameworkPages::SocialBtns = this;
}

void SocialBtnsController::onRemoved() {
    if (instance == this) instance = nullptr;
    if (FrameworkPages::SocialBtns == this) FrameworkPages::SocialBtns = nullptr;
}

void SocialBtnsController::onEnable() { Open(); }

bool SocialBtnsController::IsShowing() const { return gameObject().activeInHierarchy(); }

void SocialBtnsController::Open() {
    // Showing a hidden panel enables it, which opens it: one opening offers one service.
    if (opening_) return;
    // Must be set before setActive(), whose onEnable() calls Open() again. A nested run would show
    // slot 0 and store 1, and the outer run would then replace it with slot 1.
    opening_ = true;
    gameObject().setActive(true);
    const std::array<std::pair<engine::Text*, int>, 4> labels{{{FBCoinsTxt.get(), FBRewardCoins},
                                                               {YoutubeCoinsTxt.get(), YoutubeRewardCoins},
                                                               {TwitterCoinsTxt.get(), TwitterRewardCoins},
                                                               {InstagramCoinsTxt.get(), InstagramRewardCoins}}};
    for (auto [label, coins] : labels)
        if (label) label->text = std::to_string(coins);
    engine::KeyValueStore* store = engine().store();
    // Read before GetBtnDisplay() moves the stored slot, so BtnType is where the search began,
    // possibly 4, and not necessarily the slot shown.
    BtnType = store ? store->getInt(kScocialBtnType, 0) : 0;
    hideAll();
    GetBtnDisplay();
    opening_ = false;
}

void SocialBtnsController::hideAll() {
    for (engine::ObjectRef* b : {&FacebookBtn, &YoutubeBtn, &TwitterBtn, &InstagramBtn})
        if (engine::GameObject* o = b->get()) o->setActive(false);
}

// Searches from the stored slot for an unused service. With 2 stored and Twitter and Instagram
// used, the first pass stores 3, the second stores 0, and the third shows Facebook and stores 1.
void SocialBtnsController::GetBtnDisplay() {
    engine::KeyValueStore* store = engine().store();
    const std::array<engine::ObjectRef*, 4> buttons{&FacebookBtn, &YoutubeBtn, &TwitterBtn, &InstagramBtn};
    // A stored 4 wraps to 0; five passes reach every slot from any start.
    for (int pass = 0; pass < 6; ++pass) {
        hideAll();
        IsFoundPossibility = false;
        std::array<bool, 4> used{};
        bool anyLeft = false;
        for (std::size_t i = 0; i < 4; ++i) {
            // Any text other than "false" counts as used, and a missing key as unused. Without a
            // store all four are unused, so Facebook is shown each time.
            used[i] = store && store->getString(kUsedKeys[i], "false") != "false";
            anyLeft = anyLeft || !used[i];
        }
        // With all four used the panel stays without a button, IsFoundPossibility stays false and
        // the stored slot is left alone.
        if (!anyLeft) return;
        int t = store ? store->getInt(kScocialBtnType, 0) : 0;
        if (t < 0) {
            engine::log::error("---- \"ScocialBtnType\" is " + std::to_string(t) + ": starting again at Facebook");
            t = 0;
        }
        // The range test comes first because t can be 4 here, one past the end of used.
        if (t <= 3 && !used[static_cast<std::size_t>(t)]) {
            if (engine::GameObject* o = buttons[static_cast<std::size_t>(t)]->get()) o->setActive(true);
            IsFoundPossibility = true;
            // The slot advances when a button is shown, not when it is clicked, so an ignored
            // service gives way to the next one at the following opening. Showing slot 3 stores 4.
            if (store) store->setInt(kScocialBtnType, t + 1);
            return;
        }
        if (!store) return;
        store->setInt(kScocialBtnType, t >= 3 ? 0 : t + 1);
    }
}

void SocialBtnsController::FacebookBtnClick() {
    if (AdManager* m = AdManager::instance) m->FBLike(FBRewardCoins);
    // The stored slot already points past Facebook, so the search begins with YouTube and comes
    // back to Facebook only if the other three are used. The other click methods work the same way
    // from their own slots.
    GetBtnDisplay();
}
void SocialBtnsController::YoutubeBtnClick() {
    if (AdManager* m = AdManager::instance) m->YoutubeSubscribe(YoutubeRewardCoins);
    GetBtnDisplay();
}
void SocialBtnsController::TwitterBtnClick() {
    if (AdManager* m = AdManager::instance) m->TwitterFollow(TwitterRewardCoins);
    GetBtnDisplay();
}
void SocialBtnsController::InstagramBtnClick() {
    if (AdManager* m = AdManager::instance) m->InstagramFollow(InstagramRewardCoins);
    GetBtnDisplay();
}

void SocialBtnsController::Close() { gameObject().setActive(false); }

void SocialBtnsController::writeState(engine::StateWriter& w) const {
    w.set("shown", IsShowing());
    std::string offered = "none";
    const std::array<std::pair<const engine::ObjectRef*, const char*>, 4> buttons{
        {{&FacebookBtn, "Facebook"}, {&YoutubeBtn, "YouTube"}, {&TwitterBtn, "Twitter"}, {&InstagramBtn, "Instagram"}}};
    for (auto [b, name] : buttons)
        if (engine::GameObject* o = b->get(); o && o->activeSelf()) offered = name;
    w.set("offered", offered);
    // BtnType dates from the last opening, while the stored slot has moved on since, so the two
    // can differ.
    w.set("BtnType", BtnType);
    w.set("ScocialBtnType", StoredText(engine(), kScocialBtnType));
    for (const char* key : kUsedKeys) w.set(key, StoredText(engine(), key));
}

// ----- single-button components

void OrchestratorButton::onFirstFrame() {
    auto* button = gameObject().getComponent<engine::Button>();
    if (!button) return;
    // The listener belongs to the Button, not to this component, so it holds a Ref and ignores
    // clicks once the component is gone.
    engine::Ref<OrchestratorButton> self = this;
    button->addListener([self] {
        if (OrchestratorButton* h = self.get()) h->Clicked();
    });
}

void FBLikeHandler::Clicked() {
    engine::log::info("---- Like on Facebook");
    if (AdManager* m = AdManager::instance) m->FBLike(RewardCoins);
}

void FBShareHandler::Clicked() {
    engine::log::info("---- Share on Facebook");
    AdManager* m = AdManager::instance;
    if (!m) return;
    // The sharing coins come once per installation, as from the share pop-up.
    const bool first = !StoredTrue(engine(), AdManager::kIsFBShared);
    engine::KeyValueStore* store = engine().store();
    // The value of first has to be read before this runs, because the lambda itself sets the key.
    // A later click still shares, but with 0 coins. The lambda captures locals by reference, so it
    // must run before Clicked() returns.
    auto share = [&] {
        const bool ok = !store || store->setString(AdManager::kIsFBShared, "true");
        m->FacebookShare(first ? RewardCoins : 0);
        return ok;
    };
    // Grouping the writes keeps the mark together with what FacebookShare() stores; without a
    // store the share still goes ahead.
    if (store) store->writeTogether(share);
    else share();
}

void TwitterFollowHandler::Clicked() {
    engine::log::info("---- Follow on Twitter");
    if (AdManager* m = AdManager::instance) m->TwitterFollow(RewardCoins);
}

void YoutubeSubscribeHandler::Clicked() {
    engine::log::info("---- Subscribe on YouTube");
    if (AdManager* m = AdManager::instance) m->YoutubeSubscribe(RewardCoins);
}

void InstagramFollowHandler::Clicked() {
    engine::log::info("---- Follow on Instagram");
    if (AdManager* m = AdManager::instance) m->InstagramFollow(RewardCoins);
}

void ShowAchHandler::Clicked() {
    engine::log::info("---- Show achievements");
    if (AdManager* m = AdManager::instance) m->ShowAchievements();
}

void ShowLBHandler::Clicked() {
    engine::log::info("---- Show leaderboards");
    if (AdManager* m = AdManager::instance) m->ShowLeaderBoards();
}

// ----- privacySystem and openStore

void privacySystem::PrivacyPolicy() { OpenLink(engine(), Host + "/privacy-policy/"); }
// Host is joined unchanged to a path that begins with a slash, so it must not end in one.
void privacySystem::TermsOfUse() { OpenLink(engine(), Host + "/terms-of-use/"); }
void privacySystem::quit() {
    engine::log::info("---- Quit");
    engine().quit();
}

void openStore::IsOpenStore(bool open) { gameObject().setActive(open); }

}  // namespace apex

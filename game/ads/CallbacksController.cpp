/*
 * Pays coin rewards into the balance and announces them in a pop-up that offers a further video.
 * For a watched video, VideoRewardCallback takes the kind and amount pending on AdManager and
 * hands coin rewards to AddCoins, which changes the balance before it opens the pop-up. The
 * pop-up's watch button passes its own callback with the request, and that callback comes back
 * through AddCoins. The full-screen switch at the end stands apart and shares only its stored key
 * with later launches.
 */
#include "game/ads/CallbacksController.h"

#include "game/ads/AdManager.h"
#include "game/core/StaticVariables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"

namespace apex {

CallbacksController* CallbacksController::instance = nullptr;
CoinsAddedPopUp* CoinsAddedPopUp::instance = nullptr;

// ----- CallbacksController

void CallbacksController::onCreate() { instance = this; }
void CallbacksController::onRemoved() {
    // A replacement may have registered already; its pointer must survive this removal.
    if (instance == this) instance = nullptr;
}

void CallbacksController::AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType) {
    StaticVariables::AddTotalCoins(coins);
    engine::log::info("---- Coins added: " + std::to_string(coins) + ", balance " + std::to_string(StaticVariables::mi_TotalCoins));
    // A welcome gift is paid without the pop-up, and so is a repeat video, whose callback closes
    // the pop-up itself.
    if (rewardType == RewardType::WelcomeGift || rewardType == RewardType::WatchVideoAgain) return;
    if (CoinsAddedPopUp* popup = CoinsAddedPopUp::instance) popup->Open(coins, rewardDescType);
}

// VideoRewardType and VideoRewardCoins must still hold the request's values when the result
// arrives, because they are read at that moment.
void CallbacksController::VideoRewardCallback(bool isRewarded) {
    if (!isRewarded) return;
    AdManager* m = AdManager::instance;
    if (!m) return;
    switch (m->VideoRewardType) {
        case RewardType::Coins:
            engine::log::info("---- Video watched: " + std::to_string(m->VideoRewardCoins) + " coins");
            AddCoins(m->VideoRewardCoins, RewardDescType::WatchVideo, RewardType::Coins);
            break;
        case RewardType::DoubleCoins: engine::log::info("---- Video watched for double coins"); break;
        case RewardType::Resume: engine::log::info("---- Video watched to resume"); break;
        default: break;
    }
}

// ----- CoinsAddedPopUp

void CoinsAddedPopUp::onCreate() {
    instance = this;
    bind("Close", &CoinsAddedPopUp::Close);
    bind("WatchVideoClick", &CoinsAddedPopUp::WatchVideoClick);
    // Hiding comes after registration, so Open can still find the hidden pop-up through instance.
    gameObject().setActive(false);
}

void CoinsAddedPopUp::onRemoved() {
    if (instance == this) instance = nullptr;
}

const char* CoinsAddedPopUp::descText(RewardDescType t) {
    switch (t) {
        case RewardDescType::WatchVideo: return "Thank you for Watching!";
        case RewardDescType::Sharing: return "Thank you for Sharing!";
        case RewardDescType::Rating: return "Thank you for Rating!";
        case RewardDescType::Notification:
        case RewardDescType::Other: return "";
        // WelcomeGift lands here: null keeps the present text, while the empty string above clears
        // it.
        default: return nullptr;
    }
}

void CoinsAddedPopUp::Open(int Coins, RewardDescType rewardType) {
    gameObject().setActive(true);
    if (engine::Text* d = Desc.get())
        if (const char* line = descText(rewardType)) d->text = line;
    if (engine::Text* r = RewardDesc.get()) r->text = "Your reward " + std::to_string(Coins) + " Coins";
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (engine::GameObject* p = PopUp.get()) {
        // Starts 1000 units up and springs to the local origin in 0.4 seconds; without a tweener
        // it is put there at once.
        p->transform().setLocalPosition({0, 1000, 0});
        if (tw) {
            engine::TweenArgs a;
            a.duration = 0.4f;
            a.ease = engine::Ease::spring;
            a.local = true;
            tw->moveTo(*p, glm::vec3(0.f), a);
        } else {
            p->transform().setLocalPosition({0, 0, 0});
        }
    }
    if (engine::GameObject* c = CloseBtn.get()) {
        // A reopened pop-up may still have the last opening's scale tween waiting; left running,
        // it would fight the reset below.
        if (tw) tw->stop(*c);
        c->transform().setLocalScale({1, 1, 1});
        if (tw) {
            c->transform().setLocalScale({0, 0, 1});
            engine::TweenArgs a;
            a.duration = 0.5f;
            // The button stays at zero scale for 2.5 seconds and is full size at about 3 seconds.
            a.delay = 2.5f;
            a.ease = engine::Ease::spring;
            tw->scaleTo(*c, glm::vec3(1.f), a);
        }
    }
}

void CoinsAddedPopUp::Close() { gameObject().setActive(false); }

void CoinsAddedPopUp::WatchVideoClick() {
    AdManager* m = AdManager::instance;
    if (!m) return;
    // The video can outlast the pop-up, so the callback holds a Ref and tests it before closing.
    engine::Ref<CoinsAddedPopUp> self = this;
    m->ShowRewardVideoWithCallback([self](bool rewarded) {
        AdManager* m = AdManager::instance;
        if (!rewarded || !m) return;
        const int n = m->RewardToWatchAnotherVideo;
        if (CallbacksController* cc = CallbacksController::instance)
            cc->AddCoins(n, RewardDescType::WatchVideo, RewardType::WatchVideoAgain);
        m->ShowToast(std::to_string(n) + " coins added successfully");
        if (CoinsAddedPopUp* p = self.get()) p->Close();
        m->ShowToast(std::to_string(n) + " Coins added successfully");
    });
}

void CoinsAddedPopUp::OnBtnClick(const std::string& name) {
    if (name == "Btn_Close") Close();
    else if (name == "Btn_WatchVideo") WatchVideoClick();
}

void CoinsAddedPopUp::writeState(engine::StateWriter& w) const {
    w.set("shown", gameObject().activeSelf());
    w.set("Desc", Desc.get() ? Desc.get()->text : std::string());
    w.set("RewardDesc", RewardDesc.get() ? RewardDesc.get()->text : std::string());
}

// ----- FullScreenController

void FullScreenController::onCreate() {
    bind("ShowFullScreen", &FullScreenController::ShowFullScreen);
    engine::KeyValueStore* store = engine().store();
    if (store && store->getInt(kEnableFullScreen, 0) != 0) {
        // The switch has run once on this machine: later launches open full screen.
        engine().screen().fullScreen = true;
        return;
    }
    engine().screen().fullScreen = false;
    invoke("ShowFullScreen", 1.f);
}

void FullScreenController::ShowFullScreen() {
    engine().screen().fullScreen = true;
    // Stored only once the switch has run, so a launch that ends within the first second repeats
    // it.
    if (engine::KeyValueStore* store = engine().store()) store->setInt(kEnableFullScreen, 1);
}

}  // namespace apex

/*
 * Decides when a page gets an ad and which network's turn it is, leaving the loading and showing
 * to AdController. onCreate registers the singletons and the methods callable by name;
 * onFirstFrame then starts the route to the menu, resets the rotation and pays coins left from an
 * earlier run. RunActions turns a page visit into requests and delayed ShowAd calls, while
 * interstitials and rewarded videos each walk their own rotation list. A video's result returns
 * through VideoWatchedSuccessfully, to the stored callback or else to CallbacksController. The
 * scene-load count tells both the start-up and a waiting callback that the player has moved on.
 */
#include "game/ads/AdManager.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "game/ads/AdController.h"
#include "game/ads/CallbacksController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/os/LinkOpener.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

AdManager* AdManager::instance = nullptr;

namespace {

// Gives the form used in the log: {1, 2, 3} becomes "[1, 2, 3]" and an empty list "[]".
std::string listText(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s + "]";
}

// A position outside the list reads as 0, the code of an empty slot, so callers may pass the -1 of
// a rotation that has not started or an index left over from a longer list.
int entryAt(const std::vector<int>& list, int position) {
    return position >= 0 && position < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(position)] : 0;
}

// For callers that cannot go on without the networks: the missing controller is logged here, so
// they only need to return on null.
AdController* controller() {
    AdController* c = AdController::instance;
    if (!c) engine::log::error("---- No ad networks in this run");
    return c;
}

// Coins promised for after a wait, kept in the save until they are paid, so
// a quit during the wait does not lose them: paid at the next launch.
constexpr const char* kPendingRewards = "pending_rewards";

// Writes one row per promise and returns its key, which payBooked later needs to remove it. The
// new number is the last row's plus one, so it relies on the rows coming back in key order;
// padding to 12 digits makes text order match number order. After "000000000007" comes
// "000000000008", and 50 coins with description value 1 are stored as "50 1".
std::string bookReward(engine::KeyValueStore& store, int coins, RewardDescType desc) {
    const auto rows = store.rows(kPendingRewards);
    const long long next = rows.empty() ? 1 : std::strtoll(rows.back().key.c_str(), nullptr, 10) + 1;
    char key[24];
    std::snprintf(key, sizeof key, "%012lld", next);
    store.putRow(kPendingRewards, key, std::to_string(coins) + " " + std::to_string(static_cast<int>(desc)));
    return key;
}

// A link's query value: everything but unreserved characters percent-encoded.
std::string queryValue(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned because isalnum is undefined for negative values other than
    // EOF, and because both hex digits must index 0 to 15. A slash, 0x2F, gives 2 and 15 and so
    // becomes "%2F".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string AdManager::categoryDocument(GameCategory c) {
    switch (c) {
        case GameCategory::Driving: return "/quillforge/categoryxmls/Driving.xml";
        case GameCategory::Simulation: return "/quillforge/categoryxmls/Simulation.xml";
        case GameCategory::Action: return "/quillforge/categoryxmls/Action.xml";
        case GameCategory::Racing: return "/quillforge/categoryxmls/Racing.xml";
        case GameCategory::Casual: return "/quillforge/categoryxmls/Casual.xml";
        case GameCategory::Tapping: return "/ads2018/Tapping.xml";
        case GameCategory::Match3: return "/quillforge/categoryxmls/Match3.xml";
        case GameCategory::Other: return "/quillforge/categoryxmls/Innovative.xml";
    }
    // Reached only by a value outside the listed categories; the empty text then ends up as
    // MenuAdUrl.
    return "";
}

const char* AdManager::pageTypeName(PageType p) {
    switch (p) {
        case PageType::Menu: return "Menu";
        case PageType::LvlSelection: return "LvlSelection";
        case PageType::Upgrade: return "Upgrade";
        case PageType::InGame: return "InGame";
        case PageType::LC: return "LC";
        case PageType::LF: return "LF";
        case PageType::PreLF: return "PreLF";
    }
    return "?";
}

// ----- lifecycle

void AdManager::onCreate() {
    instance = this;
    AdOrchestrator::instance = this;
    // Makes LastAdShownTime + AdDelay equal 0, so with an unchanged AdDelay the first ShowAd does
    // not have to wait out a delay.
    LastAdShownTime = -AdDelay;
    MenuAdUrl = categoryDocument(Game_Category);
    // These names are the ones invoke and cancelInvoke use further down. A method renamed or added
    // for delayed calls needs the same text in both places.
    bind("ShowAd", &AdManager::ShowAd);
    bind("RequestAdWithDelay", &AdManager::RequestAdWithDelay);
    bind("ShowRatePopUp", &AdManager::ShowRatePopUp);
    bind("ShowSharePopUp", &AdManager::ShowSharePopUp);
    bind("LoadFirstScene", &AdManager::LoadFirstScene);
}

void AdManager::onEnable() {
    // The count goes up before OnSceneLoaded runs, because that method compares it with
    // startupLoads_ to see whether the load just finished left the start scene. Single and
    // additive loads both count.
    sceneListener_ = engine().addSceneLoadedListener([this](int index, engine::LoadMode mode) {
        ++sceneLoads_;
        OnSceneLoaded(index, mode);
    });
}

void AdManager::onDisable() {
    if (sceneListener_) engine().removeSceneLoadedListener(sceneListener_);
    // Zero means no listener is registered, so a second onDisable does not remove it again.
    sceneListener_ = 0;
}

void AdManager::onRemoved() {
    // The pointers are cleared only while they still name this object; a successor that has
    // already registered itself keeps its place.
    if (instance == this) instance = nullptr;
    if (AdOrchestrator::instance == this) AdOrchestrator::instance = nullptr;
}

// startupLoads_ has to be set before LoadFirstScene, since the menu sequence started there
// compares it with sceneLoads_ after its wait.
void AdManager::onFirstFrame() {
    startupLoads_ = sceneLoads_;  // the start scene: where the start-up route begins
    setLoading(true);
    LoadFirstScene();
    if (engine::KeyValueStore* store = engine().store()) {
        // SessionCount holds the number of earlier launches, not counting this one: the first run
        // reads 0 and stores 1.
        SessionCount = store->getInt(kSessionCount, 0);
        store->setInt(kSessionCount, SessionCount + 1);
    }
    gameObject().setName("AdManager");
    SetInitialAdIndex();
    PayLeftoverRewards();
}

// Pays every row it finds, so it belongs at launch, before this run books anything. A row whose
// AddCoinsWithDelay is still waiting would be paid here and again when the wait ends.
void AdManager::PayLeftoverRewards() {
    engine::KeyValueStore* store = engine().store();
    if (!store) return;
    for (const auto& row : store->rows(kPendingRewards)) {
        // A body must be exactly a number, one space and a number. For "50 1" the first parse
        // stops at the space with coins 50, and the second must stop at the end with desc 1.
        // from_chars reports a number too large for int as an error instead of wrapping it.
        int coins = 0, desc = -1;
        const char* p = row.body.data();
        const char* end = p + row.body.size();
        auto [afterCoins, e1] = std::from_chars(p, end, coins);
        const bool spaced = e1 == std::errc() && afterCoins < end && *afterCoins == ' ';
        // Without the space there is nothing to parse next, so a failed result is made up and the
        // check below handles both cases alike.
        auto [afterDesc, e2] = spaced ? std::from_chars(afterCoins + 1, end, desc) : std::from_chars_result{end, std::errc::invalid_argument};
        // The range check on desc comes before the cast to RewardDescType further down, so a
        // damaged row cannot yield a value beyond Other. A row that fails is removed, or it would
        // be reported again at every launch.
        if (!spaced || e2 != std::errc() || afterDesc != end || coins < 1 || desc < 0 ||
            desc > static_cast<int>(RewardDescType::Other)) {
            engine::log::error("---- A promised reward that does not read is dropped: '" + row.body + "'");
            store->removeRow(kPendingRewards, row.key);
            continue;
        }
        engine::log::info("---- Coins promised in the last run: " + std::to_string(coins));
        payBooked(row.key, coins, static_cast<RewardDescType>(desc));
    }
}

// Pays coins and takes their booking away as one step. An empty key means the promise was never
// booked because there is no store, so there is no row to remove.
void AdManager::payBooked(const std::string& key, int coins, RewardDescType desc) {
    CallbacksController* cc = CallbacksController::instance;
    // Leaving before the row is touched is what keeps a booked promise for PayLeftoverRewards at
    // the next launch.
    if (!cc) {
        engine::log::error("---- No reward callbacks in this run: the coins wait for the next launch");
        return;
    }
    engine::KeyValueStore* store = engine().store();
    // Removing the row and adding the coins run inside one writeTogether, so that a quit between
    // them does not leave a paid promise still booked or a removed one unpaid. The returned value
    // tells the store whether the removal worked.
    auto pay = [&] {
        const bool ok = key.empty() || !store || store->removeRow(kPendingRewards, key);
        cc->AddCoins(coins, desc, RewardType::Coins);
        return ok;
    };
    if (store) store->writeTogether(pay);
    else pay();
}

void AdManager::setLoading(bool on) {
    if (engine::GameObject* l = Loading.get()) l->setActive(on);
}

// ----- start-up

void AdManager::LoadFirstScene() {
    setLoading(false);
    engine::KeyValueStore* store = engine().store();
    // Until this key exists the gift page opens instead of the menu. A run without a store has no
    // keys and so takes this branch every time.
    if (!store || !store->hasKey(kIsGotWelcomeGift)) {
        engine::log::info("---- First launch: the welcome gift");
        if (FrameworkPage* gift = FrameworkPages::WelcomeGift) gift->Open();
        else engine::log::error("---- No welcome gift page in this run");
        return;
    }
    if (!IsMenuLoaded) {
        engine::log::info("---- Waiting for the menu");
        setLoading(true);
        // With a menu image already set the menu need not wait; otherwise it is held back for 8
        // seconds. Another OpenMenuScene call with a shorter wait can open it sooner.
        OpenMenuScene(menuAdImg.empty() ? 8.f : 0.f, false);
    }
}

void AdManager::OpenMenuScene(float waitTime, bool IsFromXml) { startSequence(OpenMenuSceneSteps(waitTime, IsFromXml)); }

engine::Sequence AdManager::OpenMenuSceneSteps(float waitTime, bool IsFromXml) {
    co_await engine::WaitSeconds{waitTime};
    // Several of these sequences may be waiting at once. The first to get through opens the menu
    // and the later ones end here.
    if (IsMenuLoaded) co_return;
    // Someone else (a script, a deep link) has already taken the player on:
    // the start-up is over and must not pull them back to the menu.
    if (startupLoads_ >= 0 && sceneLoads_ != startupLoads_) {
        engine::log::info("---- Another scene was opened meanwhile; the menu stays closed");
        setLoading(false);
        co_return;
    }
    engine::log::info(std::string("---- Opening the menu (from the configuration: ") + (IsFromXml ? "true" : "false") + ")");
    cancelInvoke("OpenMenuScene");
    // The loading indicator is left on at this point; OnSceneLoaded hides it when the scene with
    // build index 1 has arrived.
    engine().loadScene(1);
    IsMenuLoaded = true;
}

void AdManager::OnSceneLoaded(int buildIndex, engine::LoadMode mode) {
    engine::log::info(std::string("---- Scene loaded, mode ") + (mode == engine::LoadMode::Single ? "Single" : "Additive"));
    // The start-up's loading indicator goes with the start scene when someone else moved on.
    if (buildIndex != 1 && !IsMenuLoaded && startupLoads_ >= 0 && sceneLoads_ != startupLoads_) setLoading(false);
    if (buildIndex != 1) return;
    setLoading(false);
    // The image page opens at most once per run, however often the player returns to the menu. The
    // flag is set even when the page is missing, so that error is logged once too.
    if (AdInPages[0] == 1 && !menuAdImg.empty() && !IsMenuAdOpened) {
        if (FrameworkPage* page = FrameworkPages::MenuAd) page->Open();
        else engine::log::error("---- No menu image page in this run");
        IsMenuAdOpened = true;
    }
}

// ----- rotation

void AdManager::advance(const std::vector<int>& list, int& position, int& counter) {
    if (list.empty()) return;
    do {
        ++counter;
        if (++position >= static_cast<int>(list.size())) position = 0;
    } while (entryAt(list, position) == 0 && counter < 3);
}

void AdManager::setNextInterstitialAdIndex() { advance(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount); }
void AdManager::setNextVideoAdIndex() { advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount); }

// Valid codes are 0 for an empty slot and 1 to 3 for a network. [1, 5] and [0, 0] are both
// replaced, while a list with no entries is kept and means no ads of that kind: its position stays
// at -1, which ShowAd and the video methods refuse.
void AdManager::checkRotation(std::vector<int>& list, const char* name) {
    const bool unknown = std::any_of(list.begin(), list.end(), [](int c) { return c < 0 || c > 3; });
    const bool allEmpty = !list.empty() && std::all_of(list.begin(), list.end(), [](int c) { return c == 0; });
    if (!unknown && !allEmpty) return;
    engine::log::error(std::string("----------- ") + name + " " + listText(list) +
                       (unknown ? " holds an unknown network code" : " has only empty slots") +
                       "; the built-in [1, 2, 3] is used");
    list = {1, 2, 3};
}

// Must run again whenever a rotation list is replaced, because the positions index into the old
// one. The lists are checked first so that advance works on valid codes. Starting from -1, the
// first step lands on slot 0, or for [0, 2, 1] on slot 1.
void AdManager::SetInitialAdIndex() {
    checkRotation(RotationAdsList, "RotationAdsList");
    checkRotation(RotationVideoAdsList, "RotationVideoAdsList");
    engine::log::info("---- Rotation positions reset");
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    RotationAdCheckCount = 0;
    setNextInterstitialAdIndex();
    RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

// ----- page actions

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    engine::log::info(std::string("---- RunActions ") + pageTypeName(CurrentPage));
    // An entry switches its page on when it holds its own index plus one: 2 at index 1 for level
    // selection, up to 6 at index 5 for LF. Any other value leaves that page without an ad.
    auto slot = [this](int index, int code) { return AdInPages[static_cast<std::size_t>(index)] == code; };
    switch (CurrentPage) {
        case PageType::Menu:
            if (GameServices* gs = GameServices::instance) gs->CheckAutoSignIn();
            // The menu loads ahead for level selection and upgrade, which only show. In the same
            // way InGame loads for LC, PreLF and LF.
            if (slot(1, 2) || slot(2, 3)) RequestAd();
            RequestRewardVideo();
            break;
        case PageType::LvlSelection:
            RequestRewardVideo();
            if (slot(1, 2)) invoke("ShowAd", LsAdDelay);
            break;
        case PageType::Upgrade:
            RequestRewardVideo();
            if (slot(2, 3)) invoke("ShowAd", LsAdDelay);
            break;
        case PageType::InGame:
            RequestRewardVideo();
            if (slot(3, 4) || slot(4, 5) || slot(5, 6)) RequestAd();
            break;
        case PageType::LC:
            // The pop-up's result is not used, so a level can get both a pop-up after
            // PopUpDelayTime and an ad after LcAdDelay.
            CheckAndDisplayPopUp(LvlNo);
            if (slot(3, 4)) invoke("ShowAd", LcAdDelay);
            if (GameServices* gs = GameServices::instance) gs->Check_UnlockAchievement(LvlNo);
            if (score >= 1) SubmitScore(score);
            break;
        case PageType::LF:
            if (slot(5, 6)) invoke("ShowAd", LfAdDelay);
            break;
        case PageType::PreLF:
            if (slot(4, 5)) invoke("ShowAd", PreLfAdDelay);
            break;
    }
}

bool AdManager::isWifi_OR_Data_Availble() const { return engine().online(); }

void AdManager::RequestAd() {
    engine::log::info("---- RequestAd");
    if (!isWifi_OR_Data_Availble()) return;
    // Drops a request still waiting, so that repeated page visits leave one pending load rather
    // than several. When offline the method has already returned and an earlier request stays
    // scheduled.
    cancelInvoke("RequestAdWithDelay");
    const double t = LastAdShownTime + AdDelay;
    const double now = engine().time().time();
    // Loads halfway through the remaining wait, so the ad has time to arrive before it may be
    // shown. With AdDelay 30, an ad shown at 100 and now at 110, 20 seconds remain and the load
    // starts at 120.
    if (now < t) invoke("RequestAdWithDelay", static_cast<float>((t - now) * 0.5));
    else RequestAdWithDelay();
    engine::log::info(std::string("---- IsEnableKestrelInterstital ") +
                      (AdController::instance && AdController::instance->IsEnableKestrelInterstital ? "true" : "false"));
}

void AdManager::RequestAdWithDelay() {
    AdController* ads = controller();
    if (!ads) return;
    const int c = entryAt(RotationAdsList, AdIndexAtRAdsList);
    if (RotationAdsList.size() >= 2 && RotationAdsList[1] != 0 && c == 2) ads->RequestAdmobInterstitial();
    if (!RotationAdsList.empty() && RotationAdsList[0] != 0 && c == 1) ads->LoadIronSourceInterstitial();
    // Kestrel is switched on if code 3 stands anywhere in the list, not just at the current
    // position, and nothing in this class switches it off again.
    if (std::find(RotationAdsList.begin(), RotationAdsList.end(), 3) != RotationAdsList.end())
        ads->IsEnableKestrelInterstital = true;
    engine::log::info(std::string("---- IsEnableKestrelInterstital ") + (ads->IsEnableKestrelInterstital ? "true" : "false"));
}

void AdManager::ShowAd() {
    const double now = engine().time().time();
    const int code = entryAt(RotationAdsList, AdIndexAtRAdsList);
    engine::log::info("---- ShowAd at " + std::to_string(now) + ", allowed from " + std::to_string(LastAdShownTime + AdDelay) +
                      ", position " + std::to_string(AdIndexAtRAdsList) + ", network " + std::to_string(code) + " of " +
                      std::to_string(RotationAdsList.size()));
    // Ads are kept at least AdDelay apart. With AdDelay 30 and an ad at 40, a call at 60 is
    // refused without moving the rotation, and one at 70 goes through.
    if (AdIndexAtRAdsList >= 0 && !RotationAdsList.empty() && now >= LastAdShownTime + AdDelay) {
        AdController* ads = AdController::instance;
        if (code == 1 && ads) ads->ShowIronSourceInterstitial();
        else if (code == 2 && ads) ads->ShowAdmobInterstitial();
        else if (code == 3 && ads) ads->ShowKestrelAd();
        else engine::log::error("----------- Ads Not Activated");
        // The delay restarts and the rotation moves on whatever came of the attempt, so a network
        // with nothing to show does not hold the turn. With [1, 2, 3] the calls go to IronSource,
        // AdMob, Kestrel and then IronSource again.
        LastAdShownTime = now;
        RotationAdCheckCount = 0;
        setNextInterstitialAdIndex();
    } else {
        engine::log::error("------- Wait for addelay or Ads Not Activated");
    }
}

// Schedules at most one pop-up per level and returns whether it did. Rating comes first: a level
// in both lists offers sharing only once the stored rating mark is no longer "false".
bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
    engine::KeyValueStore* store = engine().store();
    // The marks are texts, not booleans. A missing key or a missing store reads as "false",
    // meaning not done yet.
    auto stored = [store](const std::string& key) { return store ? store->getString(key, "false") : std::string("false"); };
    auto listed = [LvlNo](const std::vector<int>& v) { return std::find(v.begin(), v.end(), LvlNo) != v.end(); };
    const bool online = isWifi_OR_Data_Availble();
    if (online && listed(RatingPopInLevels) && stored(kIsRated) == "false") {
        invoke("ShowRatePopUp", PopUpDelayTime);
        return true;
    }
    if (online && listed(SharingPopInLevels) && stored(kIsFBShared) == "false") {
        invoke("ShowSharePopUp", PopUpDelayTime);
        return true;
    }
    return false;
}

void AdManager::ShowRatePopUp() {
    if (FrameworkPage* rate = FrameworkPages::Rate) rate->Open();
    else engine::log::error("---- No rate page in this run");
}

void AdManager::ShowSharePopUp() {
    if (FrameworkPage* share = FrameworkPages::Share) share->Open();
    else engine::log::error("---- No share page in this run");
}

void AdManager::SubmitScore(int score) {
    if (GameServices* gs = GameServices::instance) gs->SubmitScoreToLB(score);
}

// ----- rewarded videos

void AdManager::RequestRewardVideo() {
    AdController* ads = controller();
    if (!ads) return;
    // Only AdMob is asked to load here, once for each slot holding 2; code 3 just sets a flag
    // below, and code 1 gets no request.
    for (int code : RotationVideoAdsList)
        if (code == 2) ads->RequestAdmobRewardBasedVideo();
    for (int code : RotationVideoAdsList) {
        if (code == 3) {
            ads->IsEnableKestrelReward = true;
            break;
        }
        engine::log::info(std::string("---- IsEnableKestrelReward ") + (ads->IsEnableKestrelReward ? "true" : "false"));
    }
}

void AdManager::ShowRewardVideo(int coins, RewardType type) {
    engine::log::info("---- ShowRewardVideo at position " + std::to_string(AdIndexAtVideoRAdsList));
    // Kept in fields because the result arrives later and VideoRewardCallback is passed only
    // whether the video was rewarded, not the amount.
    VideoRewardCoins = coins;
    VideoRewardType = type;
    if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
    AdController* ads = controller();
    if (!ads) return;
    // A callback left from a request that showed nothing must not take this
    // video's reward.
    if (RewardSuccessEvent && !ads->videoInFlight()) {
        engine::log::info("---- A video callback with no video was dropped");
        RewardSuccessEvent = nullptr;
    }
    switch (entryAt(RotationVideoAdsList, AdIndexAtVideoRAdsList)) {
        case 1: ads->ShowIronSourceRewardVideo(); break;
        case 2: ads->ShowAdmobRewardBasedVideo(); break;
        case 3: ads->ShowKestrelRewardedVideoAd(); break;
        default: break;
    }
    // The turn passes on even if the network showed nothing or refused the request, so the next
    // request tries another slot where the list has one.
    RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    engine::log::info("---- ShowRewardVideoWithCallback at position " + std::to_string(AdIndexAtVideoRAdsList));
    AdController* ads = controller();
    // A video on screen keeps its own callback; the request is refused below.
    if (!ads || !ads->videoInFlight()) {
        RewardSuccessEvent = std::move(SuccessCallback);
        // Remembers the scene count at the time of asking. If it is 4 now and 5 when the result
        // arrives, VideoWatchedSuccessfully drops the result instead of calling into a page that
        // may be gone.
        callbackSceneLoads_ = sceneLoads_;
    }
    if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty() || !ads) return;
    switch (entryAt(RotationVideoAdsList, AdIndexAtVideoRAdsList)) {
        case 1: ads->ShowIronSourceRewardVideo(); break;
        case 2: ads->ShowAdmobRewardBasedVideo(); break;
        case 3: ads->ShowKestrelRewardedVideoAd(); break;
        default: break;
    }
    RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

// One result goes to one receiver: the waiting callback if there is one, otherwise
// CallbacksController. A result dropped for a changed scene is not passed to the controller
// either.
void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    engine::log::info(std::string("---- Video result: ") + (isRewarded ? "rewarded" : "not rewarded"));
    if (RewardSuccessEvent) {
        // The callback is taken out and the field cleared before the call, so a callback that asks
        // for another video can store a new one without losing it afterwards.
        RewardVideoCallback cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = nullptr;
        // The page that asked may have gone with its scene; its reward goes nowhere.
        if (callbackSceneLoads_ != sceneLoads_) {
            engine::log::info("---- The page that asked for this video has gone; its result is dropped");
            return;
        }
        cb(isRewarded);
        return;
    }
    if (CallbacksController* cc = CallbacksController::instance) cc->VideoRewardCallback(isRewarded);
}

// Drops the callback without calling it, so the page that asked gets no answer. Otherwise the
// callback would stay behind and could take the result of a later video.
void AdManager::VideoNotShown() {
    if (!RewardSuccessEvent) return;
    engine::log::info("---- No video was shown; the request's callback is dropped");
    RewardSuccessEvent = nullptr;
}

// ----- share and social

void AdManager::FacebookShare(int rewardCoins) {
    // The native bridge has priority over the web page. There ShareUrl travels as a value inside
    // another link, so it is encoded; a bare "&" in it would end the value early.
    if (NativeBridge* b = NativeBridge::instance) b->FBShare(ShareUrl);
    else if (engine::LinkOpener* opener = engine::LinkOpener::of(engine()))
        opener->open("https://www.facebook.com/sharer/sharer.php?u=" + queryValue(ShareUrl));
    // Amounts below 1 are not booked, in line with PayLeftoverRewards, which discards such rows.
    if (rewardCoins >= 1) startSequence(AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing));
}

void AdManager::ShareIT() {
    if (NativeBridge* b = NativeBridge::instance) b->shareIt(static_cast<int>(RewardDescType::Sharing));
    else engine::log::info("---- Share: " + ShareUrl);
}

void AdManager::socialAction(const std::string& url, const std::string& key, int rewardCoins) {
    if (engine::LinkOpener* opener = engine::LinkOpener::of(engine())) opener->open(url);
    else engine::log::info("---- Link: " + url);
    engine::KeyValueStore* store = engine().store();
    // One service pays once; its mark and the promised coins are saved together.
    const bool usedBefore = store && store->getString(key, "false") == "true";
    auto act = [&] {
        const bool ok = !store || store->setString(key, "true");
        if (rewardCoins >= 1) {
            if (usedBefore) engine::log::info("---- " + key + " before: no coins this time");
            else startSequence(AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing));
        }
        return ok;
    };
    if (store) store->writeTogether(act);
    else act();
}

// Each service has its own stored mark. Changing one of these key texts would forget earlier uses
// and pay players a second time.
void AdManager::FBLike(int rewardCoins) { socialAction(FacebookPageUrl, "FacebookUsed", rewardCoins); }
void AdManager::YoutubeSubscribe(int rewardCoins) { socialAction(YoutubeChannelUrl, "YoutubeUsed", rewardCoins); }
void AdManager::TwitterFollow(int rewardCoins) { socialAction(TwitterProfileUrl, "TwitterUsed", rewardCoins); }
void AdManager::InstagramFollow(int rewardCoins) { socialAction(InstagramProfileUrl, "InstagramUsed", rewardCoins); }

engine::Sequence AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    // Runs up to the wait when started: the booking joins the caller's save.
    engine::KeyValueStore* store = engine().store();
    // Without a store the key stays empty and the promise lives only in this sequence, so a quit
    // during the wait loses it.
    const std::string booked = store ? bookReward(*store, coins, TypeofDesc) : std::string();
    co_await engine::WaitSeconds{waitTime};
    payBooked(booked, coins, TypeofDesc);
}

// ----- forwarding

void AdManager::ShowLeaderBoards() {
    // The forwarding methods from here on rely on optional parts; when one is missing they do
    // nothing or write a log line, so callers need not check first.
    if (GameServices* gs = GameServices::instance) gs->ShowLeaderBoards();
}
void AdManager::ShowAchievements() {
    if (GameServices* gs = GameServices::instance) gs->ShowAchievements();
}
void AdManager::UnlockAchievements(int LvlNo) {
    if (GameServices* gs = GameServices::instance) gs->Check_UnlockAchievement(LvlNo);
}
void AdManager::ShowMoreGames() {
    if (NativeBridge* b = NativeBridge::instance) b->ShowMoreGames();
    else engine::log::info("---- More games: not available in this run");
}
void AdManager::ShowToast(const std::string& msg) {
    if (NativeBridge* b = NativeBridge::instance) b->ShowToastMsg(msg);
    else engine::log::info("Toast: " + msg);
}
void AdManager::ShowSocialBtns() {
    if (FrameworkPage* p = FrameworkPages::SocialBtns) p->Open();
}
void AdManager::HideSocialBtns() {
    if (FrameworkPage* p = FrameworkPages::SocialBtns) p->Close();
}
void AdManager::ShowLCMoreGames() {
    if (FrameworkPage* p = FrameworkPages::LCMoreGames) p->Open();
}
void AdManager::HideLCMoreGames() {
    if (FrameworkPage* p = FrameworkPages::LCMoreGames) p->Close();
}
void AdManager::GoToPush() {
    if (!engine().loadScene("PushController")) engine::log::error("---- There is no scene \"PushController\"");
}

// ----- state

void AdManager::writeState(engine::StateWriter& w) const {
    w.set("SessionCount", SessionCount);
    if (engine::KeyValueStore* store = engine().store())
        w.set("pendingRewards", static_cast<int>(store->rows(kPendingRewards).size()));
    w.set("IsMenuLoaded", IsMenuLoaded);
    w.set("IsMenuAdOpened", IsMenuAdOpened);
    w.set("AdInPages", std::vector<int>(AdInPages.begin(), AdInPages.end()));
    w.set("RotationAdsList", RotationAdsList);
    w.set("AdIndexAtRAdsList", AdIndexAtRAdsList);
    w.set("RotationAdCheckCount", RotationAdCheckCount);
    w.set("RotationVideoAdsList", RotationVideoAdsList);
    w.set("AdIndexAtVideoRAdsList", AdIndexAtVideoRAdsList);
    w.set("RotationVideoAdCheckCount", RotationVideoAdCheckCount);
    w.set("AdDelay", AdDelay);
    w.set("LastAdShownTime", LastAdShownTime);
    w.set("LcAdDelay", LcAdDelay);
    w.set("LfAdDelay", LfAdDelay);
    w.set("PreLfAdDelay", PreLfAdDelay);
    w.set("LsAdDelay", LsAdDelay);
    w.set("VideoRewardCoins", VideoRewardCoins);
    w.set("VideoRewardType", static_cast<int>(VideoRewardType));
    // A callback cannot be written out, so the state records only whether one is waiting.
    w.set("RewardSuccessEvent", static_cast<bool>(RewardSuccessEvent));
    w.set("menuAdImg", menuAdImg);
    w.set("MenuAdUrl", MenuAdUrl);
    w.set("WelcomeGiftReward", WelcomeGiftReward);
    w.set("RewardToWatchAnotherVideo", RewardToWatchAnotherVideo);
}

}  // namespace apex

/*
 * Puts three ad networks behind one component: each show call tries its preferred network first
 * and falls back on the others. onCreate finds the networks, onFirstFrame hooks up their events
 * and starts them, and onRemoved unhooks them. For rewarded videos, the reward event only sets
 * IsVideoRewarded; the closing event hands the result to report, which tells AdManager.
 * videoInFlight_ spans the time from the show to that result, so one video gives at most one
 * result and a second cannot be started meanwhile.
 */
#include "game/ads/AdController.h"

#include "game/ads/AdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/services/ads/LocalAdService.h"

namespace apex {

using engine::log::error;
using engine::log::info;
namespace ads = engine::ads;

// Set by onCreate and cleared by onRemoved, so it is null before the first and after the last;
// callers have to test it.
AdController* AdController::instance = nullptr;

namespace {
const char* yes(bool b) { return b ? "true" : "false"; }
}  // namespace

void AdController::onCreate() {
    instance = this;
    if (auto* local = ads::LocalAdService::of(engine())) {
        // A network that was set beforehand is kept; only the empty pointers are filled from the
        // local service.
        if (!admob) admob = &local->admob();
        if (!ironSource) ironSource = &local->ironSource();
        if (!kestrel) kestrel = &local->kestrel();
        // An ad on screen covers the game as another app would.
        local->pauseListener = [this](bool covered) { OnApplicationPause(covered); };
    }
}

void AdController::onRemoved() {
    // If another controller has taken over the pointer since, it is left in place.
    if (instance == this) instance = nullptr;
    if (auto* local = ads::LocalAdService::of(engine())) local->pauseListener = nullptr;
    // Null unless onFirstFrame ran with an AdMob network, as only that sets it.
    if (auto* v = AdmobRewardBasedVideo) {
        v->OnAdLoaded = nullptr;
        v->OnAdFailedToLoad = nullptr;
        v->OnAdOpening = nullptr;
        v->OnAdStarted = nullptr;
        v->OnAdRewarded = nullptr;
        v->OnAdClosed = nullptr;
        v->OnAdLeavingApplication = nullptr;
    }
    if (ironSource) {
        // Handlers point at this component; the network outlives it.
        ironSource->InterstitialAdReadyEvent = nullptr;
        ironSource->InterstitialAdLoadFailedEvent = nullptr;
        ironSource->InterstitialAdShowSucceededEvent = nullptr;
        ironSource->InterstitialAdShowFailedEvent = nullptr;
        ironSource->InterstitialAdClickedEvent = nullptr;
        ironSource->InterstitialAdOpenedEvent = nullptr;
        ironSource->InterstitialAdClosedEvent = nullptr;
        ironSource->RewardedVideoAdOpenedEvent = nullptr;
        ironSource->RewardedVideoAdClosedEvent = nullptr;
        ironSource->RewardedVideoAvailabilityChangedEvent = nullptr;
        ironSource->RewardedVideoAdStartedEvent = nullptr;
        ironSource->RewardedVideoAdEndedEvent = nullptr;
        ironSource->RewardedVideoAdRewardedEvent = nullptr;
        ironSource->RewardedVideoAdShowFailedEvent = nullptr;
    }
    AdmobInterstitial.reset();
}

void AdController::onFirstFrame() {
    // Both requests start out as not made, whatever the fields held before.
    IsRequestedAdmobRewardBasedVideo = false;
    IsRewardVideoRequested = false;
    if (admob) {
        admob->Initialize(AdmobAdUnitID);
        AdmobRewardBasedVideo = &admob->RewardBasedVideo();
        auto& v = *AdmobRewardBasedVideo;
        // The handlers are in place before any video is requested, so that no load result is
        // missed. Each captures this, which is why onRemoved has to clear them all; a handler
        // added here needs its line there.
        v.OnAdLoaded = [this] { HandleRewardBasedVideoLoaded(); };
        v.OnAdFailedToLoad = [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); };
        v.OnAdOpening = [this] { HandleRewardBasedVideoOpened(); };
        v.OnAdStarted = [this] { HandleRewardBasedVideoStarted(); };
        v.OnAdRewarded = [this](const ads::AdReward& r) { HandleRewardBasedVideoRewarded(r); };
        v.OnAdClosed = [this] { HandleRewardBasedVideoClosed(); };
        v.OnAdLeavingApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
    }
    if (ironSource) {
        auto& s = *ironSource;
        // Hooked up before the init calls below, so that an event raised during init already finds
        // its handler.
        s.InterstitialAdReadyEvent = [this] { InterstitialAdReadyEvent(); };
        s.InterstitialAdLoadFailedEvent = [this](const ads::IronSourceError& e) { InterstitialAdLoadFailedEvent(e); };
        s.InterstitialAdShowSucceededEvent = [this] { InterstitialAdShowSucceededEvent(); };
        s.InterstitialAdShowFailedEvent = [this](const ads::IronSourceError& e) { InterstitialAdShowFailedEvent(e); };
        s.InterstitialAdClickedEvent = [this] { InterstitialAdClickedEvent(); };
        s.InterstitialAdOpenedEvent = [this] { InterstitialAdOpenedEvent(); };
        s.InterstitialAdClosedEvent = [this] { InterstitialAdClosedEvent(); };
        s.RewardedVideoAdOpenedEvent = [this] { RewardedVideoAdOpenedEvent(); };
        s.RewardedVideoAdClosedEvent = [this] { RewardedVideoAdClosedEvent(); };
        s.RewardedVideoAvailabilityChangedEvent = [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); };
        s.RewardedVideoAdStartedEvent = [this] { RewardedVideoAdStartedEvent(); };
        s.RewardedVideoAdEndedEvent = [this] { RewardedVideoAdEndedEvent(); };
        s.RewardedVideoAdRewardedEvent = [this](const ads::IronSourcePlacement& p) { RewardedVideoAdRewardedEvent(p); };
        s.RewardedVideoAdShowFailedEvent = [this](const ads::IronSourceError& e) { RewardedVideoAdShowFailedEvent(e); };
    }
    if (kestrel && kestrel->isSupported()) kestrel->Initialize(KestrelGameID);
    if (ironSource) {
        // Each ad unit is started by a call of its own; the two share one id.
        ironSource->init(IronSourceID, ads::IronSourceAdUnit::RewardedVideo);
        ironSource->init(IronSourceID, ads::IronSourceAdUnit::Interstitial);
        ironSource->shouldTrackNetworkState(true);
    }
}

// ----- interstitials

void AdController::createAdmobInterstitial() {
    // Needs admob to be set; RequestAdmobInterstitial checks that before it calls. The handlers
    // are attached here, ahead of LoadAd, so that even a result that comes at once is handled.
    AdmobInterstitial = admob->CreateInterstitial(AdmobAdUnitID);
    auto& ad = *AdmobInterstitial;
    ad.OnAdLoaded = [this] { HandleOnAdLoaded(); };
    ad.OnAdFailedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad(m); };
    ad.OnAdOpening = [this] { HandleOnAdOpened(); };
    ad.OnAdClosed = [this] { HandleOnAdClosed(); };
    ad.OnAdLeavingApplication = [this] { HandleOnAdLeftApplication(); };
}

void AdController::RequestAdmobInterstitial() {
    info("---- RequestAdmobInterstitial");
    if (!admob) return;
    // One interstitial at a time, whether still loading, loaded or on screen. It makes room for
    // the next one when it closes or fails to load.
    if (AdmobInterstitial) {
        info("---- AdMob interstitial already there");
        return;
    }
    createAdmobInterstitial();
    AdmobInterstitial->LoadAd(CreateAdRequest());
}

void AdController::HandleOnAdLoaded() { info("---- AdMob interstitial loaded"); }
void AdController::HandleOnAdFailedToLoad(const std::string& message) {
    error("---- AdMob interstitial failed to load: " + message);
    // Letting go of the failed ad is what allows another request; otherwise
    // RequestAdmobInterstitial would go on answering that one is already there. Nothing is retried
    // from here.
    if (AdmobInterstitial) AdmobInterstitial->Destroy();
    AdmobInterstitial.reset();
}
void AdController::HandleOnAdOpened() { info("---- AdMob interstitial opened"); }
void AdController::HandleOnAdClosed() {
    info("---- AdMob interstitial closed");
    // An ad is used for one showing. The next has to be asked for with RequestAdmobInterstitial,
    // as closing does not load one.
    if (AdmobInterstitial) AdmobInterstitial->Destroy();
    AdmobInterstitial.reset();
}
void AdController::HandleOnAdLeftApplication() { info("---- AdMob interstitial left the application"); }

void AdController::LoadIronSourceInterstitial() {
    if (!ironSource) return;
    const bool ready = ironSource->isInterstitialReady();
    info(std::string("---- IronSource interstitial ready: ") + yes(ready));
    // Loads only when none is ready, so repeated calls do not replace an ad that is waiting to be
    // shown.
    if (!ready) ironSource->loadInterstitial();
}

bool AdController::IsIronSourceInterstitialAvailable() const { return ironSource && ironSource->isInterstitialReady(); }
bool AdController::IsIronSourceRewardVideoAvailable() const { return ironSource && ironSource->isRewardedVideoAvailable(); }

void AdController::ShowIronSourceInterstitial() {
    info(std::string("---- ShowIronSourceInterstitial: ready ") + yes(IsIronSourceInterstitialAvailable()) +
         ", Kestrel enabled " + yes(IsEnableKestrelInterstital));
    // The order is IronSource, then a loaded AdMob ad, then Kestrel if enabled. With none of them
    // the call only logs, and the game goes on without an ad.
    if (IsIronSourceInterstitialAvailable()) ironSource->showInterstitial();
    else if (AdmobInterstitial && AdmobInterstitial->IsLoaded()) AdmobInterstitial->Show();
    else if (IsEnableKestrelInterstital) ShowKestrelAd();
    else info("------- Interstital ads not ready to display");
}

void AdController::ShowAdmobInterstitial() {
    info("---- ShowAdmobInterstitial");
    // The same choice with AdMob first. IronSource is known to be ready when its method is called
    // from here, so that method takes its own first branch.
    if (AdmobInterstitial && AdmobInterstitial->IsLoaded()) AdmobInterstitial->Show();
    else if (IsIronSourceInterstitialAvailable()) ShowIronSourceInterstitial();
    else if (IsEnableKestrelInterstital) ShowKestrelAd();
}

void AdController::ShowKestrelAd() {
    // Kestrel is skipped while an earlier show still waits for its result, or when it has no ad
    // ready.
    if (!kestrel || IsKestrelAdRequested || !kestrel->IsReady()) return;
    // Set before Show, because the callback clears it: if the result came before Show returned,
    // setting it afterwards would leave it on and block later Kestrel interstitials.
    IsKestrelAdRequested = true;
    kestrel->Show("", [this](ads::ShowResult r) { AdCallbackhandler(r); });
}

void AdController::AdCallbackhandler(ads::ShowResult result) {
    // The show is over whatever the result, so the flag is cleared first.
    IsKestrelAdRequested = false;
    info("---- Kestrel interstitial result " + std::to_string(static_cast<int>(result)));
    // Finished and skipped both end here; only a failure looks for another network.
    if (result != ads::ShowResult::Failed) return;
    error("---- Kestrel interstitial failed");
    // Kestrel is not among the choices here, so a failing Kestrel ad does not lead straight back
    // to itself.
    if (AdmobInterstitial && AdmobInterstitial->IsLoaded()) AdmobInterstitial->Show();
    else if (IsIronSourceInterstitialAvailable()) ShowIronSourceInterstitial();
    else info("---- No interstitial to fall back on");
}

// The IronSource interstitial events, from here to the closed one, only write to the log. They
// change no flag and load no new ad.
void AdController::InterstitialAdReadyEvent() { info("---- IronSource interstitial ready"); }
void AdController::InterstitialAdLoadFailedEvent(const ads::IronSourceError& e) {
    error("---- IronSource interstitial failed to load: " + std::to_string(e.Code) + " " + e.Description);
}
void AdController::InterstitialAdShowSucceededEvent() { info("---- IronSource interstitial shown"); }
void AdController::InterstitialAdShowFailedEvent(const ads::IronSourceError& e) {
    error("---- IronSource interstitial failed to show: " + std::to_string(e.Code) + " " + e.Description);
}
void AdController::InterstitialAdClickedEvent() { info("---- IronSource interstitial clicked"); }
void AdController::InterstitialAdOpenedEvent() { info("---- IronSource interstitial opened"); }
void AdController::InterstitialAdClosedEvent() { info("---- IronSource interstitial closed"); }

// ----- rewarded videos

void AdController::RequestAdmobRewardBasedVideo() {
    // Nothing can be requested before onFirstFrame has fetched the video object, or without an
    // AdMob network.
    if (!AdmobRewardBasedVideo) return;
    if (IsRequestedAdmobRewardBasedVideo) {
        info("---- AdMob rewarded video already requested");
        return;
    }
    info("---- Requesting an AdMob rewarded video");
    // Set before LoadAd, so that a failure reported during the call can clear it again.
    IsRequestedAdmobRewardBasedVideo = true;
    AdmobRewardBasedVideo->LoadAd(CreateAdRequest(), AdmobRewardID);
}

void AdController::HandleRewardBasedVideoLoaded() { info("---- AdMob rewarded video loaded"); }
void AdController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    error("---- AdMob rewarded video failed to load: " + message);
    // Cleared before the retry, which would otherwise be refused as already requested. A failure
    // while RequestCount is 1 asks no more; a rewarded or closed video puts the count back to 0.
    IsRequestedAdmobRewardBasedVideo = false;
    if (RequestCount == 0) {
        RequestAdmobRewardBasedVideo();
        RequestCount = 1;
    }
}
void AdController::HandleRewardBasedVideoLeftApplication() { info("---- AdMob rewarded video left the application"); }

// The caller must have found the chosen network ready and both flags clear. All state is set
// before show runs, since the network's events may arrive during that call and report would ignore
// a result with videoInFlight_ still off.
void AdController::startVideo(void (AdController::*show)()) {
    IsRewardVideoRequested = true;
    // A flag left from the last video must not reward this one.
    IsVideoRewarded = false;
    videoInFlight_ = true;
    (this->*show)();
}
// Neither this nor showAdmobVideo tests its pointer: both are passed to startVideo only after a
// readiness check that includes it.
void AdController::showIronSourceVideo() { ironSource->showRewardedVideo(); }
void AdController::showAdmobVideo() { AdmobRewardBasedVideo->Show(); }

// For requests that end with no video at all. AdManager is told through VideoNotShown rather than
// through report, as there was nothing to watch.
void AdController::nothingToShow(const char* toast) {
    if (AdManager* m = AdManager::instance) {
        m->ShowToast(toast);
        m->VideoNotShown();
    }
}

void AdController::ShowAdmobRewardBasedVideo() {
    info("---- ShowAdmobRewardBasedVideo");
    // Both flags are needed: the reward event clears IsRewardVideoRequested while the video may
    // still be open, and videoInFlight_ goes on refusing until the result is reported.
    if (IsRewardVideoRequested || videoInFlight_) {
        info("---- A rewarded video is on screen; request refused");
        return;
    }
    // AdMob first, then IronSource, then Kestrel if enabled; AdManager hears at once if none can
    // be tried.
    if (AdmobRewardBasedVideo && AdmobRewardBasedVideo->IsLoaded()) startVideo(&AdController::showAdmobVideo);
    else if (IsIronSourceRewardVideoAvailable()) startVideo(&AdController::showIronSourceVideo);
    else if (IsEnableKestrelReward) ShowKestrelRewardedVideoAd();
    else nothingToShow("--------- Video not ready to display");
}

void AdController::ShowIronSourceRewardVideo() {
    info("---- ShowIronSourceRewardVideo");
    if (IsRewardVideoRequested || videoInFlight_) {
        info("---- A rewarded video is on screen; request refused");
        return;
    }
    // The same choice as in ShowAdmobRewardBasedVideo with the first two networks swapped.
    if (IsIronSourceRewardVideoAvailable()) startVideo(&AdController::showIronSourceVideo);
    else if (AdmobRewardBasedVideo && AdmobRewardBasedVideo->IsLoaded()) startVideo(&AdController::showAdmobVideo);
    else if (IsEnableKestrelReward) ShowKestrelRewardedVideoAd();
    else nothingToShow("Video not ready to display");
}

void AdController::ShowKestrelRewardedVideoAd() {
    info("---- ShowKestrelRewardedVideoAd");
    // When this is reached from the two methods above, they have already made this test; it
    // matters for a direct call.
    if (IsRewardVideoRequested || videoInFlight_) {
        info("---- A rewarded video is on screen; request refused");
        return;
    }
    if (!kestrel || IsKestrelVideoRequested) return;
    // Sets what startVideo sets, plus Kestrel's own flag. Kestrel gives its outcome in one
    // callback instead of separate reward and closing events.
    IsKestrelVideoRequested = true;
    IsRewardVideoRequested = true;
    IsVideoRewarded = false;
    videoInFlight_ = true;
    kestrel->Show(KestrelPlacementId, [this](ads::ShowResult r) { VideoAdCallbackhandler(r); });
}

void AdController::report(bool rewarded) {
    // One video, one result: a second closing event reports nothing.
    if (!videoInFlight_) {
        info("---- A video result with no video pending is ignored");
        return;
    }
    // Cleared before AdManager is called, so that a second closing event finds nothing pending
    // even if it comes during that call.
    videoInFlight_ = false;
    if (AdManager* m = AdManager::instance) m->VideoWatchedSuccessfully(rewarded);
}

void AdController::HandleRewardBasedVideoOpened() {
    // Opening and starting both clear the reward, so only a reward event that follows them counts
    // for this video.
    IsVideoRewarded = false;
    info("---- AdMob rewarded video opened");
}
void AdController::HandleRewardBasedVideoStarted() {
    IsVideoRewarded = false;
    info("---- AdMob rewarded video started");
}
void AdController::HandleRewardBasedVideoRewarded(const ads::AdReward& reward) {
    info("---- AdMob rewarded video rewarded " + std::to_string(reward.Amount) + " " + reward.Type);
    // Only noted here. AdManager hears of it on closing: opened, rewarded, closed gives
    // report(true), while opened, closed gives report(false).
    IsVideoRewarded = true;
    RequestCount = 0;
    RequestAdmobRewardBasedVideo();
    IsRequestedAdmobRewardBasedVideo = false;
    // videoInFlight_ stays on, so another video is still refused until this one has closed.
    IsRewardVideoRequested = false;
}
void AdController::HandleRewardBasedVideoClosed() {
    info("---- AdMob rewarded video closed");
    // Reads the reward noted during this video, before the next one can clear it.
    report(IsVideoRewarded);
    RequestCount = 0;
    // Must come before the new request, which is refused while this flag is on. That request loads
    // the next video ahead of its use.
    IsRequestedAdmobRewardBasedVideo = false;
    IsRewardVideoRequested = false;
    RequestAdmobRewardBasedVideo();
}

void AdController::RewardedVideoAdOpenedEvent() {
    info("---- IronSource rewarded video opened");
    IsVideoRewarded = false;
}
void AdController::RewardedVideoAdRewardedEvent(const ads::IronSourcePlacement& p) {
    info("---- IronSource rewarded video rewarded: " + p.RewardName);
    // As with AdMob, the reward is only noted, and videoInFlight_ keeps further requests out until
    // closing.
    IsRewardVideoRequested = false;
    IsVideoRewarded = true;
}
void AdController::RewardedVideoAdClosedEvent() {
    info(std::string("---- IronSource rewarded video closed, rewarded ") + yes(IsVideoRewarded));
    // Cleared before report, which clears videoInFlight_ itself, so AdManager can ask for another
    // video from inside its callback.
    IsRewardVideoRequested = false;
    report(IsVideoRewarded);
}
void AdController::RewardedVideoAvailabilityChangedEvent(bool available) {
    // Logged only: the show methods ask the network afresh each time instead of keeping this
    // value.
    info(std::string("---- IronSource rewarded video available: ") + yes(available));
}
void AdController::RewardedVideoAdStartedEvent() { info("---- IronSource rewarded video started"); }
void AdController::RewardedVideoAdEndedEvent() { info("---- IronSource rewarded video ended"); }
void AdController::RewardedVideoAdShowFailedEvent(const ads::IronSourceError& e) {
    error("---- IronSource rewarded video failed to show: " + std::to_string(e.Code) + " " + e.Description);
    // Nothing is on screen any more: the request ends, unrewarded, so the
    // next video can be asked for.
    IsRewardVideoRequested = false;
    // Also ends a video that was started as the fallback for a failed Kestrel one, since
    // videoInFlight_ is still on then.
    report(false);
}

void AdController::VideoAdCallbackhandler(ads::ShowResult result) {
    // Cleared for every result. If a fallback video follows, videoInFlight_ alone marks it as
    // running and refuses other requests.
    IsKestrelVideoRequested = false;
    IsRewardVideoRequested = false;
    info("---- Kestrel video result " + std::to_string(static_cast<int>(result)));
    switch (result) {
        case ads::ShowResult::Finished: report(true); break;
        // A skipped video is still a result, so AdManager is told, but without a reward.
        case ads::ShowResult::Skipped: report(false); break;
        case ads::ShowResult::Failed:
            // The fallback video reports its own result through its network.
            if (IsIronSourceRewardVideoAvailable()) ironSource->showRewardedVideo();
            else if (AdmobRewardBasedVideo && AdmobRewardBasedVideo->IsLoaded()) AdmobRewardBasedVideo->Show();
            else {
                // Cleared by hand because report is not called on this path: AdManager gets
                // VideoNotShown instead of a watched result, not both.
                videoInFlight_ = false;
                nothingToShow("Video not ready to display");
            }
            break;
    }
}

void AdController::OnApplicationPause(bool isPaused) {
    info(std::string("---- Application paused: ") + yes(isPaused));
    // Also reached through the pauseListener set in onCreate, when an ad covers or uncovers the
    // game. Only IronSource is passed the change.
    if (ironSource) ironSource->onApplicationPause(isPaused);
}

void AdController::ValidateIntegration() {
    if (ironSource) ironSource->validateIntegration();
}

void AdController::writeState(engine::StateWriter& w) const {
    // Failed and closed interstitials have been dropped, so they read as none; loading means that
    // one exists but is not loaded.
    w.set("AdmobInterstitial", AdmobInterstitial ? (AdmobInterstitial->IsLoaded() ? "loaded" : "loading") : "none");
    w.set("IsKestrelVideoRequested", IsKestrelVideoRequested);
    w.set("IsKestrelAdRequested", IsKestrelAdRequested);
    w.set("IsRequestedAdmobRewardBasedVideo", IsRequestedAdmobRewardBasedVideo);
    w.set("IsRewardVideoRequested", IsRewardVideoRequested);
    w.set("IsVideoRewarded", IsVideoRewarded);
    w.set("IsEnableKestrelInterstital", IsEnableKestrelInterstital);
    w.set("IsEnableKestrelReward", IsEnableKestrelReward);
    w.set("RequestCount", RequestCount);
    w.set("videoInFlight", videoInFlight_);
}

}  // namespace apex

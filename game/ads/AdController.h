#pragma once
// The three ad networks behind one component: AdMob, IronSource and the
// Kestrel network. Initialises them, loads what the orchestrator asks for,
// shows interstitials and rewarded videos with a fixed fallback order, refuses
// a second rewarded video while one is on screen, and reports each video's
// result to AdManager::VideoWatchedSuccessfully exactly once.
//
// The networks deliver their events on the main thread (their answers come
// back through the engine's main-thread queue), so the handlers below change
// plain flags without locks.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/ads/AdmobSdk.h"
#include "platform/services/ads/IronSourceSdk.h"
#include "platform/services/ads/KestrelSdk.h"

namespace apex {

class AdController : public engine::Component {
public:
    std::unique_ptr<engine::ads::AdmobInterstitial> AdmobInterstitial;
    engine::ads::AdmobRewardBasedVideo* AdmobRewardBasedVideo = nullptr;
    std::string AdmobAdUnitID = "ca-app-pub-3940256099942544/1033173712";
    std::string AdmobRewardID = "ca-app-pub-3940256099942544/5224354917";
    std::string KestrelGameID = "3418922";
    std::string IronSourceID = "8e4b1c2d";
    std::string KestrelPlacementId = "rewardedVideo";
    static AdController* instance;
    bool IsKestrelVideoRequested = false;
    bool IsKestrelAdRequested = false;
    bool IsRequestedAdmobRewardBasedVideo = false;
    bool IsRewardVideoRequested = false;
    bool IsVideoRewarded = false;
    bool IsEnableKestrelInterstital = false;
    bool IsEnableKestrelReward = false;
    int RequestCount = 0;

    // The networks; by default the engine's local ones.
    engine::ads::AdmobSdk* admob = nullptr;
    engine::ads::IronSourceSdk* ironSource = nullptr;
    engine::ads::KestrelSdk* kestrel = nullptr;

    // ----- called by the orchestrator
    void RequestAdmobInterstitial();
    void LoadIronSourceInterstitial();
    void ShowIronSourceInterstitial();
    void ShowAdmobInterstitial();
    void ShowKestrelAd();
    void RequestAdmobRewardBasedVideo();
    void ShowIronSourceRewardVideo();
    void ShowAdmobRewardBasedVideo();
    void ShowKestrelRewardedVideoAd();
    bool IsIronSourceInterstitialAvailable() const;
    bool IsIronSourceRewardVideoAvailable() const;
    void ValidateIntegration();
    engine::ads::AdRequest CreateAdRequest() const { return {}; }

    // ----- AdMob interstitial
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeftApplication();
    // ----- AdMob rewarded video
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const engine::ads::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    // ----- IronSource
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const engine::ads::IronSourceError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const engine::ads::IronSourceError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const engine::ads::IronSourcePlacement& placement);
    void RewardedVideoAdShowFailedEvent(const engine::ads::IronSourceError& error);
    // ----- Kestrel
    void AdCallbackhandler(engine::ads::ShowResult result);
    void VideoAdCallbackhandler(engine::ads::ShowResult result);

    void OnApplicationPause(bool isPaused);

    // A rewarded video has been started and its result not yet reported.
    bool videoInFlight() const { return videoInFlight_; }

    void onCreate() override;
    void onFirstFrame() override;
    void onRemoved() override;
    // The whole application leaving or coming back: the networks hear it as a covering ad.
    void onApplicationPause(bool paused) override { OnApplicationPause(paused); }
    const char* stateName() const override { return "AdController"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void createAdmobInterstitial();
    // Every rewarded video that is shown goes through here; the flag makes
    // sure one video gets one result.
    void startVideo(void (AdController::*show)());
    void showIronSourceVideo();
    void showAdmobVideo();
    void report(bool rewarded);
    void nothingToShow(const char* toast);

    bool videoInFlight_ = false;
};

}  // namespace apex

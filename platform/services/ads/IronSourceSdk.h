/*
 * Declares what passes between a game and this network. The game assigns the event members, calls
 * init for an ad unit, and then asks for loads and shows. Those calls return nothing, so success
 * or failure comes back through the events, while the two const queries tell whether an ad is
 * there at this moment.
 */
#pragma once
// The IronSource-style ad network: one object, fourteen events, interstitials
// loaded on request and rewarded videos whose availability the network itself
// reports. Events are delivered on the main thread.
#include <functional>
#include <string>

namespace engine::ads {

struct IronSourceError {
    int Code = 0;
    std::string Description;
};

struct IronSourcePlacement {
    std::string PlacementName;
    std::string RewardName;
    int RewardAmount = 0;
};

enum class IronSourceAdUnit { RewardedVideo, Interstitial };

class IronSourceSdk {
public:
    virtual ~IronSourceSdk() = default;

    // Each event holds one handler: assigning a second replaces the first. A member nobody
    // assigned is empty, and calling an empty std::function throws, so an implementer has to test
    // it before the call.
    std::function<void()> InterstitialAdReadyEvent;
    std::function<void(const IronSourceError&)> InterstitialAdLoadFailedEvent;
    std::function<void()> InterstitialAdShowSucceededEvent;
    std::function<void(const IronSourceError&)> InterstitialAdShowFailedEvent;
    std::function<void()> InterstitialAdClickedEvent;
    std::function<void()> InterstitialAdOpenedEvent;
    std::function<void()> InterstitialAdClosedEvent;
    std::function<void()> RewardedVideoAdOpenedEvent;
    std::function<void()> RewardedVideoAdClosedEvent;
    std::function<void(bool available)> RewardedVideoAvailabilityChangedEvent;
    std::function<void()> RewardedVideoAdStartedEvent;
    std::function<void()> RewardedVideoAdEndedEvent;
    std::function<void(const IronSourcePlacement&)> RewardedVideoAdRewardedEvent;
    std::function<void(const IronSourceError&)> RewardedVideoAdShowFailedEvent;

    // Takes one unit per call, so a game that wants both kinds calls it twice.
    virtual void init(const std::string& appKey, IronSourceAdUnit unit) = 0;
    virtual void shouldTrackNetworkState(bool track) = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo() = 0;
    virtual void onApplicationPause(bool isPaused) = 0;
    virtual void validateIntegration() = 0;
};

}  // namespace engine::ads

#pragma once
// The AdMob-style ad network as the game sees it: interstitial objects that
// are created per ad unit, loaded, shown and destroyed, and one rewarded-video
// object for the whole run. Events are plain callbacks; whoever implements the
// network delivers them on the main thread.
#include <functional>
#include <memory>
#include <string>

namespace engine::ads {

// A request without targeting; the only kind the game makes.
struct AdRequest {};

struct AdReward {
    std::string Type;
    double Amount = 0;
};

class AdmobInterstitial {
public:
    virtual ~AdmobInterstitial() = default;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // No event arrives after this, not even for an ad already on screen.
    virtual void Destroy() = 0;
};

class AdmobRewardBasedVideo {
public:
    virtual ~AdmobRewardBasedVideo() = default;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdStarted;
    std::function<void(const AdReward& reward)> OnAdRewarded;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<AdmobInterstitial> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual AdmobRewardBasedVideo& RewardBasedVideo() = 0;
};

}  // namespace engine::ads

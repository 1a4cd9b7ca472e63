#pragma once
// The ad orchestrator: one per run, on the first scene's object that survives
// scene loads, reached through `instance`. Runs the first scene's start-up
// (launch count, welcome gift, the wait for the menu), the page actions that
// preload and show interstitials with pacing and rotation over the three
// networks of AdController, the rewarded-video requests with their single
// pending result callback, the share and follow actions and the forwarding
// operations other pages use.
//
// Times are seconds of the game clock (scaled: a pause stops them).
#include <array>
#include <string>
#include <vector>

#include "game/ads/FrameworkServices.h"
#include "game/core/Collaborators.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

namespace apex {

class AdManager : public engine::Component, public AdOrchestrator {
public:
    // Settings of the first scene; the remote configuration overrides them.
    engine::ObjectRef Loading;
    GameCategory Game_Category = GameCategory::Action;
    float menuAdDelay = 1;
    std::string AllCommonUrl = "/ads2018/allcomman.xml";
    std::vector<int> RatingPopInLevels;
    std::vector<int> SharingPopInLevels;
    std::string ShareUrl = "https://play.google.com/store/apps/details?id=com.quillforge.apextide";
    bool IsMenuAdOpened = false;
    float PopUpDelayTime = 1;
    int SessionCount = 0;
    int AdIndexAtRAdsList = -1;
    int AdIndexAtVideoRAdsList = -1;
    int WelcomeGiftReward = 500;
    int RewardToWatchAnotherVideo = 200;
    std::string RateDesc;
    std::string ShareDesc;
    std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
    std::vector<int> RotationAdsList{1, 2, 3};
    std::vector<int> RotationVideoAdsList{1, 2, 3};
    int AdDelay = 90;
    float LcAdDelay = 0;
    float LfAdDelay = 0;
    float PreLfAdDelay = 0;
    float LsAdDelay = 0;
    int RateCoins = 0;
    int ShareCoins = 0;
    int VideoRewardCoins = 0;
    RewardType VideoRewardType = RewardType::WelcomeGift;
    double LastAdShownTime = -90;
    std::string menuAdImg;  // picture name of the downloaded menu image; empty: none yet
    std::string MenuAdImgLink;
    std::string MenuAdLinkTo;
    std::string MgLink;
    std::string ExitLink;
    bool IsMenuLoaded = false;
    std::string MenuAdUrl;
    std::vector<std::string> MgImgList;
    std::vector<std::string> MgImgLinkList;
    std::vector<std::string> MgLinkToList;
    static AdManager* instance;
    RewardVideoCallback RewardSuccessEvent;
    int RotationAdCheckCount = 0;
    int RotationVideoAdCheckCount = 0;

    // The maker's pages the follow buttons open.
    std::string FacebookPageUrl = "https://www.facebook.com/apextidegame";
    std::string YoutubeChannelUrl = "https://www.youtube.com/@apextidegame/videos";
    std::string TwitterProfileUrl = "https://twitter.com/apextidegame";
    std::string InstagramProfileUrl = "https://www.instagram.com/apextidegame";

    // Stored keys.
    static inline const std::string kSessionCount = "SessionCount";
    static inline const std::string kIsGotWelcomeGift = "IsGotWelcomeGift";
    static inline const std::string kIsRated = "IsRated";
    static inline const std::string kIsFBShared = "IsFBShared";

    // The category document's path for a category; empty outside the table.
    static std::string categoryDocument(GameCategory c);
    static const char* pageTypeName(PageType p);

    // ----- start-up
    void LoadFirstScene();
    void OpenMenuScene(float waitTime, bool IsFromXml);
    void OnSceneLoaded(int buildIndex, engine::LoadMode mode);

    // ----- page actions and interstitials
    void RunActions(PageType CurrentPage, int LvlNo, int score) override;
    void SetInitialAdIndex();
    void setNextInterstitialAdIndex();
    void setNextVideoAdIndex();
    void RequestAd();
    void RequestAdWithDelay();
    void ShowAd();
    bool CheckAndDisplayPopUp(int LvlNo);
    void ShowRatePopUp();
    void ShowSharePopUp();
    void SubmitScore(int score);
    bool isWifi_OR_Data_Availble() const;

    // ----- rewarded videos
    void RequestRewardVideo();
    void ShowRewardVideo(int coins, RewardType type) override;
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) override;
    void VideoWatchedSuccessfully(bool isRewarded);
    // A request found no video on any network: its callback goes, unanswered.
    void VideoNotShown();

    // ----- share and social
    void FacebookShare(int rewardCoins) override;
    void ShareIT();
    void FBLike(int rewardCoins);
    void YoutubeSubscribe(int rewardCoins);
    void TwitterFollow(int rewardCoins);
    void InstagramFollow(int rewardCoins);
    engine::Sequence AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);
    // Pays what AddCoinsWithDelay promised in a run that ended during the wait.
    void PayLeftoverRewards();

    // ----- forwarding
    void ShowLeaderBoards();
    void ShowAchievements();
    void UnlockAchievements(int LvlNo);
    void ShowMoreGames() override;
    void ShowToast(const std::string& msg);
    void ShowSocialBtns();
    void HideSocialBtns();
    void ShowLCMoreGames();
    void HideLCMoreGames();
    void GoToPush();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onRemoved() override;
    const char* stateName() const override { return "AdManager"; }
    void writeState(engine::StateWriter& w) const override;

private:
    engine::Sequence OpenMenuSceneSteps(float waitTime, bool IsFromXml);
    void advance(const std::vector<int>& list, int& position, int& counter);
    void socialAction(const std::string& url, const std::string& key, int rewardCoins);
    void payBooked(const std::string& key, int coins, RewardDescType desc);
    void setLoading(bool on);
    // A rotation list with a code other than 0..3, or only empty slots, is
    // replaced by the built-in [1, 2, 3].
    void checkRotation(std::vector<int>& list, const char* name);

    int sceneListener_ = 0;
    int sceneLoads_ = 0;
    int callbackSceneLoads_ = 0;  // scene loads when RewardSuccessEvent was set
    int startupLoads_ = -1;       // scene loads when the start-up began, in the start scene
};

}  // namespace apex

#pragma once
// The follow panel: one social button at a time (Facebook, YouTube, Twitter,
// Instagram in turn, one per opening), skipping the services already used;
// none once all four were. Each button pays its coins through the
// orchestrator's follow action.
#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Text;
}

namespace apex {

class SocialBtnsController : public engine::Component, public FrameworkPage {
public:
    engine::ObjectRef FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
    engine::Ref<engine::Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
    int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
    static SocialBtnsController* instance;
    int BtnType = 0;
    bool IsFoundPossibility = false;

    static inline const std::string kScocialBtnType = "ScocialBtnType";

    void Open() override;
    void Close() override;
    bool IsShowing() const override;
    void GetBtnDisplay();
    void FacebookBtnClick();
    void YoutubeBtnClick();
    void TwitterBtnClick();
    void InstagramBtnClick();

    void onCreate() override;
    void onEnable() override;
    void onRemoved() override;
    const char* stateName() const override { return "SocialBtnsController"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void hideAll();
    bool opening_ = false;
};

// Buttons that call one orchestrator action each; the click listener is added
// on the first frame to the Button on the component's own object.
class OrchestratorButton : public engine::Component {
public:
    void onFirstFrame() override;

protected:
    virtual void Clicked() = 0;
};

class FBLikeHandler : public OrchestratorButton {
public:
    int RewardCoins = 0;

protected:
    void Clicked() override;
};

class FBShareHandler : public OrchestratorButton {
public:
    int RewardCoins = 0;

protected:
    void Clicked() override;
};

class TwitterFollowHandler : public OrchestratorButton {
public:
    int RewardCoins = 0;

protected:
    void Clicked() override;
};

class YoutubeSubscribeHandler : public OrchestratorButton {
public:
    int RewardCoins = 0;

protected:
    void Clicked() override;
};

class InstagramFollowHandler : public OrchestratorButton {
public:
    int RewardCoins = 0;

protected:
    void Clicked() override;
};

class ShowAchHandler : public OrchestratorButton {
protected:
    void Clicked() override;
};

class ShowLBHandler : public OrchestratorButton {
protected:
    void Clicked() override;
};

// The maker's legal pages and leaving the game.
class privacySystem : public engine::Component {
public:
    std::string Host = "https://www.quillforge-games.com";
    void PrivacyPolicy();
    void TermsOfUse();
    void quit();
};

// Shows or hides its own object (a panel toggle).
class openStore : public engine::Component {
public:
    void IsOpenStore(bool open);
};

}  // namespace apex

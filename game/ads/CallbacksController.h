#pragma once
// Where every coin reward of the framework ends: the balance, the coins
// pop-up with its watch-again button, and the default rewarded-video result.
// Also the first launch's full-screen toggle.
#include <string>

#include "game/ads/FrameworkServices.h"
#include "game/core/Collaborators.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Text;
}

namespace apex {

class CallbacksController : public engine::Component {
public:
    static CallbacksController* instance;

    void AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType);
    void VideoRewardCallback(bool isRewarded);

    void onCreate() override;
    void onRemoved() override;
};

class CoinsAddedPopUp : public engine::Component {
public:
    static CoinsAddedPopUp* instance;
    engine::ObjectRef PopUp;
    engine::ObjectRef CloseBtn;
    engine::Ref<engine::Text> Desc;
    engine::Ref<engine::Text> RewardDesc;

    static const char* descText(RewardDescType t);  // null: leave the line as it is

    void Open(int Coins, RewardDescType rewardType);
    void Close();
    void WatchVideoClick();
    void OnBtnClick(const std::string& name);

    void onCreate() override;
    void onRemoved() override;
    const char* stateName() const override { return "CoinsAddedPopUp"; }
    void writeState(engine::StateWriter& w) const override;
};

class FullScreenController : public engine::Component {
public:
    static inline const std::string kEnableFullScreen = "EnableFullScreen";
    void ShowFullScreen();
    void onCreate() override;
};

}  // namespace apex

#pragma once
// The five-star rating pop-up: four or five stars lead to the game's store
// page (and the rating coins, once), fewer to a thank-you. Either way the game
// counts as rated; subscribers of RateSuccessCallBack (the rate buttons) hear it.
#include <vector>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace engine {
class Text;
}

namespace apex {

// Callables with no arguments, any number of subscribers.
using RateSuccessCheck = engine::UiEvent;

class RatePage : public engine::Component, public FrameworkPage {
public:
    static RatePage* instance;
    engine::ObjectRef PopUp;
    std::vector<engine::ObjectRef> FillStars;
    engine::ObjectRef RateBtn;
    engine::ObjectRef ThankYouBtn;
    engine::Ref<engine::Text> Desc;
    static RateSuccessCheck RateSuccessCallBack;

    void Open() override;
    void StarClick(int StarCount);
    void RateClick();
    void ThankYouClick();
    void Close() override;
    bool IsShowing() const override;

    // The link rating opens: the game's page on the store.
    static std::string StoreLink();

    void onCreate() override;
    void onFrame() override;
    void onDisable() override;
    void onRemoved() override;
    // Listed by `dump state` shown or not (see content/EngagementServices).
    void writeState(engine::StateWriter& w) const override;

private:
    void rated();
};

// On a rate button: opens the rate pop-up until the game is rated, then stays
// non-interactive.
class RateBtnHandler : public engine::Component {
public:
    void SuccessCallBack();

    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onRemoved() override;

private:
    int subscription_ = 0;
};

}  // namespace apex

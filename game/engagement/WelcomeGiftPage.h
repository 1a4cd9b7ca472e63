#pragma once
// The first launch's gift: claiming it pays the orchestrator's
// WelcomeGiftReward (without the coins pop-up), marks it claimed and lets the
// start-up go on to the menu.
#include <string>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace apex {

class WelcomeGiftPage : public engine::Component, public FrameworkPage {
public:
    static WelcomeGiftPage* instance;
    engine::ObjectRef PopUp;
    engine::ObjectRef ClaimBtn;
    engine::ObjectRef Desc;

    void Open() override;
    void Close() override;
    bool IsShowing() const override;
    void claimBtnClick();

    void onCreate() override;
    void onFrame() override;
    void onDisable() override;
    void onRemoved() override;
    // Listed by `dump state` shown or not (see content/EngagementServices).
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

#pragma once
// The share pop-up: shares the game's link on Facebook and pays the sharing
// coins, once per installation.
#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Text;
}

namespace apex {

class SharePage : public engine::Component, public FrameworkPage {
public:
    static SharePage* instance;
    engine::ObjectRef PopUp;
    engine::ObjectRef CloseBtn;
    engine::Ref<engine::Text> Desc;

    void Open() override;
    void ShareClick();
    void Close() override;
    bool IsShowing() const override;

    void onCreate() override;
    void onFrame() override;
    void onDisable() override;
    void onRemoved() override;
    // Listed by `dump state` shown or not (see content/EngagementServices).
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex

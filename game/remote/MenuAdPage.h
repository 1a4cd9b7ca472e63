#pragma once
// The menu's cross-promotion image page: shown once a run on the first
// arrival at the menu; a tap on the picture opens the promoted game.
#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Image;
}

namespace apex {

class MenuAdPage : public engine::Component, public FrameworkPage {
public:
    engine::ObjectRef Page;                // what Open shows and Close hides
    engine::Ref<engine::Image> MenuAdImg;  // shows the downloaded picture
    engine::ObjectRef CloseBtn;
    static MenuAdPage* instance;

    void onCreate() override;
    void onFirstFrame() override;
    void onRemoved() override;
    void Open() override;
    void showMenuAd();
    void SetMenuAdTexture();
    void MenuAdClick();
    void Close() override;

    // Once a run, the image page shows on the first arrival at the menu;
    // the orchestrator decides that when it runs, this page when it does not.
    static bool shownThisRun;

    const char* stateName() const override { return "MenuAdPage"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void openWithoutOrchestrator();
};

}  // namespace apex

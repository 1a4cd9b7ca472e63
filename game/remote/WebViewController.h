#pragma once
// The game's side of the native web-view bridge: the more-games view, the
// exit view and toasts. The native side answers with messages to this
// object ("WebViewController"): OpenLink, ExitApp, kestrelhideWebView.
#include <string>
#include <vector>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"

namespace apex {

class WebViewController : public engine::Component, public NativeBridge {
public:
    bool showWebView = false;
    bool showExitView = false;
    static WebViewController* instance;

    static constexpr const char* kNativeClass = "com.brixo.webviewhandler.WebViewActivity";

    void onCreate() override;
    void onFirstFrame() override;
    void onRemoved() override;

    void LoadDummyUrls();
    void ShowToastMsg(const std::string& msg) override;
    void ShowMoreGames() override;
    void BackPressedAction();
    void FBShare(const std::string& link) override;
    void shareIt(int kind) override;
    // Hands the promoted games' pictures and links to the native views.
    void SetPromotedGames();

    // Native callbacks.
    void OpenLink(const std::string& s);
    void ExitApp(const std::string& s);
    void kestrelhideWebView(const std::string& s);

    const char* stateName() const override { return "WebViewController"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void call(const char* op, std::vector<std::string> args = {});
};

}  // namespace apex

/*
 * Passes the game's requests to the native web views and takes their answers back. Requests leave
 * through call(), and answers arrive under the names bound in onCreate. Two flags remember which
 * view was asked for; the back button and the native hide message work on them. Links are read
 * from the ad orchestrator at each use, so they follow the latest configuration.
 */
#include "game/remote/WebViewController.h"

#include "game/remote/OpenURL.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/RemoteDocuments.h"
#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/services/bridge/NativeBridge.h"

namespace apex {

WebViewController* WebViewController::instance = nullptr;

void WebViewController::onCreate() {
    instance = this;
    NativeBridge::instance = this;  // the ad framework's way to the native views
    bind("OpenLink", &WebViewController::OpenLink);
    bind("ExitApp", &WebViewController::ExitApp);
    bind("kestrelhideWebView", &WebViewController::kestrelhideWebView);
    bind("ShowMoreGames", &WebViewController::ShowMoreGames);
}

void WebViewController::onFirstFrame() { call("SetToastObj"); }

void WebViewController::onRemoved() {
    if (instance == this) instance = nullptr;
    if (NativeBridge::instance == this) NativeBridge::instance = nullptr;
}

void WebViewController::call(const char* op, std::vector<std::string> args) {
    // This is the platform's bridge, a different type from this class's NativeBridge base. A
    // missing bridge and a native error are both only logged, so callers get no result.
    auto* bridge = engine::NativeBridge::of(this->engine());
    if (!bridge) {
        engine::log::info(std::string("native ") + op + ": no native bridge in this run");
        return;
    }
    std::string error = bridge->callStatic(kNativeClass, op, args);
    if (!error.empty()) engine::log::error(std::string("native ") + op + ": " + error);
}

void WebViewController::LoadDummyUrls() {
    const RemoteAdFields f = RemoteAdSettings::current().readAdFields();
    call("LoadDummyExitView", {XMLReader::ResolveLocation(f.ExitLink)});
    call("LoadDummyMoreGamesView", {XMLReader::ResolveLocation(f.MgLink)});
}

void WebViewController::ShowToastMsg(const std::string& msg) {
    engine::log::info("---------- Toast: " + msg);
    call("ShowToastMessage", {msg});
}

void WebViewController::ShowMoreGames() {
    showWebView = true;
    call("showMoreGamesView",
         {XMLReader::ResolveLocation(RemoteAdSettings::current().readAdFields().MgLink), kPackageIdentifier});
}

void WebViewController::BackPressedAction() {
    // One press undoes one step: more games first, then the exit view. With neither flag set it
    // asks for the exit view, so a first press shows it and a second hides it.
    if (showWebView) {
        call("hideWebView");
        showWebView = false;
    } else if (showExitView) {
        call("hideWebView");
        showExitView = false;
    } else {
        call("showExitView",
             {XMLReader::ResolveLocation(RemoteAdSettings::current().readAdFields().ExitLink), kPackageIdentifier});
        showExitView = true;
    }
}

void WebViewController::SetPromotedGames() {
    const RemoteAdFields f = RemoteAdSettings::current().readAdFields();
    std::vector<std::string> args;
    // Sent as one flat list of pairs that ends with the shorter list: 3 pictures and 2 links give
    // 4 arguments. An empty picture name is still sent, so later pairs do not shift.
    for (std::size_t i = 0; i < f.MgImgList.size() && i < f.MgLinkToList.size(); ++i) {
        args.push_back(f.MgImgList[i]);
        args.push_back(f.MgLinkToList[i]);
    }
    call("SetPromotedGames", std::move(args));
}

void WebViewController::FBShare(const std::string& link) { call("FBShare", {link}); }

void WebViewController::shareIt(int kind) { call("shareIt", {std::to_string(kind)}); }

void WebViewController::OpenLink(const std::string& s) {
    engine::log::info("---------- OpenLink=" + s);
    OpenURL(engine(), "market://details?id=" + s);
}

void WebViewController::ExitApp(const std::string& s) {
    engine::log::info("---------- ExitApp " + s);
    engine().quit();
}

void WebViewController::kestrelhideWebView(const std::string& s) {
    engine::log::info("---------- kestrelhideWebView " + s);
    // The text is only logged, so both flags drop. One left set would make the next back press
    // hide a closed view instead of asking for the exit view.
    showWebView = false;
    showExitView = false;
}

void WebViewController::writeState(engine::StateWriter& w) const {
    w.set("showWebView", showWebView);
    w.set("showExitView", showExitView);
}

}  // namespace apex

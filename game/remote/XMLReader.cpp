/*
 * Loads two configuration documents over HTTP and turns them into ad settings, pictures and push
 * start-up. The first frame starts both as separate sequences, so either may finish first. Each
 * parsed reply is applied to a copy of the orchestrator's fields and written back with a report of
 * what changed. The common document then leads to a chain of promoted-game pictures, the category
 * document to the menu picture and the push service. Since the sequences share those fields, they
 * read them again after a wait instead of writing back an old copy.
 */
#include "game/remote/XMLReader.h"

#include <nlohmann/json.hpp>

#include "game/ads/FrameworkServices.h"
#include "game/remote/LCMoreGames.h"
#include "game/remote/MenuAdPage.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/WebViewController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Pictures.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

XMLReader* XMLReader::instance = nullptr;
std::string XMLReader::ConfigHost = kDefaultConfigHost;
int XMLReader::DefaultCategory = 2;  // Action
std::function<void(const std::string&, const std::string&)> XMLReader::SetPushIdentifiers;
std::function<void()> XMLReader::StartPush;
std::function<bool()> XMLReader::IsWelcomeGiftShowing;

namespace {

// A missing client yields a failed request, not null, so callers have a single path for errors.
engine::HttpRequestPtr fetch(engine::Engine& e, const std::string& url, engine::HttpRequest::Kind kind) {
    auto* http = engine::HttpClient::of(e);
    if (!http) return engine::HttpRequest::failed(url, "no web requests in this run");
    return http->get(XMLReader::ResolveLocation(url), kind);
}

// Puts a downloaded picture where interface images find it by name.
std::string keepPicture(engine::Engine& e, const std::string& name, engine::HttpRequest& r) {
    engine::DecodedImage img = r.takeImage();
    // Without a picture store the name is returned all the same; a refused picture gives "", which
    // the fields take as no picture.
    if (auto* pictures = e.system<engine::Pictures>())
        if (!pictures->set(name, img.width, img.height, std::move(img.rgba), false)) return "";
    return name;
}

}  // namespace

std::string XMLReader::ResolveLocation(const std::string& location) {
    // "/ads2018/allcomman.xml" gets the host in front, while a full address or an empty text comes
    // back as it is. LoadDocument relies on the empty case to notice that there is no category
    // document.
    return !location.empty() && location[0] == '/' ? ConfigHost + location : location;
}

std::string XMLReader::AllCommonUrl() { return ResolveLocation(RemoteAdSettings::current().AllCommonUrl()); }

std::string XMLReader::MenuAdUrl() { return ResolveLocation(RemoteAdSettings::current().MenuAdUrl()); }

void XMLReader::onCreate() {
    instance = this;
    bindOperation("LoadAllCommonXML", [this](const engine::Value&) { startSequence(LoadAllCommonXML()); });
    bindOperation("LoadMenuAdXML", [this](const engine::Value&) { startSequence(LoadMenuAdXML()); });
}

void XMLReader::onFirstFrame() {
    callOperation("LoadAllCommonXML");
    callOperation("LoadMenuAdXML");
}

void XMLReader::onRemoved() {
    // Cleared only if it still names this object, or removing an old reader would unhook its
    // replacement.
    if (instance == this) instance = nullptr;
}

engine::Sequence XMLReader::LoadAllCommonXML() { return LoadDocument(true); }

engine::Sequence XMLReader::LoadMenuAdXML() { return LoadDocument(false); }

// The same steps for both documents; the category one also starts the push
// service when its text does not parse.
engine::Sequence XMLReader::LoadDocument(bool common) {
    std::string& state = common ? commonState_ : categoryState_;
    if (!RemoteAdSettings::current().isWifi_OR_Data_Availble()) {
        engine::log::info("No Internet Connection to get XML data");
        state = "skipped";
        co_return;
    }
    const std::string url = common ? AllCommonUrl() : MenuAdUrl();
    state = "fetching";
    auto request = url.empty() ? engine::HttpRequest::failed(url, "no category document for this game")
                               : fetch(engine(), url, engine::HttpRequest::Kind::Text);
    while (!request->done()) co_await engine::NextFrame{};
    if (!request->ok()) {
        engine::log::error("---------- error DoSomething");
        // An unreachable host fails both documents alike: say why once.
        // (libcurl's message carries the milliseconds it waited, so compare the cause.)
        if (request->cause() != lastFailure_)
            engine::log::info("configuration " + request->url() + ": " + request->error() +
                              "; the built-in settings stay");
        lastFailure_ = request->cause();
        state = "failed";
        co_return;
    }
    // The parsed document is a member because the root nodes taken from it are kept after this
    // sequence ends.
    engine::XmlDocument& doc = common ? commonDoc_ : categoryDoc_;
    std::string error;
    if (!doc.parse(request->text(), &error)) {
        engine::log::error("----------------Error loading :\n" + error);
        state = "failed";
        // Push starts on unreadable category text or once that document is fully applied, but not
        // when the run is offline, the request fails or an item stops it.
        if (!common) startPush();
        co_return;
    }
    if (common) {
        MainNode = doc.root("GameData");
        ReadAllCommonXmlData();
    } else {
        MainMenuAdNode = doc.root("games");
        ReadMenuAdXmlData();
    }
}

void XMLReader::ReadAllCommonXmlData() {
    RemoteAdSettings& ads = RemoteAdSettings::current();
    RemoteAdFields fields = ads.readAdFields();
    commonReport_ = ApplyCommonDocument(MainNode, fields);
    // A stopped document is written back too, since the items before the stop count. The beacon
    // and the promoted games are then tested on their own, so both can take effect although a
    // later item failed.
    ads.writeAdFields(fields, commonReport_);
    engine::log::info(std::string("---------- common configuration applied, IsMenuLoaded=") +
                      (ads.IsMenuLoaded() ? "true" : "false"));
    if (!commonReport_.complete) {
        engine::log::error("---------- common configuration stopped: " + commonReport_.failure);
        commonState_ = "stopped";
    } else {
        commonState_ = "applied";
    }
    if (commonReport_.beacon && SetPushIdentifiers)
        SetPushIdentifiers(commonReport_.beacon->first, commonReport_.beacon->second);
    MoreGamesNode = MainNode.child("moregames");
    if (commonReport_.moreGames && !fields.MgImgLinkList.empty())
        startSequence(DownloadImg(fields.MgImgLinkList[0], 0));
}

void XMLReader::ReadMenuAdXmlData() {
    RemoteAdSettings& ads = RemoteAdSettings::current();
    RemoteAdFields fields = ads.readAdFields();
    categoryReport_ = ApplyCategoryDocument(MainMenuAdNode, kPackageIdentifier, fields);
    ads.writeAdFields(fields, categoryReport_);
    if (MainMenuAdNode) engine::log::info(categoryReport_.foundPackage ? "---------- found" : "not found");
    // Unlike in the common document, a stop here skips every hand-off below: push identifiers,
    // web-view links, menu picture and push start.
    if (!categoryReport_.complete) {
        engine::log::error("---------- category configuration stopped: " + categoryReport_.failure);
        categoryState_ = "stopped";
        return;
    }
    categoryState_ = "applied";
    if (categoryReport_.beacon && SetPushIdentifiers)
        SetPushIdentifiers(categoryReport_.beacon->first, categoryReport_.beacon->second);
    if (WebViewController::instance) WebViewController::instance->LoadDummyUrls();
    if (!fields.MenuAdImgLink.empty()) startSequence(LoadMenuAd());
    startPush();
}

void XMLReader::startPush() {
    // Counted even when no hook is set, so the state dump shows that this point was reached.
    ++pushStarts_;
    if (StartPush) StartPush();
}

engine::Sequence XMLReader::LoadMenuAd() {
    menuImageState_ = "fetching";
    auto request = fetch(engine(), RemoteAdSettings::current().readAdFields().MenuAdImgLink,
                         engine::HttpRequest::Kind::Image);
    while (!request->done()) co_await engine::NextFrame{};
    if (!request->ok()) {
        engine::log::info("menuAd not loaded=" + request->error());
        menuImageState_ = "failed";
        co_return;
    }
    engine::log::info("---------- menuAd loaded " + request->url());
    // Read now, not before the request, because the common document may have been written while
    // the picture loaded.
    RemoteAdSettings& ads = RemoteAdSettings::current();
    RemoteAdFields fields = ads.readAdFields();
    fields.menuAdImg = keepPicture(engine(), "remote/menuAdImg", *request);
    ApplyReport report;
    report.changed = {"menuAdImg"};
    ads.writeAdFields(fields, report);
    menuImageState_ = fields.menuAdImg.empty() ? "failed" : "shown";
    if (MenuAdPage::instance) MenuAdPage::instance->SetMenuAdTexture();
    const bool giftShowing = IsWelcomeGiftShowing ? IsWelcomeGiftShowing()
                                                  : FrameworkPages::WelcomeGift && FrameworkPages::WelcomeGift->IsShowing();
    engine::KeyValueStore* store = engine().store();
    // The menu page opens from here only when the gift is not on screen and the store says it was
    // already given. A missing key defaults to "false", so it stays closed then, as it does with
    // no store.
    if (!giftShowing && store && store->getString("IsGotWelcomeGift", "false") == "true") ads.OpenMenuScene(0, true);
}

// Fills one slot of MgImgList, then starts the next, so the chain loads one picture at a time. A
// failed picture does not break the chain.
engine::Sequence XMLReader::DownloadImg(std::string url, int Index) {
    RemoteAdSettings& ads = RemoteAdSettings::current();
    const int j = IsFoundMGLink(Index);
    // Moved on before the request goes out, so it tells which slots were begun, not which pictures
    // arrived.
    NextMGIndex = Index + 1;
    RemoteAdFields fields = ads.readAdFields();
    if (Index < 0 || Index >= static_cast<int>(fields.MgImgList.size())) co_return;
    ApplyReport report;
    report.changed = {"MgImgList"};
    // The chain goes on only while both link lists have an entry: with 3 pictures to fetch and 2
    // targets it ends after slot 1.
    auto next = [&](const RemoteAdFields& f) {
        if (NextMGIndex < static_cast<int>(f.MgLinkToList.size()) &&
            NextMGIndex < static_cast<int>(f.MgImgLinkList.size()))
            startSequence(DownloadImg(f.MgImgLinkList[NextMGIndex], NextMGIndex));
    };
    if (j >= 0) {
        // Slots with the same link share one picture name, which saves a second request.
        fields.MgImgList[Index] = fields.MgImgList[j];
        ads.writeAdFields(fields, report);
        next(fields);
        co_return;
    }
    auto request = fetch(engine(), url, engine::HttpRequest::Kind::Image);
    ++imagesPending_;
    while (!request->done()) co_await engine::NextFrame{};
    --imagesPending_;
    // The wait can span many frames, in which the list may change, so both the copy and the range
    // check are renewed.
    fields = ads.readAdFields();
    if (Index >= static_cast<int>(fields.MgImgList.size())) co_return;
    if (request->ok()) {
        ++imagesFetched_;
        fields.MgImgList[Index] = keepPicture(engine(), "remote/mg" + std::to_string(Index), *request);
    } else {
        // The button stays without a picture.
        engine::log::info("more games image " + std::to_string(Index) + " not loaded=" + request->error());
    }
    ads.writeAdFields(fields, report);
    next(fields);
    // Filled once the last picture is in, not merely asked for: a panel
    // filled earlier would keep an empty button for it.
    if (NextMGIndex >= static_cast<int>(fields.MgImgList.size()) && imagesPending_ == 0) {
        if (LCMoreGames::instance && !LCMoreGames::instance->IsCreatedMGList)
            LCMoreGames::instance->CreateMGList(static_cast<int>(fields.MgImgList.size()));
        if (WebViewController::instance) WebViewController::instance->SetPromotedGames();
    }
}

bool XMLReader::promotedImagesDone() const {
    const auto images = RemoteAdSettings::current().readAdFields().MgImgList;
    // Both tests are needed: with 3 pictures NextMGIndex is already 3 while the last one loads,
    // and only imagesPending_, then 1, shows the wait.
    return commonReport_.moreGames && imagesPending_ == 0 && NextMGIndex >= static_cast<int>(images.size());
}

int XMLReader::IsFoundMGLink(int Index) const {
    const RemoteAdFields f = RemoteAdSettings::current().readAdFields();
    if (Index < 0 || Index >= static_cast<int>(f.MgImgLinkList.size())) return -1;
    // Looks for another slot with the same link whose picture is in. With links A, B, A, slot 2
    // takes slot 0's picture; if slot 0 is empty the result is -1 and slot 2 makes its own
    // request.
    for (int k = 0; k < static_cast<int>(f.MgImgLinkList.size()); ++k) {
        if (k == Index || f.MgImgLinkList[k] != f.MgImgLinkList[Index]) continue;
        if (k < static_cast<int>(f.MgImgList.size()) && !f.MgImgList[k].empty()) return k;
    }
    return -1;
}

void XMLReader::writeState(engine::StateWriter& w) const {
    // An invalid node is written as an empty name, so the dump shows which roots were found.
    w.set("MainNode", MainNode ? MainNode.name() : "");
    w.set("MainMenuAdNode", MainMenuAdNode ? MainMenuAdNode.name() : "");
    w.set("MoreGamesNode", MoreGamesNode ? MoreGamesNode.name() : "");
    w.set("NextMGIndex", NextMGIndex);
    w.set("host", ConfigHost);
    w.set("common", commonState_);
    w.set("category", categoryState_);
    w.set("menuImage", menuImageState_);
    w.set("commonFailure", commonReport_.failure);
    w.set("categoryFailure", categoryReport_.failure);
    w.set("commonChanged", commonReport_.changed);
    w.set("categoryChanged", categoryReport_.changed);
    w.set("imagesFetched", imagesFetched_);
    w.set("pushStarts", pushStarts_);
    WriteAdFields(w.json()["orchestrator"], RemoteAdSettings::current().readAdFields());
}

}  // namespace apex

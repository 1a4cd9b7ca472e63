#pragma once
// Fetches the two configuration documents at every launch, writes their
// values into the ad orchestrator, downloads the promotion images and hands
// them to the pages that show them. Nothing here waits: requests run off the
// main thread and the sequences look again each frame.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/remote/RemoteDocuments.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/xml/XmlDocument.h"

namespace apex {

class XMLReader : public engine::Component {
public:
    // Root of the common document ("GameData"), of the category document
    // ("games") and the common document's "moregames"; invalid until read.
    engine::XmlElement MainNode;
    engine::XmlElement MainMenuAdNode;
    engine::XmlElement MoreGamesNode;
    int NextMGIndex = 0;

    static XMLReader* instance;

    // The configuration host ("http://host:port", no trailing slash); the
    // documents' paths are appended. Set from the command line or settings.
    static std::string ConfigHost;
    // Category document's location when no orchestrator names one.
    static int DefaultCategory;

    // Presence-tested hand-offs to parts that live elsewhere.
    // The push identifiers a document gave ("beacon": application, sender).
    static std::function<void(const std::string& appId, const std::string& senderId)> SetPushIdentifiers;
    // Push start-up (at most once a launch, after the category document).
    static std::function<void()> StartPush;
    // Whether the welcome gift page is showing now (unset: the framework's page).
    static std::function<bool()> IsWelcomeGiftShowing;

    void onCreate() override;
    void onFirstFrame() override;
    void onRemoved() override;

    engine::Sequence LoadAllCommonXML();
    engine::Sequence LoadMenuAdXML();
    void ReadAllCommonXmlData();
    void ReadMenuAdXmlData();
    engine::Sequence LoadMenuAd();
    engine::Sequence DownloadImg(std::string url, int Index);
    int IsFoundMGLink(int Index) const;

    // Per document: "not fetched", "fetching", "applied", "stopped" (an
    // item failed), "failed" (request or parse) or "skipped" (offline).
    const std::string& commonState() const { return commonState_; }
    const std::string& categoryState() const { return categoryState_; }
    const ApplyReport& commonReport() const { return commonReport_; }
    const ApplyReport& categoryReport() const { return categoryReport_; }
    int pushStarts() const { return pushStarts_; }
    // The promoted games' pictures have all come in (or failed): a panel
    // made later fills itself from them.
    bool promotedImagesDone() const;

    const char* stateName() const override { return "XMLReader"; }
    void writeState(engine::StateWriter& w) const override;

    // A location starting with "/" is on the configuration host.
    static std::string ResolveLocation(const std::string& location);
    // The documents' locations for this run.
    static std::string AllCommonUrl();
    static std::string MenuAdUrl();

private:
    engine::Sequence LoadDocument(bool common);
    void startPush();

    engine::XmlDocument commonDoc_, categoryDoc_;
    std::string commonState_ = "not fetched", categoryState_ = "not fetched";
    std::string menuImageState_ = "not fetched";
    std::string lastFailure_;
    ApplyReport commonReport_, categoryReport_;
    int pushStarts_ = 0;
    int imagesFetched_ = 0;
    int imagesPending_ = 0;
};

}  // namespace apex
